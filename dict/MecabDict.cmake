# tessaro_mecab_dict(TARGET <name> SOURCE_DIR <dir> OUTPUT_DIR <dir> [NOT_IN_ALL] [DEPENDS <files>...])
#
# Compiles a MeCab dictionary (mecab-ko-dic layout: *.csv, matrix.def, char.def,
# unk.def, dicrc) from SOURCE_DIR into OUTPUT_DIR with mecab-dict-index, and copies
# dicrc next to it (mecab-dict-index does not). TARGET builds it with `all`, unless
# NOT_IN_ALL is given: then only when asked for or when another target depends on it.

find_program(MECAB_DICT_INDEX mecab-dict-index
  HINTS /usr/lib/mecab /usr/libexec/mecab /usr/local/libexec/mecab /usr/lib/x86_64-linux-gnu/mecab
  REQUIRED)

function(tessaro_mecab_dict)
  cmake_parse_arguments(D "NOT_IN_ALL" "TARGET;SOURCE_DIR;OUTPUT_DIR" "DEPENDS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${D_SOURCE_DIR}/*")
  add_custom_command(
    OUTPUT "${D_OUTPUT_DIR}/sys.dic" "${D_OUTPUT_DIR}/dicrc"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${D_OUTPUT_DIR}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${D_OUTPUT_DIR}"
    COMMAND "${MECAB_DICT_INDEX}" -d "${D_SOURCE_DIR}" -o "${D_OUTPUT_DIR}" -f UTF-8 -t UTF-8
    COMMAND ${CMAKE_COMMAND} -E copy "${D_SOURCE_DIR}/dicrc" "${D_OUTPUT_DIR}/dicrc"
    DEPENDS ${_sources} ${D_DEPENDS}
    COMMENT "Compiling MeCab dictionary ${D_OUTPUT_DIR}"
    VERBATIM)
  set(_all ALL)
  if(D_NOT_IN_ALL)
    set(_all)
  endif()
  add_custom_target(${D_TARGET} ${_all} DEPENDS "${D_OUTPUT_DIR}/sys.dic" "${D_OUTPUT_DIR}/dicrc")
endfunction()
