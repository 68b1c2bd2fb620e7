# The program, its manual page and the Debian package say the same version:
# the project's.
#   cmake -DPROGRAM=<zeitbogen> -DVERSION=<project version> -DSOURCE_DIR=<top> -P version_agreement.cmake

execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE said RESULT_VARIABLE code)
# The first line is the version; the copyright and licence lines follow.
string(REGEX MATCH "^[^\n]*\n" first "${said}")
if(NOT code EQUAL 0 OR NOT first STREQUAL "zeitbogen ${VERSION}\n")
  message(FATAL_ERROR "zeitbogen --version gave \"${said}\" (exit ${code}), not \"zeitbogen ${VERSION}\" first")
endif()

# The copyright holder and year the program states are those of LICENSE and
# debian/copyright.
if(NOT said MATCHES "\nCopyright \\(C\\) ([0-9]+) ([^\n]+)\nLicense MIT \\(Expat\\)")
  message(FATAL_ERROR "zeitbogen --version has no copyright line followed by the licence: \"${said}\"")
endif()
set(holder "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
file(READ ${SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "\nCopyright \\(c\\) ${holder}\n")
  message(FATAL_ERROR "LICENSE does not say \"Copyright (c) ${holder}\"")
endif()
file(READ ${SOURCE_DIR}/debian/copyright copyright)
if(NOT copyright MATCHES "\nFiles: \\*\nCopyright: ${holder}\nLicense: Expat\n")
  message(FATAL_ERROR "debian/copyright does not give \"${holder}\" and Expat for all files")
endif()

# The newest entry of the changelog: "zeitbogen (<epoch>:<version>) ...", with
# "-<revision>" behind the version should the package ever be built apart from
# the program (it is a native package today).
file(STRINGS ${SOURCE_DIR}/debian/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^zeitbogen \\(([0-9]+:)?([^)-]+)(-[^-)]+)?\\) ")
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
