# The optimised build without sanitizers that a sanitized test build keeps in its optimised/
# folder for the checks the sanitizers cannot make (fuzz_optimised_replay, nouns_memcheck). Both
# build in the one folder, so they configure it alike here; in script mode (cmake -P):
#
#   include(.../tests/optimised-build.cmake)
#   tessaro_build_optimised(SOURCE_DIR ... BINARY_DIR ... GENERATOR ... TARGETS a b)
#
# BINARY_DIR is configured (RelWithDebInfo) on the first run and only brought up to date later.
function(tessaro_build_optimised)
  cmake_parse_arguments(O "" "SOURCE_DIR;BINARY_DIR;GENERATOR" "TARGETS" ${ARGN})
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${O_SOURCE_DIR}" -B "${O_BINARY_DIR}" -G "${O_GENERATOR}"
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_SANITIZE=OFF -DTESSARO_FUZZ=OFF -DBUILD_TESTING=ON
    OUTPUT_QUIET
    COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${O_BINARY_DIR}" -j 4 --target ${O_TARGETS}
    OUTPUT_VARIABLE build_output
    ERROR_VARIABLE build_output
    RESULT_VARIABLE build_result)
  if(NOT build_result EQUAL 0)
    message(FATAL_ERROR "building ${O_TARGETS} in ${O_BINARY_DIR} failed:\n${build_output}")
  endif()
endfunction()
