# Installs the build BUILD_DIR with `cmake --install` into a fresh prefix below
# WORK_DIR, checks that the program, its video module, its manual, manual page, desktop entry, icons,
# metainfo and MIME type are where a desktop looks for them and that the
# validators accept them, then stages a second install with DESTDIR as a
# package build does. WORK_DIR is removed at the end, pass or fail.
cmake_minimum_required(VERSION 3.25)

set(Problems "")
macro(problem Text)
  string(APPEND Problems "\n  ${Text}")
endmacro()

# Runs `cmake --install` into Prefix; Env is DESTDIR's setting for the run.
function(install_into Prefix Env)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${Env} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${Prefix}
    RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Errors)
  if(NOT Result EQUAL 0 OR NOT Errors STREQUAL "")
    set(Problems "${Problems}\n  cmake --install into ${Prefix} (${Result}):\n${Output}${Errors}"
      PARENT_SCOPE)
  endif()
endfunction()

# Whether Path is a PNG of Size x Size pixels: its header's width and height.
function(check_png Path Size)
  if(NOT EXISTS ${Path})
    set(Problems "${Problems}\n  missing ${Path}" PARENT_SCOPE)
    return()
  endif()
  file(READ ${Path} Signature HEX LIMIT 8)
  file(READ ${Path} Dimensions HEX OFFSET 16 LIMIT 8)
  math(EXPR Hex "${Size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "0000000" Hex "${Hex}") # as eight digits, big-endian
  string(LENGTH "${Hex}" Length)
  math(EXPR Start "${Length} - 8")
  string(SUBSTRING "${Hex}" ${Start} 8 Hex)
  if(NOT Signature STREQUAL "89504e470d0a1a0a" OR NOT Dimensions STREQUAL "${Hex}${Hex}")
    set(Problems "${Problems}\n  ${Path} is not a ${Size}x${Size} PNG" PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(Prefix ${WORK_DIR}/prefix)
install_into(${Prefix} --unset=DESTDIR)

set(Share ${Prefix}/share)
set(Id org.kadrel.kadrel)
set(Desktop ${Share}/applications/${Id}.desktop)
set(Metainfo ${Share}/metainfo/${Id}.metainfo.xml)
set(ManPage ${Share}/man/man1/kadrel.1)
foreach(Path ${Prefix}/bin/kadrel ${Prefix}/lib/kadrel/kadrel_video.so ${Share}/doc/kadrel/kadrel.pdf ${Share}/doc/kadrel/kadrel.html ${Share}/doc/kadrel/LICENSE
    ${ManPage}
    ${Desktop} ${Metainfo} ${Share}/mime/packages/${Id}.xml
    ${Share}/icons/hicolor/scalable/apps/kadrel.svg)
  if(NOT EXISTS ${Path})
    problem("missing ${Path}")
  endif()
endforeach()

if(EXISTS ${Metainfo})
  file(STRINGS ${Metainfo} Release REGEX "<release version=\"${VERSION}\" date=")
  if(NOT Release)
    problem("the metainfo names no release ${VERSION}")
  endif()
endif()

# Software centres show the description: it tells what Kadrel opens and
# what it writes for, not only the scripts and inputs it began with.
if(EXISTS ${Metainfo})
  file(READ ${Metainfo} MetainfoText)
  foreach(Told "DVD folders and disc images title by title" "recordings" "ffmpeg" "HandBrake"
      "VapourSynth" "AviSynth")
    string(FIND "${MetainfoText}" "${Told}" At)
    if(At EQUAL -1)
      problem("the metainfo's description does not mention ${Told}")
    endif()
  endforeach()
endif()

execute_process(COMMAND test -x ${Prefix}/bin/kadrel RESULT_VARIABLE NotExecutable)
if(NOT NotExecutable EQUAL 0)
  problem("${Prefix}/bin/kadrel is not executable")
endif()
if(EXISTS ${Share}/doc/kadrel/kadrel.pdf)
  file(READ ${Share}/doc/kadrel/kadrel.pdf Head HEX LIMIT 5)
  if(NOT Head STREQUAL "255044462d") # "%PDF-"
    problem("the installed manual is not a PDF")
  endif()
endif()
if(EXISTS ${Share}/icons/hicolor/scalable/apps/kadrel.svg)
  file(STRINGS ${Share}/icons/hicolor/scalable/apps/kadrel.svg Svg REGEX "<svg ")
  if(NOT Svg)
    problem("the scalable icon is not an SVG")
  endif()
endif()
foreach(Size 16 32 48 64 128 256)
  check_png(${Share}/icons/hicolor/${Size}x${Size}/apps/kadrel.png ${Size})
endforeach()

# The menu entry starts the installed program on the file it is given ("Open
# with") and shows the installed icon.
if(EXISTS ${Desktop})
  file(STRINGS ${Desktop} Exec REGEX "^Exec=")
  file(STRINGS ${Desktop} Icon REGEX "^Icon=")
  if(NOT Exec STREQUAL "Exec=kadrel %f" OR NOT Icon STREQUAL "Icon=kadrel")
    problem("the desktop entry runs '${Exec}' and shows '${Icon}', not kadrel")
  endif()
endif()

# The MIME database of the prefix knows the DGIndex project.
if(EXISTS ${Share}/mime/types)
  file(STRINGS ${Share}/mime/types Types REGEX "^text/x-dgindex-project$")
endif()
if(NOT Types)
  problem("the MIME database of the prefix lacks text/x-dgindex-project")
endif()

# The manual page: man-db's reader finds its name line, and groff formats it
# without a warning.
if(EXISTS ${ManPage})
  execute_process(COMMAND ${LEXGROG} ${ManPage}
    RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
  if(NOT Result EQUAL 0 OR NOT Output MATCHES "kadrel - frame size")
    problem("lexgrog finds no name line in the manual page (${Result}):\n${Output}")
  endif()
  execute_process(COMMAND ${GROFF} -man -ww -z ${ManPage}
    RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
  if(NOT Result EQUAL 0 OR NOT Output STREQUAL "")
    problem("groff warns about the manual page (${Result}):\n${Output}")
  endif()
endif()

# The validators: silent and successful.
foreach(Tool DESKTOP_FILE_VALIDATE APPSTREAMCLI LEXGROG GROFF)
  if(NOT ${Tool})
    problem("${Tool} is not installed: run scripts/setup")
  endif()
endforeach()
if(DESKTOP_FILE_VALIDATE AND EXISTS ${Desktop})
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${Desktop}
    RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
  if(NOT Result EQUAL 0 OR NOT Output STREQUAL "")
    problem("desktop-file-validate (${Result}):\n${Output}")
  endif()
endif()
if(APPSTREAMCLI AND EXISTS ${Metainfo})
  # validate checks the file; validate-tree also that its desktop entry is installed.
  foreach(Check "validate;${Metainfo}" "validate-tree;${Prefix}")
    list(GET Check 0 Command)
    list(GET Check 1 Target)
    execute_process(COMMAND ${APPSTREAMCLI} ${Command} --no-net ${Target}
      RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
    if(NOT Result EQUAL 0)
      problem("appstreamcli ${Command} (${Result}):\n${Output}")
    endif()
  endforeach()
endif()

# A package build stages the files below DESTDIR and leaves the MIME
# database to the target system.
set(Stage ${WORK_DIR}/stage)
install_into(/usr DESTDIR=${Stage})
if(NOT EXISTS ${Stage}/usr/bin/kadrel OR NOT EXISTS ${Stage}/usr/share/mime/packages/${Id}.xml)
  problem("the DESTDIR install did not stage the files below ${Stage}/usr")
endif()
if(EXISTS ${Stage}/usr/share/mime/mime.cache)
  problem("the DESTDIR install built a MIME database")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
if(Problems)
  message(FATAL_ERROR "The installed tree is not right:${Problems}")
endif()
message(STATUS "The installed tree is complete and valid")
