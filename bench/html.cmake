# Bare gumbo parse of a ~1 MB page beside the lookups the page readers make.
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
add_executable(bench_html ${CMAKE_CURRENT_LIST_DIR}/bench_html.cpp)
target_link_libraries(bench_html PRIVATE html text gumbo gumbo_pristine benchmark::benchmark)
