# The own-post checker over a 20,000-character post: the forbidden-word pass and the whole check.
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
add_executable(bench_checker ${CMAKE_CURRENT_LIST_DIR}/bench_checker.cpp)
target_link_libraries(bench_checker PRIVATE blogpost benchmark::benchmark)
target_compile_definitions(bench_checker PRIVATE TESSARO_DEFAULT_DIC="${CMAKE_BINARY_DIR}/mecab-ko-dic")
add_dependencies(bench_checker mecab_ko_dic)
