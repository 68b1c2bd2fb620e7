# A thin layer over the CMake presets. Nothing here installs packages:
# ./tools/install-deps (or `make deps`) does, before the first build.
#   make run    build, start the program
#   make test   build, run every test (optimised build, then the sanitizer
#               build)
#   make test-clang, make test-i686   the same code built with clang, and for
#               32-bit x86 (the console run time and its unit tests)

.PHONY: run test test-clang test-i686 deps build build-sanitize exhaustive bench fuzz clean

run: build
	./build/default/zeitbogen

test: build build-sanitize
	ctest --preset default
	ctest --preset sanitize

test-clang:
	cmake --preset clang >/dev/null
	cmake --build --preset clang
	ctest --preset clang

test-i686:
	cmake --preset i686 >/dev/null
	cmake --build --preset i686
	ctest --preset i686

deps:
	./tools/install-deps

build:
	cmake --preset default >/dev/null
	cmake --build --preset default

build-sanitize:
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize

# The checks over every bit pattern (minutes, many threads).
exhaustive: build
	ctest --preset exhaustive

bench: build
	./bench/run

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

clean:
	rm -rf build
