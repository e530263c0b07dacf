// The file helpers of program_runner.h that the tests share, for the Windows
// test binary, which has none of the runner's POSIX process handling.

#include <fstream>
#include <sstream>

#include "program_runner.h"

namespace orb::testing {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace orb::testing
