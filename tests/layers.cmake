# Fails when a source folder includes a header of a folder above it in the layers (docs/architecture.md),
# or when a test reaches into a folder by a relative path instead of including a public header.
# Usage: cmake -DSOURCE_DIR=<source tree> -P tests/layers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<source tree> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

# From the lowest layer to the highest; each may include its own headers and those of the layers before it.
set(layers core prefs cli desktop widgets ui)
set(problems "")
set(allowed "")
foreach(layer IN LISTS layers)
  list(APPEND allowed ${layer})
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp
       ${SOURCE_DIR}/${layer}/*.h.in)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "^#include \"([a-z]+)/" _ "${line}")
      set(folder ${CMAKE_MATCH_1})
      if(folder IN_LIST layers AND NOT folder IN_LIST allowed)
        string(APPEND problems "  ${source}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE tests RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/fuzz/*.cpp)
foreach(source IN LISTS tests)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"\\.\\./")
  foreach(line IN LISTS includes)
    string(APPEND problems "  ${source}: ${line}\n")
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "includes against the layers:\n${problems}")
endif()
message(STATUS "no include runs up a layer")
