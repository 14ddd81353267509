# The user's entry points. Each one installs what is missing first.
.PHONY: deps build run test test-usb package screenshot bench previous-release test-asan fuzz format clean \
	windows-deps windows-qt windows test-windows bench-windows

FUZZ_SECONDS ?= 60
# The release the start-up benchmark compares with, once make previous-release has built it.
PREVIOUS_RELEASE ?= c5be33c
PREVIOUS_BUILD := build/previous-release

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
# Where QEMU cannot be installed, each case is skipped and says why; a guest that root fails to
# make is an error.
test-usb: build
	@tests/usb/install-deps.sh || echo "test-usb: QEMU could not be installed: the USB cases are skipped"
	@if command -v qemu-system-x86_64 >/dev/null; then \
		tests/usb/prepare-guest.sh build/default/usb/guest || [ "$$(id -u)" -ne 0 ]; fi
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
	@echo "== start-up"; xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bin/startup-bench \
		$(if $(wildcard $(PREVIOUS_BUILD)/build/bin/Tarnwick),--previous $(PREVIOUS_BUILD)/build/bin/Tarnwick)
	@echo "== tarnwick-request"; bench/request-tool.sh build/bench/bin/tarnwick-request

# The previous release's program, optimised as make bench builds this one, from a git worktree of
# it in build/: the start-up benchmark runs it beside this one.
previous-release: deps
	test -d $(PREVIOUS_BUILD)/source || git worktree add --detach $(PREVIOUS_BUILD)/source $(PREVIOUS_RELEASE)
	git -C $(PREVIOUS_BUILD)/source checkout --quiet --detach $(PREVIOUS_RELEASE)
	cmake -S $(PREVIOUS_BUILD)/source -B $(PREVIOUS_BUILD)/build -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DTARNWICK_TESTS=OFF
	cmake --build $(PREVIOUS_BUILD)/build --target tarnwick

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
	git worktree prune

# Windows x64, cross-built on Debian with MinGW-w64 against a Qt built once from Debian's qt6-base
# source into a cache outside the checkout (git clean and make clean keep it). The first run
# installs the cross compiler, Wine and the installer tools (as root); nothing of it is part of
# make build or make test.
TARNWICK_WINDOWS_QT_DIR ?= /var/cache/tarnwick/windows/qt-6.4.2
export TARNWICK_WINDOWS_QT_DIR

windows-deps:
	@tools/windows/install-deps.sh

windows-qt: windows-deps
	tools/windows/build-qt.sh $(TARNWICK_WINDOWS_QT_DIR)

# Ends with the portable zip and the installer in build/windows/dist/: signed where
# TARNWICK_SIGN_PKCS12 (or TARNWICK_SIGN_CERT and TARNWICK_SIGN_KEY) names a certificate
# (tools/windows/sign.sh).
windows: windows-qt
	cmake --preset windows
	cmake --build --preset windows
	cmake --build --preset windows --target tarnwick_windows_dist

# The tests cross-built, each under Wine on Qt's offscreen platform, and the installer installed,
# used and removed under Wine (tests/windows/installer-test.sh).
test-windows: windows
	ctest --preset windows

# Start-up under Wine and Xvfb: Tarnwick against a Qt dialog of its shape, in alternating runs.
bench-windows: windows
	cmake --preset windows -DTARNWICK_BENCH=ON
	cmake --build --preset windows --target shaped-dialog
	xvfb-run -a bench/startup/wine-startup.sh build/windows/bin/Tarnwick.exe \
		build/windows/bin/shaped-dialog.exe
