# The newcomer's entry: `make`, `make test`, `make demo`, `make install`.
PREFIX ?= /usr/local
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all test asan memcheck demo install bench fuzz clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DORB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The end-to-end tests once more, with the program under valgrind's memcheck.
memcheck: all
	ORBSTATS_WRAPPER="valgrind -q --error-exitcode=99 --leak-check=full" \
	  $(BUILD)/orbstats_tests --gtest_filter='BbsDirectory.*:Install.*'

demo: all
	bash examples/demo.sh $(BUILD)/OrbStats

install: all
	cmake --install $(BUILD) --prefix $(DESTDIR)$(PREFIX)

bench:
	bash bench/run.sh

fuzz:
	bash fuzz/run.sh $(or $(FUZZ_SECONDS),60)

clean:
	rm -rf build build-asan build-release build-fuzz build-werror-gcc build-werror-clang build-portable

# Windows: OrbStats.exe cross-built with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix), linked statically; its tests run under wine.
WINDOWS_BUILD ?= build-windows
WINDOWS_CMAKE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake

.PHONY: windows windows-test clean-windows

windows:
	$(WINDOWS_CMAKE) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target OrbStats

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
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j $(JOBS)

clean: clean-windows
clean-windows:
	rm -rf $(WINDOWS_BUILD)
