# Replays fuzz targets in an optimised build without sanitizers, as the ctest test
# fuzz_optimised_replay of a sanitized test build runs it:
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DTARGETS=a,b -P optimised-replay.cmake
#
# AddressSanitizer fills every new block with the same byte, so a target that compares two
# parsers' trees reads the same value from a field both leave unset and passes by chance; with
# the C library's allocator the field holds whatever the heap held before. BINARY_DIR is the
# folder of tests/optimised-build.cmake.

foreach(var SOURCE_DIR BINARY_DIR GENERATOR TARGETS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "optimised-replay.cmake needs -D${var}=...")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/../tests/optimised-build.cmake")

string(REPLACE "," ";" names "${TARGETS}")
set(targets)
set(tests)
foreach(name IN LISTS names)
  list(APPEND targets "fuzz_${name}")
  list(APPEND tests "^fuzz_${name}$")
endforeach()
list(JOIN tests "|" regex)
tessaro_build_optimised(SOURCE_DIR "${SOURCE_DIR}" BINARY_DIR "${BINARY_DIR}" GENERATOR "${GENERATOR}"
  TARGETS ${targets})

execute_process(
  COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${BINARY_DIR}" --output-on-failure -R "${regex}"
  COMMAND_ERROR_IS_FATAL ANY)
