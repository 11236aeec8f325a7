// A program for the tests of running programs: it leaves an empty file
// "ran" in its own folder, and ends.
#include <windows.h>

#include <array>
#include <string>

int main() {
  std::array<wchar_t, MAX_PATH> self{};
  const DWORD length = ::GetModuleFileNameW(nullptr, self.data(), MAX_PATH);
  std::wstring mark(self.data(), length);
  mark.resize(mark.find_last_of(L'\\') + 1);
  mark += L"ran";
  const HANDLE h = ::CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  (void)::CloseHandle(h);
  return 0;
}
