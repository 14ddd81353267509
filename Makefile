# The user's entry points. Each one installs what is missing first.
.PHONY: deps build run test bench test-asan fuzz format clean

FUZZ_SECONDS ?= 60

deps:
	@tools/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	./build/default/bin/Tarnwick

test: build
	ctest --preset default

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	@for b in build/bench/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	mkdir -p build/fuzz/corpus
	mkdir -p build/fuzz/corpus-radio
	./build/fuzz/bin/fuzz_request_open -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus tests/data/fuzz-seeds
	./build/fuzz/bin/fuzz_radio_reply -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus-radio tests/data/fuzz-seeds-radio

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
