# A thin layer over the CMake presets.
#   make run    install what is missing, build, start the program
#   make test   install what is missing, build, run every test
#               (optimised build, then the sanitizer build)
#   make windows       build build/windows/zeitbogen.exe (MinGW-w64)
#   make test-windows  its tests under Wine

.PHONY: run test deps build build-sanitize windows test-windows exhaustive bench fuzz clean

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

windows: deps
	cmake --preset windows >/dev/null
	cmake --build --preset windows

# The unit tests cross-built and run under Wine, then zeitbogen.exe under
# Wine driven from the Linux build (pseudo-terminal, redirected handles).
test-windows: windows build
	ctest --preset windows
	ctest --preset wine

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
