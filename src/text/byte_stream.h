#pragma once
// What the text streams read from and write to: a file, the console, or
// memory in tests.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orb {

// A file that any number of threads may read at once, each at offsets of its
// own: the callers log, for a scan split over the CPUs.
class RandomAccessSource {
 public:
  virtual ~RandomAccessSource() = default;
  virtual std::uint64_t size() const = 0;
  // Up to `count` bytes from `offset` on; fewer only at the end of the file.
  virtual std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) const = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next run of bytes, valid until the following call; empty at the end.
  virtual std::string_view next() = 0;
  // The same bytes from the start, read at any offset, where the source allows it.
  virtual const RandomAccessSource* randomAccess() const { return nullptr; }
};

// A step of a replacement that failed: what its caller then reports by the
// failure rule. No code: the step succeeded.
struct StepFailure {
  int code = 0;
  std::string operation;
  std::string name;
  // Refused because another program has the file open: worth trying again.
  bool inUse = false;
  explicit operator bool() const { return code != 0; }
};

// How a claim went: taken, or nothing to claim (no code); refused because
// another program has the file open (in use, 5); or failed with the code.
struct Claim {
  int code = 0;
  bool inUse = false;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;

  // A replaced file is made final in steps, so that two files can take their
  // places together; the order and the way back are replacement.h's rule, the
  // host performs each step. prepare: everything written is on the disk, the
  // earlier file still in place; a failure here changes nothing. Where a
  // rename replaces no file, the file then has its finished name
  // (files/interrupted_replacement.h), for a later run to find.
  virtual void prepare() {}
  // The name the failure report shows.
  virtual std::string_view shownName() const { return {}; }
  // Whether a file stood under the name when this one was created.
  virtual bool replacesEarlier() const { return false; }
  // Claims the earlier file: from now until settle, no other program opens
  // it, so that no later step is refused. Fails, in use, while another
  // program has it open, and changes nothing. No earlier file, or a host
  // where open files are never in the way: nothing to claim.
  [[nodiscard]] virtual Claim claimEarlier() { return {}; }
  // Lets a claimed earlier file go again, as it was.
  virtual void releaseEarlier() noexcept {}
  // Whether the file it takes the place of is read-only now: it may have
  // become so while this one was written.
  virtual bool targetReadOnly() const { return false; }
  // Keeps a way back to the earlier file (a second name for it, or a copy of
  // its bytes) until settle; false when it cannot (no earlier file, one too
  // large or unreadable, no hard links).
  virtual bool keepEarlier() { return false; }
  // Whether publish puts the file in place over an earlier one. A host whose
  // rename fails on a name that exists (DOS) says no: the earlier file is
  // then moved aside first, and comes back should publish fail.
  virtual bool renamesOverEarlier() const { return true; }
  // The earlier file under a second name of its own, its own name free; kept
  // until settle, and the way back (restoreEarlier) until then.
  [[nodiscard]] virtual StepFailure moveEarlierAside() { return {}; }
  // Puts the prepared file in place.
  [[nodiscard]] virtual StepFailure publish() { return {}; }
  // The earlier file back from what keepEarlier or moveEarlierAside kept,
  // the new one (if in place) gone.
  virtual void restoreEarlier() noexcept {}
  // After publish of a file that had no earlier one: no file of that name again.
  virtual void withdraw() noexcept {}
  // Once every file of a set is in place: drops what the way back needed.
  virtual void settle() noexcept {}
  // prepare, publish and settle, a failure reported by the failure rule.
  void commit();
};

}  // namespace orb
