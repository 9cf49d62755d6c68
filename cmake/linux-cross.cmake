# Linux programs for another processor, built with the GNU cross compiler
# CROSS_PROCESSOR-linux-gnu-g++ (Debian: g++-aarch64-linux-gnu,
# g++-s390x-linux-gnu, ...) and linked statically, so that qemu-user
# (Debian: qemu-user) runs them when testing without a root of that
# processor's libraries. s390x is big-endian.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CROSS_PROCESSOR})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROSS_PROCESSOR)

set(triplet ${CROSS_PROCESSOR}-linux-gnu)
set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(QEMU qemu-${CROSS_PROCESSOR})
if(QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU})
endif()
