# Checks of zeitbogen.exe as it is shipped, read with the cross build's
# binutils.
#   cmake -DCHECK=<what> -DEXE=<zeitbogen.exe> -DOBJDUMP=<objdump> [...] -P shipped_exe.cmake
# imports: the DLLs it loads are KERNEL32 and the C run time only. Windows
# sends no logoff or shutdown event to a console process that loads
# user32.dll or gdi32.dll, and shell32 loads user32.

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed (${code})")
endif()

if(CHECK STREQUAL "imports")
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
else()
  message(FATAL_ERROR "unknown check ${CHECK}")
endif()
