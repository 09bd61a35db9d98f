# Installs the build into a scratch prefix and checks that every file lands where the freedesktop and
# Debian conventions look for it, and that nothing else is installed.
# Needs -DBUILD_DIR, -DPREFIX, and from CMakeLists.txt -DUPSTREAM (the program's version), -DAPP_ID,
# -DCOMMAND and -DWINDOWS (the windows' library, relative to the prefix).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} RESULT_VARIABLE failed
                OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "install failed")
endif()

set(id ${APP_ID})
set(expected
    bin/${COMMAND}
    ${WINDOWS}
    share/applications/${id}.desktop
    share/bash-completion/completions/${COMMAND}
    share/icons/hicolor/128x128/apps/${id}.png
    share/icons/hicolor/16x16/apps/${id}.png
    share/icons/hicolor/256x256/apps/${id}.png
    share/icons/hicolor/32x32/apps/${id}.png
    share/icons/hicolor/48x48/apps/${id}.png
    share/icons/hicolor/64x64/apps/${id}.png
    share/man/man1/${COMMAND}.1.gz
    share/metainfo/${id}.metainfo.xml)
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n  " found_lines "${found}")
  message(FATAL_ERROR "installed files differ from the expected list; installed:\n  ${found_lines}")
endif()

# Each icon is a PNG of exactly the size of its folder, with an alpha channel for the transparent corners.
foreach(size 16 32 48 64 128 256)
  set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${id}.png)
  file(READ ${png} head LIMIT 26 HEX)
  string(SUBSTRING ${head} 0 16 signature)
  string(SUBSTRING ${head} 24 8 ihdr)
  string(SUBSTRING ${head} 32 8 width_hex)
  string(SUBSTRING ${head} 50 2 colour_type)
  math(EXPR width "0x${width_hex}" OUTPUT_FORMAT DECIMAL)
  string(SUBSTRING ${head} 40 8 height_hex)
  math(EXPR height "0x${height_hex}" OUTPUT_FORMAT DECIMAL)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT ihdr STREQUAL "49484452")
    message(FATAL_ERROR "${png} is not a PNG file")
  endif()
  if(NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${png} is ${width}x${height}")
  endif()
  if(NOT colour_type STREQUAL "06")
    message(FATAL_ERROR "${png} has PNG colour type ${colour_type}, not RGBA (06)")
  endif()
endforeach()

# The menu entry names the themed icon and the metainfo points at the menu entry, both by the id.
file(STRINGS ${PREFIX}/share/applications/${id}.desktop icon REGEX "^Icon=")
if(NOT icon STREQUAL "Icon=${id}")
  message(FATAL_ERROR "menu entry names icon '${icon}'")
endif()
file(STRINGS ${PREFIX}/share/applications/${id}.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${COMMAND}")
  message(FATAL_ERROR "menu entry runs '${exec}'")
endif()
file(READ ${PREFIX}/share/metainfo/${id}.metainfo.xml metainfo)
foreach(tag
        "<id>${id}</id>"
        "<launchable type=\"desktop-id\">${id}.desktop</launchable>"
        "<binary>${COMMAND}</binary>"
        "<project_license>MIT</project_license>"
        "<release version=\"${UPSTREAM}\"")
  string(FIND "${metainfo}" "${tag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "metainfo lacks ${tag}")
  endif()
endforeach()

# The manual page must be a whole gzip stream; its first line proves the right file was compressed.
set(gz ${PREFIX}/share/man/man1/${COMMAND}.1.gz)
execute_process(COMMAND gzip -dc ${gz} RESULT_VARIABLE failed OUTPUT_VARIABLE text)
if(failed)
  message(FATAL_ERROR "${gz} is not a valid gzip file")
endif()
string(FIND "${text}" ".TH OSTREL 1 " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "${gz} does not start with '.TH OSTREL 1 '")
endif()

# The program, its manual page and its metainfo give the same version, and the page the release's date.
execute_process(COMMAND ${PREFIX}/bin/${COMMAND} --version RESULT_VARIABLE failed OUTPUT_VARIABLE version)
if(failed OR NOT version STREQUAL "${COMMAND} ${UPSTREAM}\n")
  message(FATAL_ERROR "${COMMAND} --version says '${version}' (${failed}), not '${COMMAND} ${UPSTREAM}'")
endif()
string(REGEX MATCH "<release version=\"[^\"]*\" date=\"([^\"]*)\"" release "${metainfo}")
set(released "${CMAKE_MATCH_1}")
string(REGEX MATCH "^[^\n]*" title_line "${text}")
if(released STREQUAL "" OR NOT title_line STREQUAL ".TH OSTREL 1 \"${released}\" \"Ostrel ${UPSTREAM}\" \"User Commands\"")
  message(FATAL_ERROR "the manual page begins '${title_line}', not with Ostrel ${UPSTREAM} of ${released}")
endif()

# Every option the installed program names in its help has an entry of its own under OPTIONS, and every
# entry there is one the program knows. The help needs no display.
execute_process(COMMAND ${PREFIX}/bin/${COMMAND} --help RESULT_VARIABLE failed OUTPUT_VARIABLE help
                ERROR_VARIABLE help_errors)
if(failed OR NOT help_errors STREQUAL "")
  message(FATAL_ERROR "${COMMAND} --help failed (${failed}): ${help_errors}")
endif()
string(REGEX MATCHALL "--[a-z]+" help_options "${help}")
list(REMOVE_DUPLICATES help_options)
string(REGEX MATCH "\n\\.SH OPTIONS\n.*\n\\.SH FILES" options_section "${text}")
string(REGEX MATCHALL "\n\\.(TP\n\\.[A-Z]+ [^\n]*)" entries "${options_section}")
set(man_options)
foreach(entry IN LISTS entries)
  string(REGEX MATCHALL "\\\\-\\\\-[a-z]+" names "${entry}")
  foreach(name IN LISTS names)
    string(REPLACE "\\-" "-" name "${name}")
    list(APPEND man_options ${name})
  endforeach()
endforeach()
list(SORT help_options)
list(SORT man_options)
if(NOT help_options STREQUAL man_options)
  message(FATAL_ERROR "options in ${COMMAND} --help (${help_options}) and under OPTIONS in the manual page "
                      "(${man_options}) differ")
endif()
