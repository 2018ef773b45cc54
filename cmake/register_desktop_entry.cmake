# Runs at install time: makes the installed desktop entry the handler of "orbelune:" links.
# Best effort: a missing tool or a refusal is reported and the install goes on. Skipped when
# installing into a staging directory (DESTDIR), where the packaging registers it.
if(DEFINED ENV{DESTDIR} AND NOT "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "Staging install: the orbelune: link handler is not registered here")
  return()
endif()
set(entry "${ORB_APPLICATIONS_DIR}/orbelune.desktop")
if(NOT EXISTS "${entry}")
  message(STATUS "No desktop entry at ${entry}; the orbelune: link handler is not registered")
  return()
endif()

find_program(ORB_UPDATE_DESKTOP_DATABASE update-desktop-database)
if(ORB_UPDATE_DESKTOP_DATABASE)
  execute_process(COMMAND "${ORB_UPDATE_DESKTOP_DATABASE}" "${ORB_APPLICATIONS_DIR}"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(result EQUAL 0)
    message(STATUS "Updated the desktop database in ${ORB_APPLICATIONS_DIR}")
  else()
    message(STATUS "update-desktop-database failed (${result}): ${error}")
  endif()
else()
  message(STATUS "update-desktop-database not found; the desktop reads the entry at its next scan")
endif()

find_program(ORB_XDG_MIME xdg-mime)
if(ORB_XDG_MIME)
  execute_process(COMMAND "${ORB_XDG_MIME}" default orbelune.desktop x-scheme-handler/orbelune
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
  if(result EQUAL 0)
    message(STATUS "orbelune: links now open with orbelune.desktop")
  else()
    message(STATUS "xdg-mime could not register the orbelune: links (${result}): ${error}")
  endif()
else()
  message(STATUS "xdg-mime not found; register with: xdg-mime default orbelune.desktop "
                 "x-scheme-handler/orbelune")
endif()
