# WebAssembly with Debian's emscripten (tools/install-deps --web). Programs
# built with it are JavaScript files that ctest runs under Node.
#
# emscripten reports the processor as x86 unless told otherwise, which would
# bring in the x87 flags meant for 32-bit PCs.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
# emscripten's output of this version runs on Node 20 only without its fetch.
find_program(ZEITBOGEN_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ZEITBOGEN_NODE};--no-experimental-fetch")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# em++ runs its JavaScript optimiser under Node when it links, and that
# needs Debian's Node modules (acorn) on the module path.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
