# Volumes run over a 1,000-keyword result workbook against a local fake that answers at once.
# Needs the test support library (configure with BUILD_TESTING=ON as well).
# Include from bench/CMakeLists.txt: include(${CMAKE_CURRENT_SOURCE_DIR}/volumes.cmake)
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
if(TARGET testsupport)
  add_executable(bench_volumes ${CMAKE_CURRENT_LIST_DIR}/bench_volumes.cpp)
  target_link_libraries(bench_volumes PRIVATE collection xlsx testsupport benchmark::benchmark)
  target_include_directories(bench_volumes PRIVATE ${CMAKE_SOURCE_DIR}/tests)
else()
  message(STATUS "bench_volumes needs BUILD_TESTING=ON (test support library); skipped")
endif()
