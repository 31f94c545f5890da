# The two commands a person uses: `make run` and `make test`. `make bench` runs the benchmarks.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
DEBUG_DIR := build/debug
RELEASE_DIR := build/release
TSAN_DIR := build/tsan
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 10
TEST_TIMEOUT ?= 120

# Let ccache hit across clones in other folders.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

FORMAT_FILES = $(shell git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'fuzz/*.cpp' 2>/dev/null | while read f; do [ -f "$$f" ] && echo "$$f"; done)

.PHONY: run test release-check tsan bench fuzz setup build-debug configure-release build-release build-program format format-check clean

setup:
	@scripts/setup.sh

build-debug: setup
	cmake -S . -B $(DEBUG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMO_SANITIZE=ON -DVELMO_WERROR=ON >/dev/null
	cmake --build $(DEBUG_DIR) -j $(JOBS)

# Warning-free like the Debug build; one setting for every Release target, so that `make run`
# after `make test` finds the program built.
RELEASE_WERROR ?= ON
configure-release: setup
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMO_WERROR=$(RELEASE_WERROR) >/dev/null

# What the Release build is for: the program and the benchmarks. The tests run in the Debug build.
build-release: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target velmo benchmarks

# The program alone: `make run` has no use for the benchmarks.
build-program: configure-release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target velmo

format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES)

format:
	@clang-format -i $(FORMAT_FILES)

# The fuzzers run first so that ctest's summary closes the output.
# The Release build is checked warning-free too: the program `make run` builds and the benchmarks
# `make bench` builds, not the tests a second time.
release-check: build-release

test: build-debug release-check format-check fuzz
	ctest --test-dir $(DEBUG_DIR) --output-on-failure --no-tests=error --timeout $(TEST_TIMEOUT) -j $(JOBS)

# Every test under ThreadSanitizer: run it before landing work that touches threads.
# Reports from inside the uninstrumented system libraries are suppressed by library name. No
# pause at exit: the whole-program tests time how fast the program ends.
tsan: setup
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMO_TSAN=ON -DVELMO_WERROR=ON >/dev/null
	cmake --build $(TSAN_DIR) --target velmo_all_tests -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 atexit_sleep_ms=0 suppressions=$(CURDIR)/tests/tsan_suppressions.txt" \
	  ctest --test-dir $(TSAN_DIR) --output-on-failure --no-tests=error --timeout $$(( $(TEST_TIMEOUT) * 3 )) -j $(JOBS)

# Each fuzzer runs a few seconds from its seed corpus; new inputs go to a scratch folder.
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMO_SANITIZE=ON -DVELMO_FUZZ=ON -DVELMO_WERROR=ON >/dev/null
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)
	@set -eo pipefail; for f in $(FUZZ_DIR)/fuzz/*_fuzz; do \
	  name=$$(basename $$f _fuzz); mkdir -p $(FUZZ_DIR)/corpus/$$name; \
	  echo "== fuzz $$name ($(FUZZ_SECONDS) s)"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -print_final_stats=0 $(FUZZ_DIR)/corpus/$$name fuzz/corpus/$$name 2>&1 | tail -n 2; \
	done

run: build-program
	@scripts/run.sh $(RELEASE_DIR)/velmo

bench: build-release
	@set -e; for b in $(RELEASE_DIR)/bench/*_bench; do echo "== $$(basename $$b)"; $$b --benchmark_counters_tabular=true; done

clean:
	rm -rf build
