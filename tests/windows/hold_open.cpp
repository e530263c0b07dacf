// A BBS showing a bulletin, for tests/windows/end_to_end.sh: opens FILE as
// a reader that lets no other program write or delete it, says "held", and
// keeps it open until a file named RELEASE is there.
//   hold_open.exe FILE RELEASE

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &written, nullptr);
  while (::GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES) ::Sleep(50);
  ::CloseHandle(file);
  return 0;
}
