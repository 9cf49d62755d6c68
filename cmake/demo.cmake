# cmake -DMOSTRABYTE=... -DPREPARADATI=... -DWORKDIR=... -P demo.cmake
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")

function(run)
  string(JOIN " " shown ${ARGN})
  message("\n$ ${shown}")
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY "${WORKDIR}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "exit status ${status}")
  endif()
endfunction()

message("In ${WORKDIR}:")
run("${PREPARADATI}")
foreach(selection RANGE 1 9)
  run("${MOSTRABYTE}" ${selection})
endforeach()
run("${MOSTRABYTE}" 99)
run("${MOSTRABYTE}")
