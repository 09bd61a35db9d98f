# Fails when a source folder's library links something its layer does not need (docs/architecture.md), when
# a source folder includes a header of a folder whose library it does not link, or when a test reaches into
# a folder by a relative path instead of including a public header.
# Usage: cmake -DSOURCE_DIR=<source tree> -DLINKS=<file> -P tests/layers.cmake
# LINKS sets links_<folder> to what the folder's library links, as the build has it (tests/CMakeLists.txt
# writes it from each library's LINK_LIBRARIES).
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT LINKS)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<source tree> -DLINKS=<file> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
include(${LINKS})

# From the lowest layer to the highest, each with what it needs, as the table in docs/architecture.md
# names it: another folder by its name, a library of the system by its file's name without "lib".
set(layers core prefs cli desktop widgets ui)
set(needs_core "")
set(needs_prefs core Qt6::Core)
set(needs_cli core Qt6::Core)
set(needs_desktop cli Qt6::Widgets Qt6::DBus xcb xcb-icccm)
set(needs_widgets pictures Qt6::Widgets)
set(needs_ui core prefs cli desktop widgets Qt6::Widgets)
# The compiler's warning flags, which every library takes.
set(everywhere warnings)

set(problems "")
foreach(layer IN LISTS layers)
  if(NOT DEFINED links_${layer})
    string(APPEND problems "  ${layer}: the build does not say what it links\n")
  endif()
  set(linked "")
  foreach(link IN LISTS links_${layer})
    if(link MATCHES "^ostrel_(.+)$")
      set(name ${CMAKE_MATCH_1})
    elseif(link MATCHES "/lib([^/]+)\\.(so|a)[.0-9]*$")
      set(name ${CMAKE_MATCH_1})
    else()
      set(name ${link})
    endif()
    list(APPEND linked ${name})
    if(NOT name IN_LIST needs_${layer} AND NOT name IN_LIST everywhere)
      string(APPEND problems "  ${layer} links ${link}\n")
    endif()
  endforeach()

  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp
       ${SOURCE_DIR}/${layer}/*.h.in)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "^#include \"([a-z]+)/" _ "${line}")
      set(folder ${CMAKE_MATCH_1})
      if(folder IN_LIST layers AND NOT folder STREQUAL layer AND NOT folder IN_LIST linked)
        string(APPEND problems "  ${source}: ${line}, from a library ${layer} does not link\n")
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
  message(FATAL_ERROR "against the layers:\n${problems}")
endif()
message(STATUS "every library links and includes only the layers it needs")
