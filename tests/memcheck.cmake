# Runs the code that hands text to MeCab under valgrind memcheck, in an optimised build without
# sanitizers, as the ctest test nouns_memcheck of a sanitized test build runs it:
#
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -P memcheck.cmake
#
# libmecab is not instrumented, so AddressSanitizer sees nothing MeCab reads or writes out of
# bounds: MeCab writing past its own arrays leaves the nouns right and corrupts the heap. valgrind
# sees inside it. The noun analyser's and the own-post checker's tests run whole, then the own-post
# fuzz target replays its corpus and regression inputs. Any error valgrind reports fails the test.
# BINARY_DIR is the folder of optimised-build.cmake, which fuzz_optimised_replay also builds in.

foreach(var SOURCE_DIR BINARY_DIR GENERATOR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "memcheck.cmake needs -D${var}=...")
  endif()
endforeach()

find_program(VALGRIND valgrind REQUIRED)

include("${CMAKE_CURRENT_LIST_DIR}/optimised-build.cmake")
tessaro_build_optimised(SOURCE_DIR "${SOURCE_DIR}" BINARY_DIR "${BINARY_DIR}" GENERATOR "${GENERATOR}"
  TARGETS tst_nounanalyser tst_ownpostchecker fuzz_own_post)

set(memcheck "${VALGRIND}" --tool=memcheck --error-exitcode=99 --leak-check=no --num-callers=30)
set(ENV{QT_QPA_PLATFORM} offscreen)

foreach(program tests/blogpost/tst_nounanalyser tests/blogpost/tst_ownpostchecker)
  execute_process(COMMAND ${memcheck} "${BINARY_DIR}/${program}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} under valgrind: exit code ${result}")
  endif()
endforeach()

execute_process(
  COMMAND ${memcheck} "${BINARY_DIR}/fuzz/fuzz_own_post"
    "${SOURCE_DIR}/fuzz/corpus/own_post" "${SOURCE_DIR}/fuzz/regressions/own_post"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "fuzz_own_post under valgrind: exit code ${result}")
endif()
