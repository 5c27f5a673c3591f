# The two set-up commands of the README, plus the benchmarks. Each installs what is missing first.
SHELL := /bin/bash
# Beast-heavy translation units need about 2 GB each: cap the parallel jobs by memory as well as by CPUs.
JOBS ?= $(shell scripts/build-jobs)
ARGS ?=

.PHONY: run test test-debug tidy test-asan test-tsan fuzz bench deps format-check

deps:
	@scripts/install-deps

run: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target dudovevo
	./build/release/src/app/dudovevo $(ARGS)

# From a fresh clone with a cold ccache, measured on 8 cores of a shared machine: 34 minutes (ci build
# 10, clang-tidy 6, asan build and suite 8, tsan 5, fuzz build and run 5); a warm ccache leaves mostly
# clang-tidy and the runs.
test: format-check test-debug tidy test-asan test-tsan fuzz

test-debug: deps
	cmake --preset ci >/dev/null
	cmake --build --preset ci -j $(JOBS)
	scripts/with-secret-service ctest --preset ci -j $(JOBS)

# clang-tidy with the checks of .clang-tidy over src/, on the ci build's compile commands, 8 jobs.
tidy: deps
	cmake --preset ci >/dev/null
	scripts/tidy build/ci 8

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	scripts/with-secret-service ctest --preset asan -j $(JOBS)

# The tests of the threaded code under ThreadSanitizer; the tsan test preset picks them by suite name,
# so only the test programs that hold them are built.
TSAN_TESTS := core_tests transport_tests feeds_tests venues_tests sessions_tests account_tests trading_tests pnl_tests \
              services_tests
test-tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TESTS)
	scripts/with-secret-service ctest --preset tsan -j $(JOBS)

# Every libFuzzer target (clang) side by side for FUZZ_SECONDS each, so about that long in all: the
# market parser, the venues' reply rules, the instrument list readers, the proxy URL reader, the
# Vornex cookie reader, and the stream readers against the JSON-tree readers they replace (Binance,
# Bybit and Vornex, the generic venues).
FUZZ_SECONDS ?= 120
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz build/fuzz $(FUZZ_SECONDS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

format-check: deps
	git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror
