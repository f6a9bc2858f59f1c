# Copies the static library INPUT to OUTPUT with every global symbol it defines renamed
# PREFIX<name>, references inside it included: -DNM=... -DOBJCOPY=... -DINPUT=... -DOUTPUT=...
# -DPREFIX=...
execute_process(COMMAND "${NM}" --defined-only --extern-only --format=posix "${INPUT}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${INPUT}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  # posix format: "<name> <type> <value> <size>"; archive members appear as "<archive>[<member>]:".
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_.$]*) [A-Za-z] ")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
set(map "")
foreach(name IN LISTS names)
  string(APPEND map "${name} ${PREFIX}${name}\n")
endforeach()
if(map STREQUAL "")
  message(FATAL_ERROR "no symbols found in ${INPUT}")
endif()
file(WRITE "${OUTPUT}.symbols" "${map}")
execute_process(COMMAND "${OBJCOPY}" "--redefine-syms=${OUTPUT}.symbols" "${INPUT}" "${OUTPUT}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objcopy could not rename the symbols of ${INPUT}")
endif()
