#include "memory_file_system.h"

#include <optional>

#include "memory_streams.h"
#include "textio/failure.h"

namespace orb::testing {
namespace {

class MemoryReplacement : public ByteSink {
 public:
  MemoryReplacement(MemoryFileSystem& owner, std::string name)
      : owner_(owner), name_(std::move(name)) {}
  void write(std::string_view bytes) override { pending_.append(bytes); }
  void publish() override {
    const auto found = owner_.files.find(name_);
    if (found != owner_.files.end()) earlier_ = found->second;
    owner_.files[name_] = pending_;
  }
  void unpublish() noexcept override {
    if (earlier_) {
      owner_.files[name_] = *earlier_;
    } else {
      owner_.files.erase(name_);
    }
  }

 private:
  MemoryFileSystem& owner_;
  std::string name_;
  std::string pending_;
  std::optional<std::string> earlier_;
};

}  // namespace

std::unique_ptr<ByteSource> MemoryFileSystem::openForReading(std::string_view name) {
  const auto found = files.find(name);
  if (found == files.end()) fail(kFileNotFound, "open", name);
  return std::make_unique<MemorySource>(found->second, readPiece);
}

std::unique_ptr<ByteSink> MemoryFileSystem::createReplacement(std::string_view name) {
  return std::make_unique<MemoryReplacement>(*this, std::string(name));
}

}  // namespace orb::testing
