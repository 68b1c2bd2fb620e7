# A 32-bit x86 build on an x86-64 Linux machine with the multilib compilers
# (g++-multilib): the console run time and its unit tests only, since the
# 32-bit terminal libraries are not installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
