# The program, its manual page and the Debian package say the same version:
# the project's.
#   cmake -DPROGRAM=<zeitbogen> -DVERSION=<project version> -DSOURCE_DIR=<top> -P version_agreement.cmake

execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE said RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT said STREQUAL "zeitbogen ${VERSION}\n")
  message(FATAL_ERROR "zeitbogen --version gave \"${said}\" (exit ${code}), not \"zeitbogen ${VERSION}\"")
endif()

# The newest entry of the changelog: "zeitbogen (<epoch>:<upstream>-<revision>) ...".
file(STRINGS ${SOURCE_DIR}/debian/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^zeitbogen \\(([0-9]+:)?([^)]+)-[^-)]+\\) ")
  message(FATAL_ERROR "debian/changelog does not start with a zeitbogen entry: ${top}")
endif()
if(NOT CMAKE_MATCH_2 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog has upstream version ${CMAKE_MATCH_2}, the project ${VERSION}")
endif()

# The manual page's title line (.TH ZEITBOGEN 1 "<date>" "zeitbogen <version>")
# and its VERSION section.
file(READ ${SOURCE_DIR}/doc/zeitbogen.1 page)
foreach(place "\n\\.TH [^\n]*\"zeitbogen ([^\"]+)\"" "\nThis page describes version ([^ ]+) ")
  if(NOT "\n${page}" MATCHES "${place}")
    message(FATAL_ERROR "doc/zeitbogen.1 has no version where ${place} looks for it")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "doc/zeitbogen.1 says version ${CMAKE_MATCH_1}, the project ${VERSION}")
  endif()
endforeach()
