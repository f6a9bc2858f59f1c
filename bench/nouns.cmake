# Noun analysis with the built-in dictionary: 100 KB of Korean text, then ordinary text and
# runs of one character at 256 KB, 512 KB and 1 MB, and the own-post check of two huge pasted texts.
# Include from bench/CMakeLists.txt: include(${CMAKE_CURRENT_SOURCE_DIR}/nouns.cmake)
if(NOT TARGET benchmark::benchmark)
  find_package(benchmark REQUIRED)
endif()
add_executable(bench_nouns ${CMAKE_CURRENT_LIST_DIR}/bench_nouns.cpp)
target_link_libraries(bench_nouns PRIVATE blogpost benchmark::benchmark)
target_compile_definitions(bench_nouns PRIVATE TESSARO_DEFAULT_DIC="${CMAKE_BINARY_DIR}/mecab-ko-dic")
add_dependencies(bench_nouns mecab_ko_dic)
