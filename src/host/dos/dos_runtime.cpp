// The DOS program's run-time: start-up after start.S, the exit, the memory
// arena behind operator new and the C++ run-time's hooks.

#include "host/dos/dos_runtime.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "failure/failure.h"
#include "failure/oldest_dos.h"
#include "host/dos/dos_calls.h"
#include "host/interrupts.h"

extern "C" {
// Filled by start.S.
std::uint16_t dosPspSegment;
unsigned char dosCommandTailLength;
char dosCommandTail[128];
// main's arguments, made by dosPrepare.
int dosArgc;
char* dosArgv[3];
// The line and exit code of start.S's check for a 386, which runs before any
// of this code and writes them by INT 21h 40h and 4Ch (failure/oldest_dos.h).
extern const char* const dosNot386Text;
extern const std::uint16_t dosNot386TextBytes;
extern const std::uint8_t dosNot386ExitCode;
[[gnu::used]] constinit const char* const dosNot386Text = orb::kNot386Text.data();
[[gnu::used]] constinit const std::uint16_t dosNot386TextBytes =
    static_cast<std::uint16_t>(orb::kNot386Text.size());
[[gnu::used]] constinit const std::uint8_t dosNot386ExitCode =
    static_cast<std::uint8_t>(orb::kNot386ExitCode);

using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
// The arena's bounds in the data segment (orbstats.ld).
extern unsigned char __arena_start[];
extern unsigned char __arena_end[];
}

namespace orb::dos {
namespace {

char programName[] = "ORBSTATS";
char firstArgument[128];

// INT 21h 4Ah: the program's memory block (from its PSP) made `paragraphs` long.
bool resizeProgramBlock(std::uint16_t paragraphs) {
  bool carry = false;
  std::uint16_t ax = 0x4a00, bx = paragraphs;
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\tint $0x21\n\tpopw %%es"
               : "=@ccc"(carry), "+a"(ax), "+b"(bx)
               : "r"(dosPspSegment)
               : "memory");
  return !carry;
}

// The arena's memory from DOS: the block DOS loaded the program in reaches
// the end of the data segment's stack, and is made to reach the arena's end.
// Where DOS has too little, the run ends as when the arena runs out.
void takeArenaFromDos() {
  std::uint16_t dataSegment = 0;
  asm("movw %%ss, %0" : "=r"(dataSegment));
  const auto arenaEnd = reinterpret_cast<std::uintptr_t>(__arena_end);
  const auto paragraphs =
      static_cast<std::uint16_t>(dataSegment - dosPspSegment + (arenaEnd + 15) / 16);
  if (!resizeProgramBlock(paragraphs)) orb::endFailedRun(kOutOfMemory, kOutOfMemoryReport);
}

// Standard output by DOS, before anything else of the program exists.
void writeOnStandardOutput(std::string_view text) {
  Registers r;
  r.ax = 0x4000;
  r.bx = 1;
  r.cx = static_cast<std::uint16_t>(text.size());
  r.dx = offsetOf(text.data());
  callDos(r);
}

// The first word of the command tail, the one argument the program reads.
void takeFirstArgument() {
  std::size_t length = dosCommandTailLength < sizeof dosCommandTail ? dosCommandTailLength : 127;
  std::size_t at = 0;
  while (at < length && (dosCommandTail[at] == ' ' || dosCommandTail[at] == '\t')) ++at;
  std::size_t end = at;
  while (end < length && dosCommandTail[end] != ' ' && dosCommandTail[end] != '\t' &&
         dosCommandTail[end] != '\r') {
    ++end;
  }
  std::memcpy(firstArgument, dosCommandTail + at, end - at);
  firstArgument[end - at] = '\0';
  dosArgv[0] = programName;
  dosArgc = 1;
  if (end > at) {
    dosArgv[1] = firstArgument;
    dosArgc = 2;
  }
}

// The arena: blocks one after the other, each behind a header with its size
// and whether it is in use; freed neighbours are joined when searched.
// It lies past the stack, beyond what the program loads in (orbstats.ld).
constexpr std::size_t kArenaBytes = ORB_DOS_ARENA_BYTES;
unsigned char* const arena = __arena_start;
std::size_t arenaUsedEnd = 0;
std::size_t arenaHighWater = 0;

struct BlockHeader {
  std::uint32_t bytes;  // of the block, header included
  std::uint32_t inUse;
};
constexpr std::size_t kHeaderBytes = sizeof(BlockHeader);

BlockHeader* blockAt(std::size_t offset) {
  return reinterpret_cast<BlockHeader*>(arena + offset);
}

void* allocate(std::size_t size) {
  const std::size_t needed = (size + kHeaderBytes + 7) & ~std::size_t{7};
  for (std::size_t at = 0; at < arenaUsedEnd;) {
    BlockHeader* block = blockAt(at);
    if (block->inUse == 0) {
      while (at + block->bytes < arenaUsedEnd && blockAt(at + block->bytes)->inUse == 0) {
        block->bytes += blockAt(at + block->bytes)->bytes;
      }
      if (at + block->bytes == arenaUsedEnd) {
        arenaUsedEnd = at;  // the free tail is given back to the untouched part
        break;
      }
      if (block->bytes >= needed) {
        if (block->bytes - needed >= kHeaderBytes + 8) {
          BlockHeader* rest = blockAt(at + needed);
          rest->bytes = block->bytes - needed;
          rest->inUse = 0;
          block->bytes = needed;
        }
        block->inUse = 1;
        return block + 1;
      }
    }
    at += block->bytes;
  }
  if (needed > kArenaBytes - arenaUsedEnd) return nullptr;
  BlockHeader* block = blockAt(arenaUsedEnd);
  block->bytes = needed;
  block->inUse = 1;
  arenaUsedEnd += needed;
  if (arenaUsedEnd > arenaHighWater) arenaHighWater = arenaUsedEnd;
  return block + 1;
}

void release(void* pointer) {
  if (pointer == nullptr) return;
  (static_cast<BlockHeader*>(pointer) - 1)->inUse = 0;
}

[[noreturn]] void outOfMemory() {
  orb::endFailedRun(kOutOfMemory, kOutOfMemoryReport);
}

#ifdef ORB_DOS_ARENA_REPORT
// For the measuring build: the free stack painted at the start, so that the
// deepest byte the run used shows at its end.
constexpr unsigned char kStackPaint = 0xa5;
extern "C" unsigned char __bss_end[];
extern "C" unsigned char __stack_top[];

void paintStack() {
  unsigned char marker = 0;
  for (unsigned char* at = __bss_end; at + 64 < &marker; ++at) *at = kStackPaint;
}

std::size_t stackPeak() {
  const unsigned char* at = __bss_end;
  while (at < __stack_top && *at == kStackPaint) ++at;
  return static_cast<std::size_t>(__stack_top - at);
}

void writeNumber(std::string_view label, std::size_t n) {
  char digits[12];
  std::size_t at = sizeof digits;
  do {
    digits[--at] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 && at > 0);
  writeOnStandardOutput(label);
  writeOnStandardOutput({digits + at, sizeof digits - at});
  writeOnStandardOutput("\r\n");
}
#endif

}  // namespace

