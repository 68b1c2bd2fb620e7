# Checks of zeitbogen.exe as it is shipped, read with the cross build's
# binutils.
#   cmake -DCHECK=<what> -DEXE=<zeitbogen.exe> -DBINUTILS=<prefix> [-DVERSION=<v>
#         -DSOURCE_DIR=<top>] -P shipped_exe.cmake
# BINUTILS is the tools' common prefix, e.g. /usr/bin/x86_64-w64-mingw32-.
#   imports     it loads KERNEL32 and the C run time only: Windows sends no
#               logoff or shutdown event to a console process that loads
#               user32.dll or gdi32.dll (shell32 loads user32)
#   resources   the version information says the project's version and
#               LICENSE's copyright; the manifest asks for no elevation
#   stripped    no debug information in it, a link to the file beside it
#               that has it
#   timestamp   the PE header's time stamp is 0: none

function(run_tool output)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${code}): ${errors}")
  endif()
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

# A little-endian number of `bytes` bytes at `offset` in the file.
function(read_number file offset bytes output)
  file(READ ${file} hex OFFSET ${offset} LIMIT ${bytes} HEX)
  set(value 0)
  math(EXPR last "${bytes} - 1")
  foreach(i RANGE ${last} 0 -1)
    math(EXPR at "${i} * 2")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "${value} * 256 + 0x${byte}")
  endforeach()
  set(${output} ${value} PARENT_SCOPE)
endfunction()

if(CHECK STREQUAL "imports")
  run_tool(headers ${BINUTILS}objdump -p ${EXE})
  string(REGEX MATCHALL "DLL Name: [^\n]+" names "${headers}")
  string(TOUPPER "${names}" names)
  message(STATUS "${names}")
  if(NOT names MATCHES "KERNEL32\\.DLL")
    message(FATAL_ERROR "no import table found in ${EXE}")
  endif()
  foreach(forbidden USER32 GDI32 SHELL32)
    if(names MATCHES "${forbidden}\\.DLL")
      message(FATAL_ERROR "${EXE} imports ${forbidden}.dll: ${names}")
    endif()
  endforeach()

elseif(CHECK STREQUAL "resources")
  run_tool(resources ${BINUTILS}windres --input-format=coff -i ${EXE} -O rc)
  string(REPLACE "." ", " commas "${VERSION}")
  file(STRINGS ${SOURCE_DIR}/LICENSE copyright REGEX "^Copyright \\(c\\) " LIMIT_COUNT 1)
  string(REGEX REPLACE "^Copyright \\(c\\) " "" holder "${copyright}")
  foreach(expected
      " FILEVERSION ${commas}, 0\n"
      " PRODUCTVERSION ${commas}, 0\n"
      " FILETYPE 0x1\n"
      "VALUE \"FileVersion\", \"${VERSION}\"\n"
      "VALUE \"ProductVersion\", \"${VERSION}\"\n"
      "VALUE \"ProductName\", \"zeitbogen\"\n"
      "VALUE \"OriginalFilename\", \"zeitbogen.exe\"\n"
      "VALUE \"LegalCopyright\", \"Copyright (C) ${holder}. License MIT (Expat).\"\n"
      "VALUE \"FileDescription\", \""
      "1 24 /* RT_MANIFEST */"
      "requestedExecutionLevel level=\"\"asInvoker\"\" uiAccess=\"\"false\"\""
      "supportedOS Id=\"\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"\"")
    string(FIND "${resources}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the resources of ${EXE} lack ${expected}:\n${resources}")
    endif()
  endforeach()

elseif(CHECK STREQUAL "stripped")
  run_tool(sections ${BINUTILS}objdump -h ${EXE})
  if(sections MATCHES " \\.debug_")
    message(FATAL_ERROR "${EXE} holds debug information:\n${sections}")
  endif()
  if(sections MATCHES " \\.symtab| \\.strtab")
    message(FATAL_ERROR "${EXE} holds a symbol table:\n${sections}")
  endif()
  run_tool(link ${BINUTILS}objdump -s -j .gnu_debuglink ${EXE})
  if(NOT link MATCHES "zeitbogen\\.exe\\.de.*bug")
    message(FATAL_ERROR "${EXE} has no link to zeitbogen.exe.debug:\n${link}")
  endif()
  get_filename_component(directory ${EXE} DIRECTORY)
  run_tool(kept ${BINUTILS}objdump -h ${directory}/zeitbogen.exe.debug)
  if(NOT kept MATCHES " \\.debug_info ")
    message(FATAL_ERROR "zeitbogen.exe.debug holds no debug information:\n${kept}")
  endif()

elseif(CHECK STREQUAL "timestamp")
  read_number(${EXE} 60 4 header)  # e_lfanew: where the PE header starts
  math(EXPR at "${header} + 8")    # after "PE\0\0", the machine and the section count
  read_number(${EXE} ${at} 4 stamp)
  if(NOT stamp EQUAL 0)
    message(FATAL_ERROR "${EXE} has the time stamp ${stamp}, not 0")
  endif()

else()
  message(FATAL_ERROR "unknown check ${CHECK}")
endif()
