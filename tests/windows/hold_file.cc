// citewalk_hold_file NAME: another Windows program holding a file.
//
// Opens (or creates) NAME for reading and writing with no sharing, so that
// every other opener gets the sharing violation (32), writes "held" and a
// line break to standard output, and keeps the file until its standard
// input ends. Exit status 0, or 2 when the file cannot be opened.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main(int argc, char** argv) {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD moved = 0;
  if (argc != 2) return 2;
  HANDLE file = ::CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  ::WriteFile(out, "held\n", 5, &moved, nullptr);
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  char buffer[64];
  while (::ReadFile(in, buffer, sizeof buffer, &moved, nullptr) && moved > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