std::size_t arenaPeak() {
  return arenaHighWater;
}

[[noreturn]] void endProgram(int code) {
  dosRestoreHandlers();
  Registers r;
  r.ax = static_cast<std::uint16_t>(0x4c00 | (code & 0xff));
  callDos(r);
  for (;;) {
  }
}

}  // namespace orb::dos

extern "C" {

// Before main: a DOS that is not too old (failure/oldest_dos.h), the arena,
// the constructors of the program's statics, main's arguments.
void dosPrepare() {
  orb::dos::Registers version;
  version.ax = 0x3000;
  orb::dos::callDos(version);
  if (orb::dosTooOld(version.ax & 0xff, version.ax >> 8)) {
    orb::dos::writeOnStandardOutput(orb::kDosTooOldText);
    orb::dos::endProgram(orb::kDosTooOldExitCode);
  }
  orb::dos::takeArenaFromDos();
  for (Constructor* constructor = __init_array_start; constructor != __init_array_end;
       ++constructor) {
    (*constructor)();
  }
  orb::dos::takeFirstArgument();
#ifdef ORB_DOS_ARENA_REPORT
  orb::dos::paintStack();
#endif
}

[[noreturn]] void dosExit(int code) {
#ifdef ORB_DOS_ARENA_REPORT
  orb::dos::writeNumber("arena peak ", orb::dos::arenaPeak());
  orb::dos::writeNumber("stack peak ", orb::dos::stackPeak());
#endif
  orb::dos::endProgram(code);
}

// The C++ run-time's hooks: statics are never destroyed (DOS frees the
// memory), a pure virtual call is a fault of the program.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) {
  return 0;
}
[[noreturn]] void __cxa_pure_virtual() {
  orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport);
}

}  // extern "C"

void* operator new(std::size_t size) {
  void* block = orb::dos::allocate(size);
  if (block == nullptr) orb::dos::outOfMemory();
  return block;
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return orb::dos::allocate(size);
}
void operator delete(void* pointer) noexcept {
  orb::dos::release(pointer);
}
void operator delete[](void* pointer) noexcept {
  orb::dos::release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  orb::dos::release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  orb::dos::release(pointer);
}

// Called for a new[] whose length overflows; declared in cxxabi.h's namespace.
namespace __cxxabiv1 {
extern "C" [[noreturn]] void __cxa_throw_bad_array_new_length() {
  orb::dos::outOfMemory();
}
}  // namespace __cxxabiv1

// What libstdc++'s headers call where they would throw: the program never
// asks for more than a string can hold, so each is a fault of the program.
namespace std {
[[noreturn]] void __throw_bad_alloc() {
  orb::dos::outOfMemory();
}
[[noreturn]] void __throw_bad_array_new_length() {
  orb::dos::outOfMemory();
}
[[noreturn]] void __throw_length_error(const char*) {
  orb::dos::outOfMemory();
}
[[noreturn]] void __throw_logic_error(const char*) {
  orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport);
}
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {
  orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport);
}
[[noreturn]] void __throw_bad_function_call() {
  orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport);
}
// main's handlers: here operator new and std::terminate end the run with
// 203 and 217 themselves, so there is nothing to keep.
new_handler set_new_handler(new_handler) noexcept {
  return nullptr;
}
terminate_handler set_terminate(terminate_handler) noexcept {
  return nullptr;
}
}  // namespace std
