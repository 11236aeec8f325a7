// console/windows/process.cpp: running another program on the console.
//
// A program is found as DOS found a command: a name without a period is
// tried with ".COM" added, then with ".EXE"; each try looks for the name
// itself, then in each folder of PATH in turn (entries split at ";", a "\"
// between folder and name unless the folder ends in one).  A name with a
// folder in it is tried only as given.  A found file that will not start (a
// .COM file, which 64-bit Windows cannot run) counts as not found, and the
// search goes on.
#include "console/process.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "console/terminal.hpp"
#include "console/windows/handles.hpp"
#include "console/windows/wide_names.hpp"

namespace console {

namespace {

constexpr std::wstring_view Extensions[] = {L".COM", L".EXE"};
constexpr std::wstring_view DefaultInterpreter = L"cmd.exe";
constexpr std::size_t MaxProgramName = 60;  // characters of a name tried
// The most an environment variable holds, its NUL included.
constexpr std::size_t VariableSize = 32767;
// The longest name of a variable the program reads (LC_MESSAGES), with room.
constexpr std::size_t MaxVariableName = 32;

// PATH, COMSPEC or a locale's variable, read here.
std::array<wchar_t, VariableSize> variable{};

// The value of the environment variable called name, empty when it has
// none; it stays valid until the next call.  Nothing else writes to it.
std::wstring_view Environment(const wchar_t* name) {
  const DWORD length =
      ::GetEnvironmentVariableW(name, variable.data(), VariableSize);
  if (length == 0 || length >= VariableSize) return {};
  return std::wstring_view(variable.data(), length);
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

bool HasFolder(std::wstring_view name) {
  return std::any_of(name.begin(), name.end(), IsSeparator);
}

// Writes folder, a "\" unless it ends in one, name and extension to out,
// NUL-terminated; false when it does not fit.
bool Join(std::wstring_view folder, std::wstring_view name,
          std::wstring_view extension, WideName& out) {
  const bool slash = !folder.empty() && !IsSeparator(folder.back());
  if (folder.size() + 1 + name.size() + extension.size() >= out.size()) {
    return false;
  }
  auto it = std::copy(folder.begin(), folder.end(), out.begin());
  if (slash) *it++ = L'\\';
  it = std::copy(name.begin(), name.end(), it);
  it = std::copy(extension.begin(), extension.end(), it);
  *it = L'\0';
  return true;
}

// Starts the program at path with an empty command line, on this console
// and its standard handles, and waits for it to end.  False when it could
// not be started.
bool Start(const wchar_t* path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  // The command line names the program only, quoted as the system's own
  // command line parsers expect.
  WideName commandLine{};
  const std::wstring_view program(path);
  if (program.size() + 3 > commandLine.size()) return false;
  commandLine[0] = L'"';
  auto it = std::copy(program.begin(), program.end(), commandLine.begin() + 1);
  *it++ = L'"';
  *it = L'\0';
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  if (!::CreateProcessW(path, commandLine.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &child)) {
    return false;
  }
  (void)::CloseHandle(child.hThread);
  (void)::WaitForSingleObject(child.hProcess, INFINITE);
  (void)::CloseHandle(child.hProcess);
  return true;
}

// One try: name and extension itself, then in each folder of PATH.
bool Try(std::wstring_view name, std::wstring_view extension) {
  WideName candidate{};
  if (Join({}, name, extension, candidate) && Start(candidate.data())) {
    return true;
  }
  if (HasFolder(name)) return false;
  std::wstring_view pathList = Environment(L"PATH");
  while (!pathList.empty()) {
    const std::size_t semicolon = pathList.find(L';');
    const std::wstring_view folder = pathList.substr(0, semicolon);
    pathList = semicolon == std::wstring_view::npos
                   ? std::wstring_view{}
                   : pathList.substr(semicolon + 1);
    if (!folder.empty() && Join(folder, name, extension, candidate) &&
        Start(candidate.data())) {
      return true;
    }
  }
  return false;
}

RunResult RunWide(std::wstring_view name) {
  if (name.empty()) return RunResult::NotFound;
  // Past the last separator; npos + 1 wraps to 0, the whole name.
  const std::size_t leaf = name.find_last_of(L"\\/:") + 1;
  const bool period = name.find(L'.', leaf) != std::wstring_view::npos;
  SuspendTerminal();
  bool ran = false;
  if (period) {
    ran = Try(name, {});
  } else {
    for (const std::wstring_view extension : Extensions) {
      if ((ran = Try(name, extension))) break;
    }
  }
  ResumeTerminal();
  return ran ? RunResult::Ran : RunResult::NotFound;
}

HANDLE StreamHandle(Stream stream) {
  return ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE
                                                 : STD_ERROR_HANDLE);
}

}  // namespace

RunResult RunProgram(const Name& name) {
  const std::string_view program = ProgramPart(name).substr(0, MaxProgramName);
  WideName wide{};
  if (!ToWideName(program, wide)) return RunResult::NotFound;
  return RunWide(wide.data());
}

bool OwnProgramPath(std::span<char> out) {
  WideName path{};
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size() || out.empty()) return false;
  // The program's names are CP932: a path with a character CP932 lacks is
  // none the program could name.
  BOOL lost = FALSE;
  const int bytes =
      ::WideCharToMultiByte(Cp932CodePage, WC_NO_BEST_FIT_CHARS, path.data(),
                            static_cast<int>(length), out.data(),
                            static_cast<int>(out.size() - 1), nullptr, &lost);
  if (bytes <= 0 || lost) return false;
  out[static_cast<std::size_t>(bytes)] = '\0';
  return true;
}

// The value of the variable called name, empty when it has none; it stays
// valid until the next call.
std::wstring_view NarrowNamed(const char* name) {
  std::array<wchar_t, MaxVariableName + 1> wideName{};
  for (std::size_t i = 0; name[i] != '\0'; ++i) {
    if (i == MaxVariableName) return {};
    wideName[i] = static_cast<wchar_t>(static_cast<unsigned char>(name[i]));
  }
  return Environment(wideName.data());
}

std::string_view EnvironmentValue(const char* name, std::span<char> out) {
  const std::wstring_view value = NarrowNamed(name);
  if (value.empty() || out.empty()) return {};
  const int bytes = ::WideCharToMultiByte(
      CP_UTF8, 0, value.data(), static_cast<int>(value.size()), out.data(),
      static_cast<int>(out.size() - 1), nullptr, nullptr);
  if (bytes <= 0) return {};
  const auto length = static_cast<std::size_t>(bytes);
  out[length] = '\0';
  return {out.data(), length};
}

std::size_t EnvironmentValueSize(const char* name) {
  const std::wstring_view value = NarrowNamed(name);
  if (value.empty()) return 0;
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, value.data(),
                                          static_cast<int>(value.size()),
                                          nullptr, 0, nullptr, nullptr);
  return bytes > 0 ? static_cast<std::size_t>(bytes) + 1 : 0;
}

bool StreamIsTerminal(Stream stream) {
  DWORD mode = 0;
  return ::GetConsoleMode(StreamHandle(stream), &mode) != 0;
}

bool WriteToStream(Stream stream, std::string_view text) {
  const HANDLE h = StreamHandle(stream);
  return h != INVALID_HANDLE_VALUE && h != nullptr && WriteAllTo(h, text);
}

RunResult RunCommandInterpreter() {
  WideName interpreter{};
  const std::wstring_view named = Environment(L"COMSPEC");
  const std::wstring_view name =
      named.empty() || named.size() >= interpreter.size() ? DefaultInterpreter
                                                          : named;
  std::copy(name.begin(), name.end(), interpreter.begin());
  return RunWide(std::wstring_view(interpreter.data(), name.size()));
}

}  // namespace console
