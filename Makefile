# A thin layer over the CMake presets. The builds install no packages:
# ./tools/install-deps (or `make deps`) does, before the first build (with
# --test for the tests, --package for make deb); make release and make deb
# say which of its options is missing.
#   make run    build the program alone (no tests, no benchmarks), start it
#   make test   build, run every test (optimised build, then the sanitizer
#               build); it builds only what it runs: the Wine tests, the
#               benchmarks and the checks over every bit pattern are built
#               by the targets that run them
#   make test-clang, make test-i686   the same code built with clang, and for
#               32-bit x86 (the console run time and its unit tests)
#   make windows  build/windows/zeitbogen.exe (MinGW-w64 cross build)
#   make test-windows  its tests under Wine
#   make web    build/web/index.html: the program in a browser, one file
#               (open it, or put the folder on any static host)
#   make test-web  its tests: the unit tests under Node, the same results
#               as the native build, the page in headless Chromium
#   make release  the program as one fully static file
#   make fuzz-run  each fuzz target for a minute (make fuzz builds them)
#   make deb    the Debian package, ./zeitbogen_<version>_<arch>.deb
#   make install, make uninstall   the program (stripped) and its manual
#               under PREFIX (/usr/local), below DESTDIR when that is set

.PHONY: run test test-clang test-i686 windows test-windows web test-web bench-web deps build build-program build-sanitize build-wine-tests build-exhaustive build-bench build-page-references release exhaustive exhaustive-sample bench fuzz fuzz-run deb install uninstall clean

# Tests run side by side, one per core this make may use (nproc counts
# those: under taskset, only the ones it allows).
TEST_JOBS ?= $(shell nproc)

run: build-program
	./build/program/zeitbogen

test: build build-sanitize
	ctest --preset default -j$(TEST_JOBS)
	ctest --preset sanitize -j$(TEST_JOBS)

test-clang:
	cmake --preset clang >/dev/null
	cmake --build --preset clang
	ctest --preset clang -j$(TEST_JOBS)

test-i686:
	cmake --preset i686 >/dev/null
	cmake --build --preset i686
	ctest --preset i686 -j$(TEST_JOBS)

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

# What the default build leaves out, each for the target that runs it.
build-wine-tests:
	cmake --preset default >/dev/null
	cmake --build --preset wine

build-exhaustive:
	cmake --preset default >/dev/null
	cmake --build --preset exhaustive

build-bench:
	cmake --preset default >/dev/null
	cmake --build --preset bench

build-page-references:
	cmake --preset default >/dev/null
	cmake --build --preset page-references

windows:
	cmake --preset windows >/dev/null
	cmake --build --preset windows

# The unit tests cross-built and run under Wine, then zeitbogen.exe under
# Wine driven from the Linux build (pseudo-terminal, redirected handles).
test-windows: windows build build-wine-tests
	ctest --preset windows
	ctest --preset wine

web:
	cmake --preset web >/dev/null
	cmake --build --preset web

# The native build gives what the page is compared with.
test-web: web build-page-references
	ctest --preset web -j$(TEST_JOBS)

# The page's figures (bench/web.py): size, first frame, key to frame,
# WebAssembly against native.
bench-web: test-web build-bench
	/usr/bin/python3 -B bench/web.py

# One fully static file (build/release/zeitbogen): no dynamic loader at start.
release:
	./tools/install-deps --check
	cmake --preset release >/dev/null
	cmake --build --preset release

# The checks over every bit pattern (minutes, many threads).
exhaustive: build-exhaustive
	ctest --preset exhaustive

# A sample of them on two threads, for CI (seconds): every 64th float
# pattern for number output, a sixteenth of the carry checks, two million
# typed lines and numbers for number entry.
exhaustive-sample: build-exhaustive
	./build/default/tests/format_single_all_patterns 2 64
	./build/default/tests/carry_equivalence_all 2 16
	./build/default/tests/number_entry_differential 2000000

bench: build-bench
	./bench/run

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz

# Each fuzz target for a minute, from its committed corpus (CI); a finding
# ends it with the input that caused it.
FUZZ_SECONDS ?= 60
fuzz-run: fuzz
	@set -e; for target in keyboard_fuzz number_line_fuzz; do \
	  work=$$(mktemp -d); \
	  seeds=tests/fuzz/$${target%_fuzz}_corpus; [ -d "$$seeds" ] || seeds=; \
	  ./build/fuzz/tests/$$target -max_total_time=$(FUZZ_SECONDS) -max_len=2048 \
	    -dict=tests/fuzz/$$target.dict -artifact_prefix=$$work/ -print_final_stats=1 \
	    $$work $$seeds 2>$$work/log || { tail -40 $$work/log; exit 1; }; \
	  grep -E "stat::number_of_executed_units" $$work/log | sed "s/^/$$target: /"; \
	  rm -rf $$work; \
	done

# dpkg-buildpackage leaves its results beside the source tree: they are
# brought here, where `apt install ./zeitbogen_*.deb` finds them. As many
# jobs as processors, unless DEB_BUILD_OPTIONS says parallel=N (-J would
# override it).
deb:
	./tools/install-deps --check --package
	dpkg-buildpackage -us -uc -b $(if $(filter parallel=%,$(DEB_BUILD_OPTIONS)),,-Jauto)
	@set -e; version=$$(dpkg-parsechangelog -SVersion); arch=$$(dpkg-architecture -qDEB_HOST_ARCH); \
	for f in zeitbogen_$${version}_$${arch}.deb zeitbogen-dbgsym_$${version}_$${arch}.deb \
	         zeitbogen_$${version}_$${arch}.buildinfo zeitbogen_$${version}_$${arch}.changes; do \
	  if [ -e "../$$f" ]; then mv -f "../$$f" .; fi; \
	done; \
	echo "make deb: ./zeitbogen_$${version}_$${arch}.deb"

# Installation as the GNU coding standards have it: PREFIX, DESTDIR, and
# make uninstall removes exactly the two files make install put there (the
# directories stay: they may hold other programs' files). ZEITBOGEN names
# another build's program to install instead (the install test does so).
PREFIX = /usr/local
bindir = $(PREFIX)/bin
man1dir = $(PREFIX)/share/man/man1
INSTALL = install
ZEITBOGEN = build/program/zeitbogen

build/program/zeitbogen: build-program

install: $(ZEITBOGEN)
	$(INSTALL) -d "$(DESTDIR)$(bindir)" "$(DESTDIR)$(man1dir)"
	$(INSTALL) -s -m 755 "$(ZEITBOGEN)" "$(DESTDIR)$(bindir)/zeitbogen"
	$(INSTALL) -m 644 doc/zeitbogen.1 "$(DESTDIR)$(man1dir)/zeitbogen.1"

uninstall:
	rm -f "$(DESTDIR)$(bindir)/zeitbogen" "$(DESTDIR)$(man1dir)/zeitbogen.1"

clean:
	rm -rf build
