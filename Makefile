# The newcomer's entry: `make`, `make test`, `make demo`, `make install`.
PREFIX ?= /usr/local
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all test asan tsan memcheck demo screenshot install uninstall package bench fuzz lint clean

# The build type is RelWithDebInfo unless CMAKE_FLAGS chose another when the
# build folder was made; a later `make install BUILD=...` keeps that choice.
all:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# A build without its tests (no GoogleTest, or -DORB_TESTS=OFF) has nothing
# to run, and says so instead of passing.
test: all
	@if [ -f $(BUILD)/tests-off.txt ]; then \
	  echo "make test: no tests in $(BUILD): $$(cat $(BUILD)/tests-off.txt)" >&2; exit 1; fi
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

.PHONY: nodes-test
# Twenty rounds each of 2, 5 and 20 runs at once on one display folder, 100
# killed runs and a held one (tests/end_to_end/nodes_test.sh; one round of
# each is in make test).
nodes-test: all
	sh tests/end_to_end/nodes_test.sh $(CURDIR) $(abspath $(BUILD))/OrbStats 20

# The tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DORB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The tests of the scan split over threads once more, under ThreadSanitizer.
tsan:
	$(MAKE) all BUILD=build-tsan CMAKE_FLAGS="-DORB_TSAN=ON"
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -R 'SplitScan|Parallel|ALongLog'

# The end-to-end tests once more, with the program under valgrind's memcheck.
memcheck: export ORBSTATS_WRAPPER = valgrind -q --error-exitcode=99 --leak-check=full
memcheck: all
	$(BUILD)/orbstats_tests --gtest_filter='BbsDirectory.*:BbsDirectory/*:Install.*'
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -R '^EndToEnd[.]'

demo: all
	bash examples/demo.sh $(BUILD)/OrbStats $(BUILD)/demo

# The demo's ANSI bulletin as a picture for the README, drawn by ansilove in
# the IBM PC's 80x25 font; root gets ansilove installed when it is missing.
screenshot: demo
	@command -v ansilove >/dev/null || if [ "$$(id -u)" = 0 ]; then \
	  apt-get install -y ansilove || { apt-get update && apt-get install -y ansilove; }; \
	else \
	  echo "make screenshot needs ansilove: sudo apt-get install ansilove" >&2; exit 1; \
	fi
	ansilove -q -o doc/bulletin.png $(BUILD)/demo/bbs/display/MyStats.ans
	@echo "doc/bulletin.png: the ANSI bulletin of $(BUILD)/demo/bbs/display/MyStats.ans"

