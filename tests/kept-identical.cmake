# The two programs share no code, but their output block (every write to
# standard output checked the same way) is kept identical in both: this
# fails when the two copies differ.
#
#   cmake -DSOURCES=DIR -P kept-identical.cmake   (DIR: Supporto)
set(begin "// --- Output: every write checked (kept identical in both programs) ---")
set(end "// --- End of the output block ---")
foreach(program IN ITEMS Mostrabyte Preparadati)
  file(READ ${SOURCES}/${program}.cpp text)
  string(FIND "${text}" "${begin}" from)
  string(FIND "${text}" "${end}" to)
  if(from EQUAL -1 OR to LESS from)
    message(FATAL_ERROR "${program}.cpp lacks the output block's markers")
  endif()
  math(EXPR length "${to} - ${from}")
  string(SUBSTRING "${text}" ${from} ${length} block_${program})
endforeach()
if(NOT block_Mostrabyte STREQUAL block_Preparadati)
  message(FATAL_ERROR "the output blocks of Mostrabyte.cpp and Preparadati.cpp differ")
endif()
message(STATUS "the output block is the same in both programs")
