# ORBSTATS.EXE: the rules of src/ and the DOS host, compiled by gcc as 16-bit
# code for a 386 (-m16), linked by orbstats.ld and given an MZ header by
# write_exe.sh. Included by the Makefile; DOS_BUILD is the build folder.
DOS_BUILD ?= build-dos
DOS_HOST = src/host/dos
DOS_CXX ?= g++
DOS_ARENA_BYTES ?= 24576
# The most bytes of code, so that room stays for what comes next; one 64 KB
# segment holds it all.
DOS_CODE_BUDGET ?= 56000
# The hold of a file's TextWriter, which has the whole data segment otherwise.
DOS_WRITER_HOLD_BYTES ?= 2048

DOS_RULE_SOURCES := $(filter-out %_test.cpp, \
  $(wildcard src/app/*.cpp src/config/*.cpp src/display/*.cpp src/log/*.cpp \
  src/text/*.cpp src/failure/*.cpp src/files/*.cpp src/text_streams/*.cpp src/console/*.cpp))
# DOS has one processor and no threads: the split scan is its one pass.
DOS_RULE_SOURCES += src/split_scan/one_pass.cpp
DOS_HOST_SOURCES := $(filter-out %_test.cpp, $(wildcard src/host/*.cpp $(DOS_HOST)/*.cpp))
DOS_OBJECTS := $(patsubst %.cpp,$(DOS_BUILD)/obj/%.o,$(DOS_RULE_SOURCES) $(DOS_HOST_SOURCES)) \
  $(DOS_BUILD)/obj/$(DOS_HOST)/start.o

# The code is made small, but the scan and the reader run for every byte of
# the log: those are made fast.
DOS_OPTIMIZE = -Os
DOS_SPEED_SOURCES = src/log/scanner.cpp src/text_streams/text_reader.cpp
$(patsubst %.cpp,$(DOS_BUILD)/obj/%.o,$(DOS_SPEED_SOURCES)): DOS_OPTIMIZE = -O2

# Real-mode code for a 386; no exceptions (a failure ends the run where it
# happens), no run-time type data, no library of the host; arguments in
# registers; the debugging data for the size report only (the EXE holds
# none of it).
DOS_CXXFLAGS = -std=c++20 -m16 -march=i386 $(DOS_OPTIMIZE) $(DOS_LTO) -g -ffreestanding -fno-exceptions -fno-rtti \
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pic -fno-stack-protector \
  -fno-threadsafe-statics -mregparm=3 -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections -fno-tree-loop-distribute-patterns \
  -Wall -Wextra -Wpedantic -Isrc -DORB_PORTABLE \
  -DORB_DOS_ARENA_BYTES=$(DOS_ARENA_BYTES) -DORB_WRITER_HOLD_BYTES=$(DOS_WRITER_HOLD_BYTES) \
  $(DOS_EXTRA_FLAGS)
# Link-time optimisation over all of it but the library functions that the
# compiler itself calls, which it must find after the optimisation.
DOS_LTO = -flto
$(DOS_BUILD)/obj/$(DOS_HOST)/library.o: DOS_LTO = -fno-lto
DOS_LDFLAGS = -m16 -march=i386 -Os -flto -g -mregparm=3 -mpreferred-stack-boundary=2 -nostdlib -static -Wl,--build-id=none \
  -Wl,--gc-sections,--no-check-sections,--defsym,__arena_bytes=$(DOS_ARENA_BYTES),-T,$(DOS_HOST)/orbstats.ld

# The flags of the last build, so that a change of them (the arena, -Werror)
# builds everything anew; looked at only when a DOS file is being made.
DOS_FLAGS_FILE := $(DOS_BUILD)/flags.txt
ifneq ($(filter $(DOS_BUILD)/%,$(MAKECMDGOALS)),)
$(shell mkdir -p $(DOS_BUILD); echo '$(DOS_CXXFLAGS)' | cmp -s - $(DOS_FLAGS_FILE) || \
  echo '$(DOS_CXXFLAGS)' > $(DOS_FLAGS_FILE))
endif
# The budget of the last size report, so that a budget given to make dos is
# checked again on a built tree, without a new link.
DOS_BUDGET_FILE := $(DOS_BUILD)/code_budget.txt
ifneq ($(filter $(DOS_BUILD)/%,$(MAKECMDGOALS)),)
$(shell mkdir -p $(DOS_BUILD); echo '$(DOS_CODE_BUDGET)' | cmp -s - $(DOS_BUDGET_FILE) || \
  echo '$(DOS_CODE_BUDGET)' > $(DOS_BUDGET_FILE))
endif

$(DOS_BUILD)/obj/%.o: %.cpp $(DOS_FLAGS_FILE)
	@mkdir -p $(dir $@)
	@echo "  DOS CXX $<"
	@$(DOS_CXX) $(DOS_CXXFLAGS) -MMD -MP -c $< -o $@

$(DOS_BUILD)/obj/%.o: %.S $(DOS_FLAGS_FILE)
	@mkdir -p $(dir $@)
	@echo "  DOS AS  $<"
	@$(DOS_CXX) -m16 -march=i386 -c $< -o $@

$(DOS_BUILD)/ORBSTATS.ELF: $(DOS_OBJECTS) $(DOS_HOST)/orbstats.ld
	@echo "  DOS LD  $@"
	@$(DOS_CXX) $(DOS_LDFLAGS) -Wl,-Map,$(DOS_BUILD)/ORBSTATS.MAP -o $@ $(DOS_OBJECTS)

# REPORT.TXT: the code by room and the sizes, which make dos shows.
$(DOS_BUILD)/ORBSTATS.EXE: $(DOS_BUILD)/ORBSTATS.ELF $(DOS_HOST)/write_exe.sh $(DOS_HOST)/size_report.sh \
  $(DOS_HOST)/dos.mk $(DOS_BUDGET_FILE)
	@sh $(DOS_HOST)/size_report.sh $< $(DOS_CODE_BUDGET) $(DOS_BUILD)/SIZES.TXT > $(DOS_BUILD)/REPORT.TXT || \
	  { cat $(DOS_BUILD)/REPORT.TXT; exit 1; }
	@objcopy -O binary $< $(DOS_BUILD)/ORBSTATS.BIN
	@sh $(DOS_HOST)/write_exe.sh $< $(DOS_BUILD)/ORBSTATS.BIN $@
	@sym() { echo $$((0x$$(nm $< | awk -v n=$$1 '$$3 == n { print $$1 }'))); }; \
	  load=$$((256 + ($$(sym __code_bytes) + 15) / 16 * 16 + ($$(sym __stack_top) + 15) / 16 * 16)); \
	  echo "$@: $$(wc -c < $@) bytes: code $$(sym __code_bytes), data $$(sym __data_bytes)," \
	    "bss $$(($$(sym __bss_end) - $$(sym __bss_start))), stack top $$(sym __stack_top);" \
	    "DOS memory $$load bytes to load (PSP included), $$((load + $(DOS_ARENA_BYTES))) with the arena" \
	    >> $(DOS_BUILD)/REPORT.TXT

-include $(DOS_OBJECTS:.o=.d)

# The small programs that make dos-test runs beside ORBSTATS.EXE: typed keys,
# a painted screen, the screen saved to a file (tests/dos/*.S), each a .COM.
DOS_TOOLS := $(patsubst tests/dos/%.S,$(DOS_BUILD)/tools/%.com,$(wildcard tests/dos/*.S))

$(DOS_BUILD)/tools/%.com: tests/dos/%.S
	@mkdir -p $(dir $@)
	@echo "  DOS COM $@"
	@$(DOS_CXX) -m16 -march=i386 -c $< -o $(@:.com=.o)
	@ld -m elf_i386 -Ttext 0x100 -e start --oformat binary -o $@ $(@:.com=.o)
