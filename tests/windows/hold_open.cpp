// A BBS showing a bulletin, for tests/windows/end_to_end.sh: opens the file
// as a reader that lets no other program write or delete it, says "held",
// and keeps it open until its standard input ends.
//   hold_open.exe FILE

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  ::WriteFile(output, "held\n", 5, &written, nullptr);
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  char byte = 0;
  DWORD read = 0;
  while (::ReadFile(input, &byte, 1, &read, nullptr) && read > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
