# Bare gumbo parses (released and bounded) of ~1 MB and 5 MB pages beside the lookups the page
# readers make and the post-metric rules.
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
add_executable(bench_html ${CMAKE_CURRENT_LIST_DIR}/bench_html.cpp)
target_link_libraries(bench_html PRIVATE competition html text gumbo gumbo_pristine benchmark::benchmark)
