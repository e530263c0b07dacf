// While fail() still throws, a thrown Failure ends the run where it is
// thrown: there is no unwinder in this program. The rules are built with
// exceptions on so that their try blocks compile; nothing ever unwinds.

#include <cstddef>
#include <new>

#include "host/dos/dos_runtime.h"
#include "host/interrupts.h"
#include "textio/failure.h"

extern "C" {
// The type of orb::Failure as the compiler names it for a throw.
extern const char _ZTIN3orb7FailureE[];

namespace {
alignas(8) unsigned char thrownObject[128];
}

void* __cxa_allocate_exception(std::size_t bytes) noexcept {
  if (bytes > sizeof thrownObject) {
    orb::endFailedRun(orb::kOutOfMemory, orb::kOutOfMemoryReport);
  }
  return thrownObject;
}

[[noreturn]] void __cxa_throw(void* thrown, void* type, void (*)(void*)) {
  if (type == static_cast<const void*>(_ZTIN3orb7FailureE)) {
    const auto& failure = *static_cast<const orb::Failure*>(thrown);
    orb::endFailedRun(failure.code, orb::failureReport(failure));
  }
  orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport);
}

[[noreturn]] void __cxa_rethrow() {
  orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport);
}

// Never reached: nothing is caught, since nothing unwinds.
void* __cxa_begin_catch(void* thrown) noexcept {
  return thrown;
}
void __cxa_end_catch() {}
void __cxa_free_exception(void*) noexcept {}
// The type data of thrown and caught types point at these; never read.
const void* _ZTVN10__cxxabiv117__class_type_infoE[4];
const void* _ZTVN10__cxxabiv120__si_class_type_infoE[4];
[[noreturn]] void _Unwind_Resume(void*) {
  orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport);
}
int __gxx_personality_v0() {
  return 0;
}
}  // extern "C"

namespace std {
[[noreturn]] void terminate() noexcept {
  orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport);
}
}  // namespace std
