# make install into a scratch DESTDIR puts the program, stripped, and its
# manual under the default PREFIX; the installed program converts; make
# uninstall leaves no file behind (the check automake's distcheck makes:
# the directories may stay, no file may).
#   cmake -DPROGRAM=<zeitbogen> -DSOURCE_DIR=<top> -DSCRATCH=<folder> -P install_tree.cmake

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})

# A make run inside another (dpkg-buildpackage's, say) gets none of its
# jobserver, and the caller's environment chooses nothing.
function(run_make target)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
                          --unset=PREFIX --unset=DESTDIR
                          make --no-print-directory -C ${SOURCE_DIR} ${target}
                          DESTDIR=${SCRATCH} ZEITBOGEN=${PROGRAM}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "make ${target} failed (${code}):\n${out}")
  endif()
endfunction()

function(files_below folder result)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
  list(SORT found)
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

run_make(install)
files_below(${SCRATCH} installed)
set(expected "usr/local/bin/zeitbogen;usr/local/share/man/man1/zeitbogen.1")
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "make install put \"${installed}\" below DESTDIR, not \"${expected}\"")
endif()

set(program ${SCRATCH}/usr/local/bin/zeitbogen)
# A stripped program's section names hold no symbol table and no debug
# information.
file(STRINGS ${program} sections REGEX "^\\.(symtab|debug_[a-z]+)$")
if(sections)
  message(FATAL_ERROR "the installed program is not stripped: it has ${sections}")
endif()
file(SHA256 ${SOURCE_DIR}/doc/zeitbogen.1 page)
file(SHA256 ${SCRATCH}/usr/local/share/man/man1/zeitbogen.1 installed_page)
if(NOT page STREQUAL installed_page)
  message(FATAL_ERROR "the installed manual is not doc/zeitbogen.1")
endif()

execute_process(COMMAND ${program} 2 30 20 RESULT_VARIABLE code OUTPUT_VARIABLE said ERROR_VARIABLE complained)
if(NOT code EQUAL 0 OR NOT said STREQUAL "37 35 0\n" OR NOT complained STREQUAL "")
  message(FATAL_ERROR "the installed zeitbogen 2 30 20 gave \"${said}\" \"${complained}\" (exit ${code}), not \"37 35 0\"")
endif()

run_make(uninstall)
files_below(${SCRATCH} left)
if(left)
  message(FATAL_ERROR "make uninstall left \"${left}\" below DESTDIR")
endif()
file(REMOVE_RECURSE ${SCRATCH})
