# The manual page's sections are the usual ones in the usual order (that of
# man-pages(7)), SEE ALSO last; the version is in the title line, not in a
# section of its own.
#   cmake -DPAGE=<doc/zeitbogen.1> -P manual_layout.cmake

file(STRINGS ${PAGE} headings REGEX "^\\.SH ")
set(expected
    ".SH NAME" ".SH SYNOPSIS" ".SH DESCRIPTION" ".SH OPTIONS" ".SH EXIT STATUS" ".SH ENVIRONMENT"
    ".SH FILES" ".SH NOTES" ".SH EXAMPLES" ".SH AUTHORS" ".SH REPORTING BUGS" ".SH COPYRIGHT"
    ".SH SEE ALSO")
if(NOT headings STREQUAL expected)
  string(REPLACE ";" "\n  " said "${headings}")
  message(FATAL_ERROR "the manual's sections are\n  ${said}\nnot NAME, SYNOPSIS, DESCRIPTION, OPTIONS, EXIT STATUS, ENVIRONMENT, FILES, NOTES, EXAMPLES, AUTHORS, REPORTING BUGS, COPYRIGHT, SEE ALSO")
endif()
