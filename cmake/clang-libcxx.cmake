# clang++ with LLVM's C++ library, libc++, the one of macOS and FreeBSD
# (Debian: clang, libc++-dev, libc++abi-dev). A native build.
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
