# Noun analysis on the fetched mecab-ko-dic from 64 KiB to 8 MiB of ordinary text, beside a bare
# libmecab loop over the same lines; and the peak memory of one analysis, a program run per size.
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
add_executable(bench_nouns_scale ${CMAKE_CURRENT_LIST_DIR}/bench_nouns_scale.cpp)
target_link_libraries(bench_nouns_scale PRIVATE blogpost MeCab::MeCab benchmark::benchmark)
add_executable(bench_nouns_memory ${CMAKE_CURRENT_LIST_DIR}/bench_nouns_memory.cpp)
target_link_libraries(bench_nouns_memory PRIVATE blogpost)
foreach(target bench_nouns_scale bench_nouns_memory)
  target_compile_definitions(${target} PRIVATE TESSARO_FETCHED_DIC="${CMAKE_BINARY_DIR}/mecab-ko-dic-npm")
  add_dependencies(${target} mecab_ko_dic)
endforeach()
