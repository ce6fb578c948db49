# make demo   builds the programs and runs them on the bundled sample data
# make test   builds and runs every test, normally and under ASan/UBSan
# make bench  builds and runs the benchmarks beside the peer libraries and tools
# make install PREFIX=/usr/local [DESTDIR=...] [SHARED=ON]
#             installs the programs (stripped), the toolkit (static, or shared
#             with SHARED=ON, for programs built on it), its headers, CMake
#             package, qvg.pc and the manual pages; after make web, the
#             toolkit for web pages too (CMake package QVGWeb)
# make deb    builds the Debian packages (libqvg1, libqvg-dev, qvg-tools) into
#             build-deb/ and checks them with lintian
# make windows cross-builds the programs and the toolkit for 64-bit Windows
#             into build-windows/qvg-windows.zip
# make web    builds the browser viewer and the examples' pages into build-web/
# make fuzz [FUZZ_SECONDS=60] [FUZZ_JOBS=3]
#             runs every fuzz target that long, so many at a time, in the sanitizer tree
# JOBS=n      compiles n files at once (all cores by default)
# BUILD=dir   the tree of make build and make install (build/)
# WERROR=ON   warnings as errors (make test builds every tree so)
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
SHARED ?= OFF
BUILD ?= build
WERROR ?= OFF
# Every option on every configure, so that none stays behind from an earlier run.
CONFIGURE := -DQVG_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DBUILD_SHARED_LIBS=$(SHARED) -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
BUILD_PACKAGES := cmake g++ make pkgconf libpng-dev libsdl2-dev scdoc libimagequant-dev libfreetype-dev zlib1g-dev libxmp-dev libadplug-dev
# The viewer page: Debian's emscripten, whose optimiser needs node-acorn; the
# game loop's page takes a console font.
WEB_PACKAGES := cmake make emscripten node-acorn console-setup-linux dpkg-dev
# The Debian packages: debhelper's CMake build and lintian.
DEB_PACKAGES := $(BUILD_PACKAGES) dpkg-dev debhelper fakeroot lintian
# The Windows build: Debian's MinGW-w64 and the tools that fetch and build
# the libraries' Debian sources; the game's font; the zip.
WINDOWS_PACKAGES := $(BUILD_PACKAGES) dpkg-dev gcc-mingw-w64-x86-64 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 console-setup-linux man-db bsdextrautils zip
TEST_PACKAGES := $(BUILD_PACKAGES) $(DEB_PACKAGES) $(WINDOWS_PACKAGES) wine64 $(WEB_PACKAGES) libgtest-dev clang libclang-rt-14-dev man-db groff-base xvfb xdotool openbox wmctrl x11-apps libx11-dev python3 python3-selenium python3-pil chromium chromium-driver fonts-terminus fonts-dejavu-core kbd sound-icons tecnoballz-data pulseaudio pulseaudio-utils adwaita-icon-theme debconf
BENCH_PACKAGES := $(BUILD_PACKAGES) $(WEB_PACKAGES) tecnoballz-data libbenchmark-dev liballegro4-dev xvfb xauth hyperfine binutils unzip zip tar time imagemagick python3 python3-selenium python3-pil chromium chromium-driver

FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 3

.PHONY: demo test bench build install web clean fuzz deb windows

build:
	@scripts/need-packages.sh $(BUILD_PACKAGES)
	cmake -S . -B $(BUILD) $(CONFIGURE) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

install:
	@scripts/need-packages.sh $(BUILD_PACKAGES)
	cmake -S . -B $(BUILD) $(CONFIGURE) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --strip
	if [ -f build-wasm/cmake_install.cmake ]; then DESTDIR=$(DESTDIR) cmake --install build-wasm --prefix $(PREFIX); fi

demo: build web
	@scripts/need-packages.sh sound-icons
	examples/demo.sh $(BUILD)

# The page (index.html, page.js, viewer.js, viewer.wasm) and the examples'
# pages (NAME.html, .js, .wasm, .data) land in build-web/; the emscripten build
# tree is build-wasm/. The music libraries for it are built once per version
# from Debian's source packages into ~/.cache/qvg-wasm-deps (scripts/wasm-deps.sh). The pages' data is made by the desktop programs in $(BUILD)/.
WEB_HOST_PROGRAMS := makesprites glyphmill HOARD qvg
web:
	@scripts/need-packages.sh $(BUILD_PACKAGES) $(WEB_PACKAGES)
	cmake -S . -B $(BUILD) $(CONFIGURE) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target $(WEB_HOST_PROGRAMS)
	deps=$$(scripts/wasm-deps.sh $(JOBS) | paste -sd ';') && \
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=MinSizeRel -DQVG_WEB_OUT=$(CURDIR)/build-web -DQVG_HOST_BIN=$(abspath $(BUILD))/bin "-DQVG_WASM_DEPS=$$deps" -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR) >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build build-wasm -j $(JOBS)

deb:
	@scripts/need-packages.sh $(DEB_PACKAGES)
	scripts/build-deb.sh . build-deb $(JOBS)

windows:
	@scripts/need-packages.sh $(WINDOWS_PACKAGES)
	@scripts/need-sources.sh
	cmake -S . -B $(BUILD) $(CONFIGURE) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target qvg HOARD
	scripts/build-windows.sh . build-windows $(BUILD)/bin $(JOBS)

test:
	@scripts/need-packages.sh $(TEST_PACKAGES)
	$(MAKE) --no-print-directory web WERROR=ON
	$(MAKE) --no-print-directory deb
	$(MAKE) --no-print-directory windows WERROR=ON
	cmake -S . -B build-test -DQVG_TESTS=ON -DQVG_WEB_PAGE=$(CURDIR)/build-web -DQVG_DEB_DIR=$(CURDIR)/build-deb \
	  -DQVG_WINDOWS_BIN=$(CURDIR)/build-windows/qvg-windows/bin -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
	cmake --build build-test -j $(JOBS)
	cmake -S . -B build-san -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQVG_SANITIZE=ON -DQVG_TESTS=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
	cmake --build build-san -j $(JOBS)
	QVG_DISPLAY=none ctest --test-dir build-test --output-on-failure -j $(JOBS)
	QVG_DISPLAY=none ctest --test-dir build-san --output-on-failure -j $(JOBS)

fuzz:
	@scripts/need-packages.sh $(BUILD_PACKAGES) clang libclang-rt-14-dev
	cmake -S . -B build-san -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQVG_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build build-san -j $(JOBS)
	scripts/fuzz.sh build-san/bin $(FUZZ_SECONDS) $(FUZZ_JOBS)

bench:
	@scripts/need-packages.sh $(BENCH_PACKAGES)
	$(MAKE) --no-print-directory web
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQVG_BENCH=ON -DQVG_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	bench/run.sh build-bench

clean:
	rm -rf build build-test build-san build-bench build-wasm build-web build-deb build-windows demo-out
