#include "host/host_file.h"

#include <cstdint>

#include "host/dos/dos_files.h"
#include "host/errors.h"

namespace orb {

// Read in pieces small enough for the one data segment.
struct HostFile::State {
  std::uint16_t handle = 0;
  bool open = false;
};

namespace {

// Its LF-only runs are doubled (text_streams/line_ends.h), which the arena must hold too.
constexpr std::size_t kDosReadPiece = 2048;

}  // namespace

HostFile::HostFile(const std::string& hostPath, std::string_view shownName)
    : state_(std::make_unique<State>()),
      hostPath_(hostPath),
      shownName_(shownName),
      buffer_(new char[kDosReadPiece]) {
  dos::Registers r;
  r.ax = 0x3d40;  // read only, deny none: the BBS may be writing the log
  if (!dos::callWithName(r, hostPath_)) {
    failFromHostError(dos::errorOf(r), IoDirection::kRead, "", "open", shownName);
  }
  state_->handle = r.ax;
  state_->open = true;
}

HostFile::~HostFile() {
  if (state_->open) dos::closeHandle(state_->handle);
}

std::string_view HostFile::next() {
  dos::Registers r;
  r.ax = 0x3f00;
  r.bx = state_->handle;
  r.cx = kDosReadPiece;
  r.dx = dos::offsetOf(buffer_.get());
  if (!dos::callDos(r)) {
    failFromHostError(dos::errorOf(r), IoDirection::kRead, "", "read", shownName_);
  }
  return {buffer_.get(), r.ax};
}

}  // namespace orb