# DESTDIR, on the command line or in the environment, reaches CMake through
# the environment, which it puts in front of the prefix itself.
export DESTDIR
install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes the files that the last `make install` from $(BUILD) put in place.
uninstall:
	@test -f $(BUILD)/install_manifest.txt || \
	  { echo "make uninstall: no install_manifest.txt in $(BUILD): nothing installed from it" >&2; exit 1; }
	@# The list names the files without DESTDIR.
	@while IFS= read -r file || [ -n "$$file" ]; do \
	  case "$$file" in "$(DESTDIR)"/*) ;; *) file="$(DESTDIR)$$file" ;; esac; \
	  rm -fv "$$file"; \
	done < $(BUILD)/install_manifest.txt
	@rmdir "$(DESTDIR)$(PREFIX)/share/doc/orbstats" 2>/dev/null || true

# A Debian package, built in a folder of its own with Debian's hardening flags
# (dpkg-buildflags) and without the tests: build-package/orbstats_VERSION_amd64.deb.
# ARCH=arm64 or ARCH=armhf cross-builds it in build-package-ARCH, with the
# flags and the Depends (dpkg-shlibdeps) of that architecture.
NATIVE_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
ARCH ?= $(NATIVE_ARCH)
ifeq ($(ARCH),$(NATIVE_ARCH))
PACKAGE_BUILD ?= build-package
else
PACKAGE_BUILD ?= build-package-$(ARCH)
PACKAGE_CROSS = -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$(ARM_TRIPLE_$(ARCH)).cmake
package: export DEB_HOST_ARCH = $(ARCH)
endif
package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package:
	@test "$(ARCH)" = "$(NATIVE_ARCH)" -o -n "$(ARM_TRIPLE_$(ARCH))" || \
	  { echo "make package: ARCH is $(NATIVE_ARCH) (the default), arm64 or armhf" >&2; exit 2; }
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DORB_TESTS=OFF $(PACKAGE_CROSS) $(CMAKE_FLAGS) \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls $(PACKAGE_BUILD)/*.deb

# The A/B benchmark of bench/run.sh: this tree against BENCH_BASE, a git
# revision (default: the one before the per-buffer scan loop), or against
# ORBSTATS_BENCH_PROGRAM, a program built elsewhere; BENCH_SMOKE=1 runs it
# once on small logs. RUNS, BENCH_SIZE and BENCH_PROFILE_SIZE reach it too.
bench:
	bash bench/run.sh

fuzz:
	bash fuzz/run.sh $(or $(FUZZ_SECONDS),60)

# clang-tidy (the checks of .clang-tidy) over every translation unit of src/
# and tests/ in the POSIX build, then over the Windows-only ones
# (src/host/windows, tests/windows) in a mingw build, as clang sees them for
# the mingw target with mingw's headers and C++ library (gcc's own
# intrinsics headers are left to clang's); then clang-format over every
# tracked C++ file; any finding fails. The build folders are only configured,
# for their compile_commands.json. Without the mingw compiler the Windows
# files are skipped, and make lint says so.
LINT_BUILD ?= build-lint
LINT_WINDOWS_BUILD ?= build-lint-windows
RUN_CLANG_TIDY ?= run-clang-tidy-14
CLANG_FORMAT ?= clang-format
MINGW_CXX ?= x86_64-w64-mingw32-g++-posix
LINT_FILTER = grep -Ev '^(clang-tidy|[0-9]+ warnings? generated|Suppressed [0-9]+ warnings|Use -header-filter)'
lint:
	cmake -S . -B $(LINT_BUILD) -DORB_TESTS=ON >/dev/null
	$(RUN_CLANG_TIDY) -p $(LINT_BUILD) -j $(JOBS) -quiet '^$(CURDIR)/(src|tests)/' \
	  >$(LINT_BUILD)/clang-tidy.log 2>&1 || { \
	  sed 's/\x1b\[[0-9;]*m//g' $(LINT_BUILD)/clang-tidy.log | $(LINT_FILTER); \
	  echo "make lint: clang-tidy found the above" >&2; exit 1; }
	@if command -v $(MINGW_CXX) >/dev/null; then \
	  cmake -S . -B $(LINT_WINDOWS_BUILD) -DORB_TESTS=ON \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake >/dev/null && \
	  includes=$$(echo | $(MINGW_CXX) -E -x c++ - -v 2>&1 | \
	    sed -n '/^#include <...> search starts here/,/^End of search/p' | grep '^ ' | \
	    while read -r dir; do realpath "$$dir"; done | grep -Ev '/lib/gcc/.*/include(-fixed)?$$' | \
	    while read -r dir; do printf ' -extra-arg=-isystem%s' "$$dir"; done) && \
	  $(RUN_CLANG_TIDY) -p $(LINT_WINDOWS_BUILD) -j $(JOBS) -quiet \
	    -extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc++ -extra-arg=-nostdlibinc $$includes \
	    '^$(CURDIR)/(src/host/windows|tests/windows)/' >$(LINT_WINDOWS_BUILD)/clang-tidy.log 2>&1 || { \
	    sed 's/\x1b\[[0-9;]*m//g' $(LINT_WINDOWS_BUILD)/clang-tidy.log | $(LINT_FILTER); \
	    echo "make lint: clang-tidy found the above in the Windows code" >&2; exit 1; }; \
	else echo "make lint: no $(MINGW_CXX): the Windows code is left to clang-format" >&2; fi
	git ls-files '*.cpp' '*.h' | xargs $(CLANG_FORMAT) --dry-run --Werror
	@echo "make lint: clean"

clean:
	rm -rf build build-asan build-tsan build-release build-bench-base build-fuzz build-werror-gcc build-werror-clang build-portable \
	  build-package build-package-arm64 build-package-armhf build-lint build-lint-windows

# Windows: OrbStats.exe cross-built with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix), linked statically; its tests run under wine.
WINDOWS_BUILD ?= build-windows
WINDOWS_CMAKE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake

.PHONY: windows windows-test windows-zip clean-windows

windows:
	$(WINDOWS_CMAKE) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target OrbStats

# build-windows/ORBSTAT.ZIP: ORBSTATS.EXE with FILE_ID.DIZ, README.TXT and
# LICENSE.TXT, for a BBS's file area.
windows-zip:
	$(WINDOWS_CMAKE) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows-zip
	@ls $(WINDOWS_BUILD)/ORBSTAT.ZIP

