# Result workbook of 10,000 keywords: write, read back, duplicate removal.
# Include from bench/CMakeLists.txt: include(${CMAKE_CURRENT_SOURCE_DIR}/workbook.cmake)
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
add_executable(bench_workbook ${CMAKE_CURRENT_LIST_DIR}/bench_workbook.cpp)
target_link_libraries(bench_workbook PRIVATE collection xlsx benchmark::benchmark)
