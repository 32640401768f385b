# The two commands of the README: `make run` and `make test`; `make windows` for the
# cross-built Windows programs.
BUILD      ?= build
TEST_BUILD ?= build-test
WIN_BUILD  ?= build-mingw
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all deps run test fuzz windows bench format clean

all: run

deps:
	@sh scripts/setup-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_BUILD_TESTS=OFF

# Builds the program and starts it on a fresh copy of the sample vehicle, so that
# saving never changes examples/.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)
	rm -rf $(BUILD)/sample && mkdir -p $(BUILD)/sample && cp examples/sample/* $(BUILD)/sample/
	@if [ -x $(BUILD)/src/app/dravik ]; then \
	  $(BUILD)/src/app/dravik $(BUILD)/sample/Dravik_Sample.eng; \
	else \
	  $(BUILD)/src/cli/dravik-cli check $(BUILD)/sample/Dravik_Sample.eng; \
	fi

# Builds everything with warnings as errors and the sanitizers, then runs every test.
test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DDRAVIK_WERROR=ON -DDRAVIK_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=disabled: \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Builds the libFuzzer targets with clang (in build-fuzz) and runs each for
# FUZZ_SECONDS seconds; fails on any finding.
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) sh scripts/fuzz-smoke.sh

# Cross-builds Dravik for 64-bit Windows with MinGW-w64 against a static Qt of its own
# (scripts/qt-mingw.sh builds it once into a cache outside the clone), then runs every
# test under Wine: the core's and the widgets', dravik-cli.exe against the Linux build,
# and the zip's Dravik.exe in a real window on Xvfb. Leaves dist/Dravik-<version>-windows-x64.zip.
WIN_DIST   ?= build-mingw-release
QT_JOBS    ?= $(JOBS)
WIN_CLI = $(if $(wildcard src/cli/CMakeLists.txt),ON,OFF)
WIN_VERSION = $(shell sed -n 's/^project.Dravik VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
WIN_ZIP = dist/Dravik-$(WIN_VERSION)-windows-x64.zip
# The Qt cache's toolchain file, chained to the project's own. The zip's programs are
# optimized; with that, GCC 12 reports std::string copies as overlapping where they cannot
# (its bug 105329, -Wrestrict), so that warning is off in the release build alone.
WIN_CMAKE = -G Ninja -DCMAKE_TOOLCHAIN_FILE=$$qt/lib/cmake/Qt6/qt.toolchain.cmake \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake -DDRAVIK_WERROR=ON \
  -DDRAVIK_BUILD_CLI=$(WIN_CLI)
windows:
	@sh scripts/setup-deps.sh --extra g++-mingw-w64-x86-64-posix wine wine64 googletest libz-mingw-w64-dev
	sh scripts/qt-mingw.sh $(QT_JOBS)
	qt=$$(sh scripts/qt-mingw.sh --prefix) && \
	  cmake -S . -B $(WIN_BUILD) $(WIN_CMAKE) -DCMAKE_BUILD_TYPE=Debug && \
	  cmake -S . -B $(WIN_DIST) $(WIN_CMAKE) -DCMAKE_BUILD_TYPE=Release -DDRAVIK_BUILD_TESTS=OFF \
	    -DCMAKE_CXX_FLAGS=-Wno-restrict
	cmake --build $(WIN_BUILD) -j $(JOBS)
	cmake --build $(WIN_DIST) -j $(JOBS)
	sh scripts/windows-zip.sh $(WIN_DIST) "$$(sh scripts/qt-mingw.sh --prefix)" dist
	sh scripts/windows-check.sh $(WIN_BUILD) $(JOBS) $(WIN_ZIP)

# The benchmarks (never part of `make test`): the core's hot paths, dravik-cli over a
# synthetic tree of BENCH_N vehicles against cat and grep, memory, and one growing file.
BENCH_N    ?= 10000
BENCH_RUNS ?= 5
bench:
	@sh scripts/setup-deps.sh
	sh scripts/bench-tree.sh $(BENCH_N) $(BENCH_RUNS)

format:
	find src tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(WIN_BUILD) $(WIN_DIST) build-bench dist
