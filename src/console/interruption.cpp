/*
 * Wraps a byte source so that each next() asks the device for the break key before it reads, and a
 * press goes to endFailedRun with kInterruptedExitCode.
 */
#include "console/interruption.h"

#include <utility>

#include "failure/failure.h"

namespace orb {
namespace {

class BreakWatchedSource : public ByteSource {
 public:
  BreakWatchedSource(std::unique_ptr<ByteSource> source, ConsoleDevice& device)
      : source_(std::move(source)), device_(device) {}

  std::string_view next() override {
    if (device_.breakKeyPressed()) {
      // The last two characters, CR LF, are cut off below: of the four in "^C\r\n", "^C" is passed
      // on.
      const std::string_view line = interruptedLine(false);
      endFailedRun(kInterruptedExitCode, line.substr(0, line.size() - 2));
    }
    return source_->next();
  }
  const RandomAccessSource* randomAccess() const override { return source_->randomAccess(); }

 private:
  std::unique_ptr<ByteSource> source_;
  ConsoleDevice& device_;
};

}  // namespace

std::unique_ptr<ByteSource> watchedForBreakKey(std::unique_ptr<ByteSource> source,
                                               ConsoleDevice& device) {
  return std::make_unique<BreakWatchedSource>(std::move(source), device);
}

}  // namespace orb
