/*
 * Lets the shared recovery of a cut-off replacement work on DOS. It puts its questions to an
 * adapter, which answers with INT 21h calls and hands DOS's errors back as failure codes.
 */
#include "host/dos/replacement_recovery.h"

#include "files/interrupted_replacement.h"
#include "host/dos/dos_files.h"
#include "host/errors.h"

namespace orb::dos {
namespace {

int failureCodeOf(int error) {
  // Success must skip the mapping: hostErrorOf(0) would make it a kOther error.
  return error == 0 ? 0 : failureCodeForHostError(error, IoDirection::kWrite, "");
}

class DosRecovery : public InterruptedReplacementQuestions {
 public:
  bool exists(const std::string& name) override {
    Registers r;
    return attributesOf(name, r);
  }
  int rename(const std::string& from, const std::string& to) override {
    return failureCodeOf(renameFile(from, to));
  }
  int remove(const std::string& name) override {
    Registers r;
    r.ax = 0x4100;
    return callWithName(r, name) ? 0 : failureCodeOf(errorOf(r));
  }
};

}  // namespace

int renameFile(const std::string& from, const std::string& to) noexcept {
  Registers r;
  r.ax = 0x5600;
  // Function 56h takes the new name at ES:DI, beside the old one given to callWithName.
  r.di = offsetOf(to.c_str());
  return callWithName(r, from) ? 0 : errorOf(r);
}

StepFailure recoverBeforeReplacing(const std::string& hostTarget, std::string_view shownName) {
  DosRecovery directory;
  return recoverInterruptedReplacement(directory, hostTarget, shownName);
}

}  // namespace orb::dos
