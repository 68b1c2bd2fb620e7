# The program, its manual page, NEWS and the Debian package say the same
# version: the project's; NEWS and debian/changelog give the same releases
# on the same days.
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

# The changelog's entries: "zeitbogen (<epoch>:<version>) ...", with
# "-<revision>" behind the version should the package ever be built apart
# from the program (it is a native package today), each closed by its
# trailer line " -- <maintainer>  <day>, <dd> <Mon> <yyyy> <time> <zone>".
file(STRINGS ${SOURCE_DIR}/debian/changelog changelog_lines)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(packaged "")
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^zeitbogen \\(([0-9]+:)?([^)-]+)(-[^-)]+)?\\) ")
    set(entry "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^[^ ]")
    message(FATAL_ERROR "debian/changelog has an entry that is not zeitbogen's: ${line}")
  elseif(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    list(FIND months "${CMAKE_MATCH_2}" month)
    if(month LESS 0)
      message(FATAL_ERROR "debian/changelog: no month in \"${line}\"")
    endif()
    math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
    string(LENGTH "${CMAKE_MATCH_1}" digits)
    set(day "${CMAKE_MATCH_1}")
    if(digits EQUAL 1)
      set(day "0${day}")
    endif()
    if(month LESS 10)
      set(month "0${month}")
    endif()
    list(APPEND packaged "${entry} (${CMAKE_MATCH_3}-${month}-${day})")
  endif()
endforeach()

# NEWS: a release is a line "<version> (<yyyy>-<mm>-<dd>)" at its start.
file(STRINGS ${SOURCE_DIR}/NEWS news_lines REGEX "^[0-9][^ ]* \\([0-9-]+\\)$")
if(NOT news_lines)
  message(FATAL_ERROR "NEWS names no release as \"<version> (<yyyy>-<mm>-<dd>)\"")
endif()
if(NOT news_lines STREQUAL packaged)
  message(FATAL_ERROR "NEWS gives the releases \"${news_lines}\", debian/changelog \"${packaged}\"")
endif()
list(GET news_lines 0 newest)
if(NOT newest MATCHES "^([^ ]+) \\(([0-9-]+)\\)$" OR NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "NEWS's newest release is ${newest}, the project's version ${VERSION}")
endif()
set(released "${CMAKE_MATCH_2}")

# The manual page's title line: .TH ZEITBOGEN 1 <date> "zeitbogen <version>",
# dated as the release.
file(READ ${SOURCE_DIR}/doc/zeitbogen.1 page)
if(NOT "\n${page}" MATCHES "\n\\.TH ZEITBOGEN 1 \"?([0-9-]+)\"? \"zeitbogen ([^\"]+)\"")
  message(FATAL_ERROR "doc/zeitbogen.1 has no title line with a date and \"zeitbogen <version>\"")
endif()
if(NOT CMAKE_MATCH_2 STREQUAL VERSION OR NOT CMAKE_MATCH_1 STREQUAL released)
  message(FATAL_ERROR "doc/zeitbogen.1 is of version ${CMAKE_MATCH_2}, ${CMAKE_MATCH_1}; the release ${VERSION}, ${released}")
endif()