# The end-to-end test also runs the POSIX build on the same BBS directories
# and on a generated log: the display files of both must be the same bytes.
windows-test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target OrbStats
	mkdir -p $(WINDOWS_BUILD)
	$(CXX) -std=c++20 -O2 -o $(WINDOWS_BUILD)/make_callers_log bench/make_callers_log.cpp
	$(WINDOWS_CMAKE) -DORB_COMPARE_WITH=$(abspath $(BUILD))/OrbStats \
	  -DORB_LOG_GENERATOR=$(abspath $(WINDOWS_BUILD))/make_callers_log $(CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	@if [ -f $(WINDOWS_BUILD)/tests-off.txt ]; then \
	  echo "make windows-test: no tests in $(WINDOWS_BUILD): $$(cat $(WINDOWS_BUILD)/tests-off.txt)" >&2; \
	  exit 1; fi
	# wine's prefix is in the build folder; its server is stopped even after a failure.
	status=0; ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) || status=$$?; \
	  WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine-prefix wineserver -k 2>/dev/null; \
	  WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine-prefix wineserver -w 2>/dev/null; exit $$status

clean: clean-windows
clean-windows:
	rm -rf $(WINDOWS_BUILD)

# ARM Linux (a Raspberry Pi): arm64 and armhf cross-built with Debian's
# g++-aarch64-linux-gnu and g++-arm-linux-gnueabihf; tests under qemu-user.
ARM_TRIPLE_arm64 = aarch64-linux-gnu
ARM_TRIPLE_armhf = arm-linux-gnueabihf
ARM_CMAKE = cmake -S . -B build-$* -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$(ARM_TRIPLE_$*).cmake

.PHONY: arm64 armhf arm64-test armhf-test clean-arm

arm64 armhf: %:
	$(ARM_CMAKE) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-$* -j $(JOBS) --target OrbStats

arm64-test armhf-test: %-test:
	$(ARM_CMAKE) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-$* -j $(JOBS)
	ctest --test-dir build-$* --output-on-failure -j $(JOBS)

clean: clean-arm
clean-arm:
	rm -rf build-arm64 build-armhf

# DOS: build-dos/ORBSTATS.EXE, a 16-bit small-model EXE for DOS 3.3 on a 386,
# built by gcc's -m16 from the same rules (src/host/dos/dos.mk); its tests run
# in one headless DOSBox session. Root gets the packages installed when they
# are missing; never the unversioned g++-multilib, which removes the ARM cross
# compilers.
DOS_PACKAGES = dosbox g++-12-multilib

.PHONY: dos dos-test dos-bench dos-packages clean-dos

