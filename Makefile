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

# Cross-builds the core libraries, their tests and dravik-cli.exe for 64-bit Windows with
# MinGW-w64, then runs the tests and dravik-cli.exe on the sample vehicle under Wine.
WIN_CLI = $(if $(wildcard src/cli/CMakeLists.txt),ON,OFF)
windows:
	@sh scripts/setup-deps.sh --extra g++-mingw-w64-x86-64-posix wine wine64 googletest libz-mingw-w64-dev
	cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Debug -DDRAVIK_WERROR=ON -DDRAVIK_BUILD_UI=OFF -DDRAVIK_BUILD_CLI=$(WIN_CLI)
	cmake --build $(WIN_BUILD) -j $(JOBS)
	sh scripts/windows-check.sh $(WIN_BUILD) $(JOBS)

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
	rm -rf $(BUILD) $(TEST_BUILD) $(WIN_BUILD) build-bench
