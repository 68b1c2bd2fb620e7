# A thin layer over the CMake presets. The builds install nothing:
# ./tools/install-deps (or `make deps`) does, before the first build (with
# --test for the tests); only `make deb` brings the packaging tools it needs
# itself.
#   make run    build the program alone (no tests, no benchmarks), start it
#   make test   build, run every test (optimised build, then the sanitizer
#               build)
#   make test-clang, make test-i686   the same code built with clang, and for
#               32-bit x86 (the console run time and its unit tests)
#   make windows  build/windows/zeitbogen.exe (MinGW-w64 cross build)
#   make test-windows  its tests under Wine
#   make web    build/web/index.html: the program in a browser, one file
#               (open it, or put the folder on any static host)
#   make test-web  its tests: the unit tests under Node, the same results
#               as the native build, the page in headless Chromium
#   make release  the program as one fully static file
#   make deb    the Debian package, ./zeitbogen_<version>_<arch>.deb

.PHONY: run test test-clang test-i686 windows test-windows web test-web bench-web deps build build-program build-sanitize release exhaustive exhaustive-sample bench fuzz deb clean

run: build-program
	./build/program/zeitbogen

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

# What `make run` needs: only what tools/install-deps installs without options.
build-program:
	cmake --preset program >/dev/null
	cmake --build --preset program

build-sanitize:
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize

windows:
	cmake --preset windows >/dev/null
	cmake --build --preset windows

# The unit tests cross-built and run under Wine, then zeitbogen.exe under
# Wine driven from the Linux build (pseudo-terminal, redirected handles).
test-windows: windows build
	ctest --preset windows
	ctest --preset wine

web:
	cmake --preset web >/dev/null
	cmake --build --preset web

# The browser tests' one npm package (playwright-core, as package-lock.json
# pins it; it drives the system's Chromium and downloads no browser).
tests/web/node_modules/.package-lock.json: tests/web/package.json tests/web/package-lock.json
	cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund

# The native build gives what the page is compared with.
test-web: web build tests/web/node_modules/.package-lock.json
	ctest --preset web

# The page's figures (bench/web.mjs): size, first frame, key to frame,
# WebAssembly against native.
bench-web: test-web
	node bench/web.mjs

# One fully static file (build/release/zeitbogen): no dynamic loader at start.
release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release

# The checks over every bit pattern (minutes, many threads).
exhaustive: build
	ctest --preset exhaustive

# A sample of them on two threads, for CI (seconds): every 64th float
# pattern for number output, a sixteenth of the carry checks, two million
# typed lines and numbers for number entry.
exhaustive-sample: build
	./build/default/tests/format_single_all_patterns 2 64
	./build/default/tests/carry_equivalence_all 2 16
	./build/default/tests/number_entry_differential 2000000

bench: build
	./bench/run

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

# dpkg-buildpackage leaves its results beside the source tree: they are
# brought here, where `sudo apt install ./zeitbogen_*.deb` finds them.
deb:
	./tools/install-deps --package
	dpkg-buildpackage -us -uc -b -Jauto
	@set -e; version=$$(dpkg-parsechangelog -SVersion); arch=$$(dpkg-architecture -qDEB_HOST_ARCH); \
	for f in zeitbogen_$${version}_$${arch}.deb zeitbogen-dbgsym_$${version}_$${arch}.deb \
	         zeitbogen_$${version}_$${arch}.buildinfo zeitbogen_$${version}_$${arch}.changes; do \
	  if [ -e "../$$f" ]; then mv -f "../$$f" .; fi; \
	done; \
	echo "make deb: ./zeitbogen_$${version}_$${arch}.deb"

clean:
	rm -rf build
