# Thin wrapper over CMake.
BUILD ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
WINDOWS32_BUILD ?= build-windows32
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FUZZ_BUILD ?= build-fuzz
INSTALL_BUILD ?= build-install
PORTABLE_BUILD ?= build-portable
PORTABLE_POSIX_BUILD ?= build-portable-posix
FUZZ_SECONDS ?= 60
# Empty: every target fuzz/CMakeLists.txt lists.
FUZZ_TARGETS ?=
DEMO_LOG ?= SYSOP1.LOG
PREFIX ?= /usr/local
DESTDIR ?=
# Warnings are errors in the builds the tests run in (test, test-portable,
# asan, fuzz, test-windows) and so in CI; never in a plain build or install.
DEV_FLAGS = -DVORNEL_WERROR=ON

.PHONY: all build dev-build test test-portable test-portable-posix asan fuzz demo picture bench bench-history bench-year install clean windows test-windows windows32 test-windows32 dist

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The build the tests run in: the same folder, warnings made errors.
dev-build:
	cmake -S . -B $(BUILD) $(DEV_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Without GoogleTest the build has no tests: make test says what to install
# (CMake was asked once more by dev-build, as it may have been installed since).
test: dev-build
	@grep -q '^VORNEL_TESTS_BUILT:INTERNAL=ON' $(BUILD)/CMakeCache.txt || { \
	  echo "make test needs GoogleTest, which CMake did not find: install it (Debian: apt-get install libgtest-dev) and run make test again" >&2; \
	  exit 1; }
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests with the log scanned by portable code only, as on a processor
# without the vector instructions the default build chooses at start-up.
test-portable:
	cmake -S . -B $(PORTABLE_BUILD) -DVORNEL_PORTABLE_SCAN=ON $(DEV_FLAGS)
	cmake --build $(PORTABLE_BUILD) -j $(JOBS)
	cd $(PORTABLE_BUILD) && ctest --output-on-failure -j $(JOBS)

# The tests with the POSIX host built from POSIX alone (none of Linux's
# renameat2, O_TMPFILE, statfs, getrandom or /proc), as on other POSIX
# systems: the ways Linux takes on file systems without them.
test-portable-posix:
	cmake -S . -B $(PORTABLE_POSIX_BUILD) -DVORNEL_PORTABLE_POSIX=ON $(DEV_FLAGS)
	cmake --build $(PORTABLE_POSIX_BUILD) -j $(JOBS)
	cd $(PORTABLE_POSIX_BUILD) && ctest --output-on-failure -j $(JOBS)

asan:
	cmake -S . -B $(ASAN_BUILD) -DVORNEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(DEV_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS from its seeds in fuzz/corpus/.
fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DVORNEL_FUZZ=ON -DVORNEL_TESTS=OFF $(DEV_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# DEMO_LOG=SYSOP140.LOG shows a Renegade 1.40 day instead. The demo, the
# pictures and the benchmarks run in the tests' build, with its flags, so
# that make test after them rebuilds nothing (DEV_FLAGS= builds them with
# warnings as warnings). A newer compiler's warning never stops the demo of
# someone trying the program: that build is made again with warnings as
# warnings.
demo:
	@$(MAKE) --no-print-directory dev-build || { \
	  echo "make demo: the build with warnings as errors failed; building again with warnings as warnings" >&2; \
	  cmake -S . -B $(BUILD) -DVORNEL_WERROR=OFF $(CMAKE_FLAGS) && cmake --build $(BUILD) -j $(JOBS); }
	sh examples/demo.sh $(BUILD)/vornel $(DEMO_LOG) $(BUILD)/demo

# The demo's .ANS bulletins, the day's, the week's and the year's, as ansilove draws
# them (Debian: ansilove), for the README: always from GRAVU2.ANS (and
# GRAVH1.ANS), alone in their folder, so the same pictures.
PICTURE ?= doc/demo-ans.png
HISTORY_PICTURE ?= doc/history-ans.png
YEAR_PICTURE ?= doc/year-ans.png
picture: dev-build
	sh examples/demo.sh $(BUILD)/vornel $(DEMO_LOG) $(BUILD)/picture 2 >/dev/null
	ansilove -q -o $(PICTURE) $(BUILD)/picture/BULLETIN.ANS
	ansilove -q -o $(HISTORY_PICTURE) $(BUILD)/picture/WEEK.ANS
	ansilove -q -o $(YEAR_PICTURE) $(BUILD)/picture/YEAR.ANS

# The whole program timed on generated logs of 10 MB to 1 GB, with and without
# colour codes, against wc -l, an awk script of the same counts and dd, with
# peak memory.
# The AVX2-only, the SSE2-only and the portable scan are timed in the same rounds.
AVX2_BENCH_BUILD ?= build-bench-avx2
SSE2_BENCH_BUILD ?= build-bench-sse2
PORTABLE_BENCH_BUILD ?= build-bench-portable
$(AVX2_BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(AVX2_BENCH_BUILD) -DVORNEL_AVX2_SCAN=ON -DVORNEL_TESTS=OFF
$(SSE2_BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(SSE2_BENCH_BUILD) -DVORNEL_SSE2_SCAN=ON -DVORNEL_TESTS=OFF
$(PORTABLE_BENCH_BUILD)/CMakeCache.txt:
	cmake -S . -B $(PORTABLE_BENCH_BUILD) -DVORNEL_PORTABLE_SCAN=ON -DVORNEL_TESTS=OFF

bench: dev-build $(AVX2_BENCH_BUILD)/CMakeCache.txt $(SSE2_BENCH_BUILD)/CMakeCache.txt $(PORTABLE_BENCH_BUILD)/CMakeCache.txt
	cmake --build $(AVX2_BENCH_BUILD) -j $(JOBS) --target vornel
	cmake --build $(SSE2_BENCH_BUILD) -j $(JOBS) --target vornel
	cmake --build $(PORTABLE_BENCH_BUILD) -j $(JOBS) --target vornel
	PATHS="AVX2=$(CURDIR)/$(AVX2_BENCH_BUILD)/vornel SSE2=$(CURDIR)/$(SSE2_BENCH_BUILD)/vornel portable=$(CURDIR)/$(PORTABLE_BENCH_BUILD)/vornel" \
	  sh bench/run.sh $(BUILD)

# The history run over a month of 100 KB logs against the 31 day runs it
# stands for.
bench-history: dev-build
	sh bench/history.sh $(BUILD)

# The year run over ten years of HISTORY.DAT against one day run on 100 KB.
bench-year: dev-build
	sh bench/year.sh $(BUILD)

# The binary, the man page and the board kit's files, under
# $(DESTDIR)$(PREFIX). A release build of its own without the tests, so that
# installing needs only the compiler and CMake, installed stripped. PREFIX
# is configured, not only given to the install, as the help and the manual
# name the installed program in their crontab lines.
install:
	cmake -S . -B $(INSTALL_BUILD) -DVORNEL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
	cmake --build $(INSTALL_BUILD) -j $(JOBS) --target vornel
	DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD) --strip

$(WINDOWS_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake

# vornel.exe for Windows, cross-built with MinGW-w64, static and stripped.
windows: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target vornel

# The unit tests of every layer as Windows programs and the end-to-end
# tests against vornel.exe, all under wine.
test-windows: dev-build
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake $(DEV_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	bash tests/wine/run.sh $(BUILD) $(WINDOWS_BUILD) $(JOBS)

$(WINDOWS32_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS32_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake

# The 32-bit vornel.exe (i686), the one the ZIP ships, and the same tests
# as test-windows against it.
windows32: $(WINDOWS32_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS32_BUILD) -j $(JOBS) --target vornel

test-windows32: dev-build
	cmake -S . -B $(WINDOWS32_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake $(DEV_FLAGS)
	cmake --build $(WINDOWS32_BUILD) -j $(JOBS)
	bash tests/wine/run.sh $(BUILD) $(WINDOWS32_BUILD) $(JOBS)

# The release files in dist/: vornel_<version>-1_<arch>.deb built with
# debhelper, VORNEL<ver>.ZIP for Windows and vornel-<version>.tar.gz, all
# from the one source tree, working in build-dist/.
dist:
	sh packaging/dist.sh $(JOBS)

clean:
	rm -rf $(BUILD) $(PORTABLE_BUILD) $(SSE2_BENCH_BUILD) $(PORTABLE_BENCH_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD) $(WINDOWS32_BUILD) $(INSTALL_BUILD) build-dist dist