dos-packages:
	@missing=""; for p in $(DOS_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get install -y --no-install-recommends $$missing || \
	      { apt-get update && apt-get install -y --no-install-recommends $$missing; }; \
	  else echo "make dos needs:$$missing (sudo apt-get install --no-install-recommends$$missing)" >&2; exit 1; fi; \
	fi

include src/host/dos/dos.mk

dos: dos-packages
	$(MAKE) --no-print-directory $(DOS_BUILD)/ORBSTATS.EXE
	@cat $(DOS_BUILD)/REPORT.TXT

# build-dos/ORBSTDOS.ZIP: the DOS twin of ORBSTAT.ZIP, packed as that one is
# (cmake -E tar), its texts from packaging/dos with CR LF line ends.
DOS_ZIP_FOLDER = $(DOS_BUILD)/dos-zip
DOS_VERSION = $(shell awk '/^project.OrbStats VERSION/ { print $$3 }' CMakeLists.txt)

.PHONY: dos-zip
dos-zip: dos
	rm -rf $(DOS_ZIP_FOLDER) $(DOS_BUILD)/ORBSTDOS.ZIP
	mkdir -p $(DOS_ZIP_FOLDER)
	cp $(DOS_BUILD)/ORBSTATS.EXE $(DOS_ZIP_FOLDER)/ORBSTATS.EXE
	@# The memory README.TXT names, from this build's figures: what it loads
	@# in rounded down, what it runs in with the environment's copy rounded up.
	set -- $$(sed -n 's/.*DOS memory \([0-9]*\) bytes to load.*, \([0-9]*\) with the arena$$/\1 \2/p' \
	  $(DOS_BUILD)/REPORT.TXT); \
	[ $$# = 2 ] || { echo "dos-zip: no memory figures in $(DOS_BUILD)/REPORT.TXT" >&2; exit 1; }; \
	load_kb=$$(($$1 / 1024)) run_kb=$$((($$2 + 512 + 1023) / 1024)); \
	grep -q "about $$run_kb KB of free" README.md && grep -q "the $$load_kb KB the program loads" README.md || \
	  { echo "dos-zip: README.md should name $$run_kb KB to run and $$load_kb KB to load" >&2; exit 1; }; \
	for text in FILE_ID.DIZ README.TXT; do \
	  sed -e 's/@PROJECT_VERSION@/$(DOS_VERSION)/g' -e "s/@DOS_LOAD_KB@/$$load_kb/g" \
	    -e "s/@DOS_RUN_KB@/$$run_kb/g" -e 's/$$/\r/' packaging/dos/$$text.in > $(DOS_ZIP_FOLDER)/$$text || exit 1; \
	done
	sed 's/$$/\r/' LICENSE > $(DOS_ZIP_FOLDER)/LICENSE.TXT
	cd $(DOS_ZIP_FOLDER) && cmake -E tar cf ../ORBSTDOS.ZIP --format=zip \
	  FILE_ID.DIZ ORBSTATS.EXE README.TXT LICENSE.TXT
	@ls $(DOS_BUILD)/ORBSTDOS.ZIP

# The cases of tests/dos/dos_test.sh in one headless DOSBox session, each
# beside the POSIX program's run on a copy of its folder; then those of
# tests/end_to_end/cases.txt, a DOSBox session for each run.
dos-test: dos
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target OrbStats
	$(MAKE) --no-print-directory $(DOS_TOOLS)
	$(CXX) -std=c++20 -O2 -o $(DOS_BUILD)/make_callers_log bench/make_callers_log.cpp
	@# A program whose arena is too small for a run, for the out-of-memory case.
	$(MAKE) --no-print-directory $(DOS_BUILD)/small-arena/ORBSTATS.EXE \
	  DOS_BUILD=$(DOS_BUILD)/small-arena DOS_ARENA_BYTES=4096
	@# A program that stops dead after a replacement's step N, for the cut cases.
	$(MAKE) --no-print-directory $(DOS_BUILD)/cut/ORBSTATS.EXE \
	  DOS_BUILD=$(DOS_BUILD)/cut DOS_EXTRA_FLAGS=-DORB_DOS_CUT_TEST
	@# The size report fails a build whose code is above its budget.
	@! sh $(DOS_HOST)/size_report.sh $(DOS_BUILD)/ORBSTATS.ELF 1000 $(DOS_BUILD)/over-budget.txt \
	  >/dev/null 2>&1 || { echo "dos-test: code above the budget passed the size report" >&2; exit 1; }
	@# ... and make does so on a built tree when given a smaller budget.
	@! $(MAKE) --no-print-directory $(DOS_BUILD)/ORBSTATS.EXE DOS_CODE_BUDGET=1000 >/dev/null 2>&1 || \
	  { echo "dos-test: a built tree passed a smaller budget" >&2; exit 1; }
	@$(MAKE) --no-print-directory $(DOS_BUILD)/ORBSTATS.EXE >/dev/null
	bash tests/dos/dos_test.sh $(DOS_BUILD)/ORBSTATS.EXE $(BUILD)/OrbStats $(DOS_BUILD)/test \
	  $(DOS_BUILD)/tools $(DOS_BUILD)/make_callers_log $(DOS_BUILD)/small-arena/ORBSTATS.EXE \
	  $(DOS_BUILD)/cut/ORBSTATS.EXE
	bash tests/dos/full_disk_test.sh $(DOS_BUILD)/ORBSTATS.EXE $(BUILD)/OrbStats $(DOS_BUILD)/full-disk
	bash tests/dos/run_cases.sh $(DOS_BUILD)/ORBSTATS.EXE $(DOS_BUILD)/cases

# The scan's speed on a 386: a 1 MB log in DOSBox at a fixed 3000 cycles
# (bench/dos_bench.sh), beside the POSIX build's time.
dos-bench: dos
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target OrbStats
	$(MAKE) --no-print-directory $(DOS_TOOLS)
	$(CXX) -std=c++20 -O2 -o $(DOS_BUILD)/make_callers_log bench/make_callers_log.cpp
	bash bench/dos_bench.sh $(DOS_BUILD)/ORBSTATS.EXE $(BUILD)/OrbStats $(DOS_BUILD)/make_callers_log \
	  $(DOS_BUILD)/tools/ticks.com $(DOS_BUILD)/bench

clean: clean-dos
clean-dos:
	rm -rf $(DOS_BUILD)
