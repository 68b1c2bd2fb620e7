# Builds zeitbogen.exe twice, one build after the other in two directories
# of different names, and checks that both builds give the same bytes, the
# exe and the debug information kept beside it.
#   cmake -DSOURCE_DIR=<top> -DWORK_DIR=<scratch> -DTOOLCHAIN=<file> -P reproducible_build.cmake

set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
if(NOT jobs)
  set(jobs 2)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
set(builds ${WORK_DIR}/first ${WORK_DIR}/a-second-build-further-down/second)
foreach(build IN LISTS builds)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G Ninja
            -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DZEITBOGEN_TERMINAL=OFF -DZEITBOGEN_TESTS=OFF -DZEITBOGEN_BENCHMARKS=OFF
    OUTPUT_QUIET RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "configuring ${build} failed (${code})")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target zeitbogen -j ${jobs}
                  OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "building ${build} failed (${code}):\n${log}")
  endif()
endforeach()
list(GET builds 0 first)
list(GET builds 1 second)
foreach(file zeitbogen.exe zeitbogen.exe.debug)
  file(SHA256 ${first}/${file} one)
  file(SHA256 ${second}/${file} other)
  if(NOT one STREQUAL other)
    execute_process(COMMAND cmp -l ${first}/${file} ${second}/${file} OUTPUT_VARIABLE differences)
    string(SUBSTRING "${differences}" 0 600 differences)
    message(FATAL_ERROR "two builds gave two ${file} (${one} and ${other}); "
                        "the first bytes that differ (offset, octal values):\n${differences}")
  endif()
  message(STATUS "${file}: ${one}")
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
