# Run by `cmake --install` after the files are in place: updates the MIME
# database of the prefix (KADREL_MIME_DIR, relative to it) when the files go
# straight into their place and update-mime-database is there. A failure is
# reported and leaves the installed files as they are.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
find_program(KADREL_UPDATE_MIME update-mime-database)
if(NOT KADREL_UPDATE_MIME)
  return()
endif()
set(Folder "${KADREL_MIME_DIR}")
if(NOT IS_ABSOLUTE "${Folder}")
  set(Folder "${CMAKE_INSTALL_PREFIX}/${Folder}")
endif()
message(STATUS "Updating the MIME database: ${Folder}")
# The tool notes on its error stream when the prefix is not one the desktop
# searches (a test prefix); only its result counts.
execute_process(COMMAND "${KADREL_UPDATE_MIME}" "${Folder}"
  RESULT_VARIABLE Result OUTPUT_VARIABLE Output ERROR_VARIABLE Output)
if(NOT Result EQUAL 0)
  message(WARNING "update-mime-database ${Folder} failed (${Result}):\n${Output}")
endif()
