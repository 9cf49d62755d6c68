# WebAssembly programs for WASI, built with clang and Debian's WASI sysroot
# (clang, lld, wasi-libc, and for the LLVM that clang is, 14 on Debian 12:
# libc++-14-dev-wasm32, libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32;
# clang finds its own runtime), made small with wasm-opt (binaryen) and run
# under Node's WASI (nodejs) when testing. The web page is built from them.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

# Small rather than fast: the page carries both modules, which wasm-opt
# makes smaller still once they are linked.
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Wl,--strip-all" CACHE STRING "")
find_program(WASM_OPT wasm-opt)

find_program(NODE NAMES node nodejs)
if(NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE} --no-warnings
      ${CMAKE_CURRENT_LIST_DIR}/../tests/wasi-run.mjs)
endif()
