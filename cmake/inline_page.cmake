# The page as one file: the template's script tags that name a file beside
# it are replaced by that file's text, so that the page loads in one piece
# (from a file or a host alike, and without a second and third request
# before its first frame).
#   cmake -DTEMPLATE=index.html -DSCRIPTS="a.js;b.js" -DOUTPUT=... -P inline_page.cmake
file(READ ${TEMPLATE} page)
# The style sheet's comments and indentation likewise.
string(REGEX REPLACE "/\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" page "${page}")
string(REGEX REPLACE "\n[ ]+" "\n" page "${page}")
string(REGEX REPLACE "\n\n+" "\n" page "${page}")
foreach(script IN LISTS SCRIPTS)
  get_filename_component(name ${script} NAME)
  file(READ ${script} text)
  # The page's own code goes in without its comment lines and indentation
  # (fewer bytes before the first frame; its lines stay as they are).
  if(name STREQUAL "page.js")
    string(REGEX REPLACE "(^|\n)[ ]*//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "\n[ ]+" "\n" text "${text}")
    string(REGEX REPLACE "\n\n+" "\n" text "${text}")
  endif()
  string(FIND "${text}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${script} holds </script and cannot stand inside the page")
  endif()
  set(tag "<script src=\"${name}\"></script>")
  string(FIND "${page}" "${tag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no ${tag}")
  endif()
  string(REPLACE "${tag}" "<script>\n${text}</script>" page "${page}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
