/*
 * Tries numbered names through the caller's callback until one yields a file, keeping the
 * interrupt registry in step with each try.
 */
#include "host/temporary_file_directory.h"

#include "files/temporary_file_rules.h"
#include "host/interrupts.h"

namespace orb {
namespace {

// Shared by all calls and advanced on failed tries too.
unsigned nextTemporaryNumber = 0;

}  // namespace

std::string takeTemporaryName(const std::string& directory, int& interruptId,
                              const std::function<NameTry(const std::string&)>& tryName) {
  for (unsigned attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string name = temporaryFileIn(directory, nextTemporaryNumber++);
    interruptId = rememberTemporaryFile(name);
    const NameTry tried = tryName(name);
    if (tried == NameTry::kMade) return name;
    // The file under a taken name is not this try's; left registered, an interrupt would delete
    // it.
    forgetTemporaryFile(interruptId);
    interruptId = -1;
    if (tried == NameTry::kFailed) break;
  }
  return {};
}

}  // namespace orb
