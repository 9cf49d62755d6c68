# The two programs share no code, but some blocks (the paths and the
# version; every write to standard output checked the same way, the standard
# descriptors kept; the messages' language) are kept identical in both: this
# fails when the two copies of a block differ.
#
#   cmake -DSOURCES=DIR -P kept-identical.cmake   (DIR: Supporto)
set(blocks
  "// --- Paths and the version (kept identical in both programs) ---|// --- End of the paths block ---"
  "// --- Output: every write checked (kept identical in both programs) ---|// --- End of the output block ---"
  "// --- The messages' language (kept identical in both programs) ---|// --- End of the language block ---")
set(failed FALSE)
foreach(block IN LISTS blocks)
  string(REPLACE "|" ";" block "${block}")
  list(GET block 0 begin)
  list(GET block 1 end)
  foreach(program IN ITEMS Mostrabyte Preparadati)
    file(READ ${SOURCES}/${program}.cpp text)
    string(FIND "${text}" "${begin}" from)
    string(FIND "${text}" "${end}" to)
    if(from EQUAL -1 OR to LESS from)
      message(FATAL_ERROR "${program}.cpp lacks the markers of: ${begin}")
    endif()
    math(EXPR length "${to} - ${from}")
    string(SUBSTRING "${text}" ${from} ${length} copy_${program})
  endforeach()
  if(copy_Mostrabyte STREQUAL copy_Preparadati)
    message(STATUS "the same in both programs: ${begin}")
  else()
    message(SEND_ERROR "Mostrabyte.cpp and Preparadati.cpp differ in: ${begin}")
  endif()
endforeach()
