# Result workbook of 10,000 keywords: write, read back, volumes read-change-save.
# Include from bench/CMakeLists.txt: include(${CMAKE_CURRENT_SOURCE_DIR}/xlsx.cmake)
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
add_executable(bench_xlsx ${CMAKE_CURRENT_LIST_DIR}/bench_xlsx.cpp)
target_link_libraries(bench_xlsx PRIVATE xlsx benchmark::benchmark)
