# The newcomer's entry: `make`, `make test`, `make demo`, `make install`.
PREFIX ?= /usr/local
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all test asan tsan memcheck demo install bench fuzz clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DORB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The tests of the scan split over threads once more, under ThreadSanitizer.
tsan:
	$(MAKE) all BUILD=build-tsan CMAKE_FLAGS="-DORB_TSAN=ON"
	ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -R 'SplitScan|Parallel|ALongLog'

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
	rm -rf build build-asan build-tsan build-release build-fuzz build-werror-gcc build-werror-clang build-portable
