#pragma once
// A file written beside the one it replaces and put in its place in steps,
// so that two files can take their places together: what
// FileSystem::createReplacement returns. The order of the steps and the way
// back of a pair are replacement.h's rule; the host performs each step
// (host/atomic_file.h), the memory double of the tests too. Where a step has
// nothing to do on most hosts, its default here is what they do.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/byte_tally.h"
#include "files/step_failure.h"
#include "text/byte_stream.h"

namespace orb {

// The largest earlier file a host keeps as a copy of its bytes for the way
// back (keepEarlier), held in memory until settle. A bulletin is some
// kilobytes, so a larger target is none of ours: it is replaced as a single
// file is, without the way back, rather than read whole into memory.
inline constexpr std::uint64_t kLargestEarlierCopy = std::uint64_t{1} << 20;

// How a claim went: taken, or nothing to claim (no code); refused because
// another program has the file open (in use, 5); or failed with the code.
struct Claim {
  int code = 0;
  bool inUse = false;
};

class Replacement : public ByteSink {
 public:
  // Hands the bytes to the file, and counts them for prepare's read back.
  void write(std::string_view bytes) final;
  // Everything written is on the disk, and read back from it whole, the
  // earlier file still in place; a failure ends the run and changes nothing
  // (a file that reads back other than written is 101). Where a rename
  // replaces no file, the file then has its finished name
  // (files/interrupted_replacement.h), for a later run to find.
  void prepare();
  // prepare, publish and settle, a failure reported by the failure rule.
  void commit();
  // What was written so far.
  const ByteTally& written() const { return written_; }

  // The steps the host performs.

  // Makes the new file, once its target was found writable (beginReplacement).
  virtual void create() = 0;
  virtual void writeBytes(std::string_view bytes) = 0;
  // Everything written on the disk: flushed and synced, closed where the host
  // needs the file closed to move it.
  virtual void commitWritten() = 0;
  // The file's bytes as the disk holds them now, front to back.
  [[nodiscard]] virtual std::unique_ptr<ByteSource> readBack() = 0;
  // The file proven whole: closed where it stayed open for the read back;
  // where a rename replaces no file, its finished name.
  virtual void markComplete() {}
  // The name the failure report shows.
  virtual std::string_view shownName() const = 0;
  // The name a failure of this file at its create reports: the host's own
  // path, where it has one.
  virtual std::string reportedName() const { return std::string(shownName()); }
  // Whether a file stood under the name when this one was created.
  virtual bool replacesEarlier() const = 0;
  // Claims the earlier file: from now until settle, no other program opens
  // it, so that no later step is refused. Fails, in use, while another
  // program has it open, and changes nothing. No earlier file, or a host
  // where open files are never in the way: nothing to claim.
  [[nodiscard]] virtual Claim claimEarlier() { return {}; }
  // Lets a claimed earlier file go again, as it was.
  virtual void releaseEarlier() noexcept {}
  // Whether the file it takes the place of is read-only now (or a
  // directory): it may have become so while this one was written.
  virtual bool targetReadOnly() const = 0;
  // Keeps a way back to the earlier file (a second name for it, or a copy of
  // its bytes) until settle; false when it cannot (no earlier file, one over
  // kLargestEarlierCopy or unreadable, no hard links).
  virtual bool keepEarlier() { return false; }
  // Whether publish puts the file in place over an earlier one. A host whose
  // rename fails on a name that exists (DOS) says no: the earlier file is
  // then moved aside first, and comes back should publish fail.
  virtual bool renamesOverEarlier() const { return true; }
  // The earlier file under a second name of its own, its own name free; kept
  // until settle, and the way back (restoreEarlier) until then.
  [[nodiscard]] virtual StepFailure moveEarlierAside() { return {}; }
  // Puts the prepared file in place.
  [[nodiscard]] virtual StepFailure publish() = 0;
  // The earlier file back from what keepEarlier or moveEarlierAside kept,
  // the new one (if in place) gone.
  virtual void restoreEarlier() noexcept {}
  // After publish of a file that had no earlier one: no file of that name again.
  virtual void withdraw() noexcept = 0;
  // Once every file of a set is in place: drops what the way back needed.
  virtual void settle() noexcept {}

 private:
  ByteTally written_;
};

// The file is read back and compared with what was written to it: 101, for
// the caller to report, when its size or its bytes differ (a disk that took
// the writes as whole without room for them). In pieces, in constant memory.
[[nodiscard]] StepFailure proveWritten(Replacement& file);

// A replacement whose target is read-only or a directory fails with 5 here,
// before anything is written; else the host makes its file.
std::unique_ptr<Replacement> beginReplacement(std::unique_ptr<Replacement> file);

}  // namespace orb
