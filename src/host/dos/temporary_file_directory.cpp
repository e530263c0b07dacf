#include "host/temporary_file_directory.h"

#include "files/dos_paths.h"
#include "host/dos/dos_calls.h"

namespace orb {
namespace {

std::string fiveDigits(unsigned number) {
  std::string digits = "00000";
  for (std::size_t at = 5; at > 0; number /= 10)
    digits[--at] = static_cast<char>('0' + number % 10);
  return digits;
}

// The BIOS tick count at the first name, so that two runs seldom meet.
unsigned firstNumber() {
  static const unsigned ticks = dos::farByte(0x40, 0x6c) | (dos::farByte(0x40, 0x6d) << 8);
  return ticks;
}

}  // namespace

// "ORBnnnnn.TMP": an 8.3 name, as DOS takes no longer one.
std::string temporaryFileIn(const std::string& directory, unsigned attempt) {
  return dosPathIn(directory, "ORB" + fiveDigits((firstNumber() + attempt) % 100000) + ".TMP");
}

// No process to ask about: a cut run's temporary files go in the recovery
// before a replace, under the directory's lock (replacement_recovery.cpp).
void removeStaleTemporaryFiles(const std::string&) {}

}  // namespace orb
