# The two set-up commands of the README, plus the benchmarks. Each installs what is missing first.
SHELL := /bin/bash
# Beast-heavy translation units need about 2 GB each: cap the parallel jobs by memory as well as by CPUs.
JOBS ?= $(shell scripts/build-jobs)
ARGS ?=

.PHONY: run test test-debug test-asan fuzz bench deps format-check

deps:
	@scripts/install-deps

run: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target dudovevo
	./build/release/src/app/dudovevo $(ARGS)

test: format-check test-debug test-asan fuzz

test-debug: deps
	cmake --preset ci >/dev/null
	cmake --build --preset ci -j $(JOBS)
	scripts/with-secret-service ctest --preset ci -j $(JOBS)

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	scripts/with-secret-service ctest --preset asan -j $(JOBS)

# The market parser under libFuzzer (clang) for a bounded time; FUZZ_SECONDS changes how long.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz-market-parser build/fuzz/fuzz/market_parser_fuzz $(FUZZ_SECONDS)

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b; done

format-check: deps
	git ls-files '*.cpp' '*.hpp' | xargs clang-format --dry-run --Werror
