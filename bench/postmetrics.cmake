# The post-metric rules on a ~1 MB post page beside a bare gumbo parse of the same bytes.
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
add_executable(bench_postmetrics ${CMAKE_CURRENT_LIST_DIR}/bench_postmetrics.cpp)
target_link_libraries(bench_postmetrics PRIVATE competition html gumbo benchmark::benchmark)
