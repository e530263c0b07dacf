#include "memory_file_system.h"

#include <optional>

#include "memory_streams.h"
#include "textio/failure.h"
#include "textio/file_name_rules.h"

namespace orb::testing {
namespace {

class MemoryReplacement : public ByteSink {
 public:
  MemoryReplacement(MemoryFileSystem& owner, std::string name)
      : owner_(owner), name_(std::move(name)), replacing_(owner_.files.contains(name_)) {}
  void write(std::string_view bytes) override { pending_.append(bytes); }
  std::string_view shownName() const override { return name_; }
  bool replacesEarlier() const override { return replacing_; }
  bool targetReadOnly() const override { return owner_.readOnly.contains(name_); }
  bool keepEarlier() override {
    if (!owner_.renamesOver) return replacing_;  // the file aside is the way back
    const auto found = owner_.files.find(name_);
    if (owner_.keepsNoEarlier || found == owner_.files.end()) return false;
    earlier_ = found->second;
    return true;
  }
  bool renamesOverEarlier() const override { return owner_.renamesOver; }
  StepFailure moveEarlierAside() override {
    const auto failing = owner_.failingAside.find(name_);
    if (failing != owner_.failingAside.end()) return {failing->second, "close", name_};
    auto earlier = owner_.files.extract(name_);
    earlier.key() = aside();
    owner_.files.insert(std::move(earlier));
    return {};
  }
  StepFailure publish() override {
    const auto failing = owner_.failingPublish.find(name_);
    if (failing != owner_.failingPublish.end()) return {failing->second, "close", name_};
    if (!owner_.renamesOver && owner_.files.contains(name_)) return {5, "close", name_};
    owner_.files[name_] = pending_;
    return {};
  }
  void restoreEarlier() noexcept override {
    if (owner_.renamesOver) {
      if (earlier_) owner_.files[name_] = *earlier_;
      return;
    }
    auto earlier = owner_.files.extract(aside());
    if (earlier.empty()) return;
    owner_.files.erase(name_);
    earlier.key() = name_;
    owner_.files.insert(std::move(earlier));
  }
  void withdraw() noexcept override { owner_.files.erase(name_); }
  void settle() noexcept override {
    earlier_.reset();
    if (!owner_.renamesOver) owner_.files.erase(aside());
  }

 private:
  std::string aside() const { return name_ + ".aside"; }

  MemoryFileSystem& owner_;
  std::string name_;
  bool replacing_;
  std::string pending_;
  std::optional<std::string> earlier_;
};

}  // namespace

std::unique_ptr<ByteSource> MemoryFileSystem::openForReading(std::string_view name) {
  if (noHostTakes(name)) fail(kPathNotFound, "open", name);
  const auto found = files.find(name);
  if (found == files.end()) fail(kFileNotFound, "open", name);
  return std::make_unique<MemorySource>(found->second, readPiece);
}

std::unique_ptr<ByteSink> MemoryFileSystem::createReplacement(std::string_view name) {
  if (noHostTakes(name)) fail(kPathNotFound, "create", name);
  if (readOnly.contains(name)) fail(kAccessDenied, "create", name);
  return std::make_unique<MemoryReplacement>(*this, std::string(name));
}

}  // namespace orb::testing
