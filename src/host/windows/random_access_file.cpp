#include "host/random_access_file.h"

#include <algorithm>
#include <bit>
#include <thread>

#include "host/windows/last_error.h"
#include "host/windows/random_access_state.h"

namespace orb {
namespace {

// The same sharing as the handle it comes from, so that a BBS node that has
// the log open is not stopped.
HANDLE openAgain(HANDLE file) {
  return ::ReOpenFile(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      0);
}

}  // namespace

RandomAccessFile::State::State(HANDLE file) : file(file) {
  if (::GetFileType(file) == FILE_TYPE_DISK) handles[0].reset(openAgain(file));
}

RandomAccessFile::RandomAccessFile(std::unique_ptr<State> state, std::string hostPath,
                                   std::string_view shownName)
    : state_(std::move(state)), hostPath_(std::move(hostPath)), shownName_(shownName) {}

RandomAccessFile::~RandomAccessFile() = default;

bool RandomAccessFile::valid() const {
  return state_->handles[0].valid();
}

std::uint64_t RandomAccessFile::size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(state_->handles[0].get(), &size)) {
    failFromLastError(IoDirection::kRead, hostPath_, "read", shownName_);
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

int RandomAccessFile::State::takeHandle() {
  for (;;) {
    std::uint64_t now = busy.load(std::memory_order_acquire);
    if (now == ~std::uint64_t{0}) {
      std::this_thread::yield();
      continue;
    }
    const int slot = std::countr_one(now);
    if (busy.compare_exchange_weak(now, now | std::uint64_t{1} << slot,
                                   std::memory_order_acq_rel)) {
      return slot;
    }
  }
}

void RandomAccessFile::State::giveBack(int slot) {
  busy.fetch_and(~(std::uint64_t{1} << slot), std::memory_order_release);
}

std::size_t RandomAccessFile::readAt(std::uint64_t offset, char* into, std::size_t count) const {
  const int slot = state_->takeHandle();
  struct GiveBack {
    State& state;
    int slot;
    ~GiveBack() { state.giveBack(slot); }
  } giveBack{*state_, slot};
  UniqueHandle& handle = state_->handles[slot];
  if (!handle.valid()) {
    handle.reset(openAgain(state_->file));
    if (!handle.valid()) failFromLastError(IoDirection::kRead, hostPath_, "read", shownName_);
  }
  // The handle is this thread's alone until it is given back, so its own
  // file pointer says where to read: a read at an explicit offset costs wine
  // a call to its server each time.
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!::SetFilePointerEx(handle.get(), at, nullptr, FILE_BEGIN)) {
    failFromLastError(IoDirection::kRead, hostPath_, "read", shownName_);
  }
  std::size_t taken = 0;
  while (taken < count) {
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(count - taken, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(handle.get(), into + taken, asked, &got, nullptr)) {
      failFromLastError(IoDirection::kRead, hostPath_, "read", shownName_);
    }
    if (got == 0) break;
    taken += got;
  }
  return taken;
}

}  // namespace orb
