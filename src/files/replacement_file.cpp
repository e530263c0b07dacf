/*
 * Takes a new file from its first bytes to its place: written bytes are tallied on their way to
 * the host, and commit has prepare compare that tally with what the disk gives back before
 * publishOne moves anything.
 */
#include "files/replacement_file.h"

#include "failure/failure.h"
#include "files/replacement.h"

namespace orb {

void Replacement::write(std::string_view bytes) {
  written_.add(bytes);
  writeBytes(bytes);
}

void Replacement::prepare() {
  commitWritten();
  const StepFailure failed = proveWritten(*this);
  if (failed) fail(failed);
  markComplete();
}

void Replacement::commit() {
  prepare();
  const StepFailure failed = publishOne(*this);
  if (failed) fail(failed);
  settle();
}

StepFailure proveWritten(Replacement& file) {
  const ByteTally& written = file.written();
  const std::unique_ptr<ByteSource> disk = file.readBack();
  ByteTally found;
  // Stops as soon as more bytes came back than were written, since the sizes then differ whatever
  // follows.
  for (std::string_view piece = disk->next(); !piece.empty() && found.size <= written.size;
       piece = disk->next()) {
    found.add(piece);
  }
  if (found == written) return {};
  return {kDiskWriteError, "write", file.reportedName()};
}

std::unique_ptr<Replacement> beginReplacement(std::unique_ptr<Replacement> file) {
  if (file->targetReadOnly()) fail(kAccessDenied, "create", file->reportedName());
  file->create();
  return file;
}

}  // namespace orb
