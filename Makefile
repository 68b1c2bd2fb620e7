# A thin layer over the CMake presets. Nothing here installs packages:
# ./tools/install-deps (or `make deps`) does, before the first build.
#   make run    build, start the program
#   make test   build, run every test (optimised build, then the sanitizer
#               build)

.PHONY: run test deps build build-sanitize exhaustive bench fuzz clean

run: build
	./build/default/zeitbogen

test: build build-sanitize
	ctest --preset default
	ctest --preset sanitize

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
