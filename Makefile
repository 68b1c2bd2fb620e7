# A thin layer over the CMake presets.
#   make run    install what is missing, build, start the program
#   make test   install what is missing, build, run every test
#               (optimised build, then the sanitizer build)
#   make release  the program as one fully static file

.PHONY: run test deps build build-sanitize release exhaustive bench fuzz clean

run: build
	./build/default/zeitbogen

test: build build-sanitize
	ctest --preset default
	ctest --preset sanitize

deps:
	./tools/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default

build-sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize

# One fully static file (build/release/zeitbogen): no dynamic loader at start.
release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

# The checks over every bit pattern (minutes, many threads).
exhaustive: build
	ctest --preset exhaustive

bench: build
	./bench/run

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

clean:
	rm -rf build
