# Replays fuzz targets in an optimised build without sanitizers, as the ctest test
# fuzz_optimised_replay of a sanitized test build runs it:
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DTARGETS=a,b -P optimised-replay.cmake
#
# AddressSanitizer fills every new block with the same byte, so a target that compares two
# parsers' trees reads the same value from a field both leave unset and passes by chance; with
# the C library's allocator the field holds whatever the heap held before. BINARY_DIR is
# configured (RelWithDebInfo) and built on the first run and only brought up to date later.

foreach(var SOURCE_DIR BINARY_DIR GENERATOR TARGETS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "optimised-replay.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_SANITIZE=OFF -DTESSARO_FUZZ=OFF -DBUILD_TESTING=ON
  OUTPUT_QUIET
  COMMAND_ERROR_IS_FATAL ANY)

string(REPLACE "," ";" names "${TARGETS}")
set(targets)
set(tests)
foreach(name IN LISTS names)
  list(APPEND targets "fuzz_${name}")
  list(APPEND tests "^fuzz_${name}$")
endforeach()
list(JOIN tests "|" regex)
execute_process(
  COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" -j 4 --target ${targets}
  OUTPUT_VARIABLE build_output
  ERROR_VARIABLE build_output
  RESULT_VARIABLE build_result)
if(NOT build_result EQUAL 0)
  message(FATAL_ERROR "building ${targets} in ${BINARY_DIR} failed:\n${build_output}")
endif()

execute_process(
  COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${BINARY_DIR}" --output-on-failure -R "${regex}"
  COMMAND_ERROR_IS_FATAL ANY)
