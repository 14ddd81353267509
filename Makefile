# The user's entry points. Each one installs what is missing first.
.PHONY: deps build run test test-usb package screenshot bench test-asan fuzz format clean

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

# The radio cases on a real Linux USB stack, each in a QEMU guest (tests/usb/). The first time, as
# root, installs QEMU and fetches the guest's kernel and udev; without root the cases are skipped.
test-usb: build
	@tests/usb/install-deps.sh
	@tests/usb/prepare-guest.sh build/default/usb/guest || [ "$$(id -u)" -ne 0 ]
	ctest --preset usb

# The Debian package of the default build: build/default/tarnwick_VERSION_ARCH.deb.
package: build
	cd build/default && cpack

# docs/screenshot.png and docs/watch-window.png: the main dialog and the window that reads radios
# as they are connected, rendered off screen.
screenshot: deps
	cmake --preset default
	cmake --build --preset default --target tarnwick-screenshot
	./build/default/bin/tarnwick-screenshot docs/screenshot.png docs/watch-window.png

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	@for b in build/bench/bin/bench_*; do echo "== $$b"; $$b || exit 1; done
	@echo "== start-up"; xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bin/startup-bench
	@echo "== tarnwick-request"; bench/request-tool.sh build/bench/bin/tarnwick-request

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
	mkdir -p build/fuzz/corpus-list
	./build/fuzz/bin/fuzz_serial_list -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus-list

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
