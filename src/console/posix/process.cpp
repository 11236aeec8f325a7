// console/posix/process.cpp: the program's own process, on a POSIX system.
#include "console/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/terminal.hpp"

namespace console {

namespace {

constexpr std::size_t PathSize = 4096;  // PATH_MAX on Linux
constexpr int ExecFailedStatus = 127;   // as a shell reports it
constexpr std::string_view DefaultPath = "/usr/bin:/bin";
// Where Linux shows the executable file of the process that reads it.
constexpr const char* OwnExecutableLink = "/proc/self/exe";
constexpr std::string_view DefaultShell = "/bin/sh";

using Path = std::array<char, PathSize>;

// Writes dir "/" name into out, NUL-terminated; false when it does not fit.
// Safe in the child of a fork: it only copies bytes.
bool JoinPath(std::string_view dir, std::string_view name, Path& out) {
  if (dir.size() + 1 + name.size() >= out.size()) return false;
  auto it = std::copy(dir.begin(), dir.end(), out.begin());
  *it++ = '/';
  it = std::copy(name.begin(), name.end(), it);
  *it = '\0';
  return true;
}

// In the child: execs name as given when it holds a "/", else in each folder
// of pathList in turn.  Returns only when none could be run, with the errno
// that tells best why (a found program that would not run over a miss).
int ExecAlongPath(char* program, std::string_view pathList) {
  char* argv[2] = {program, nullptr};
  const std::string_view name(program);
  if (name.find('/') != std::string_view::npos) {
    ::execv(program, argv);
    return errno;
  }
  int lastError = ENOENT;
  Path candidate;
  while (!pathList.empty()) {
    const std::size_t colon = pathList.find(':');
    std::string_view dir = pathList.substr(0, colon);
    if (colon == std::string_view::npos) {
      pathList = {};
    } else {
      pathList.remove_prefix(colon + 1);
    }
    if (dir.empty()) dir = ".";  // an empty entry names the current folder
    if (!JoinPath(dir, name, candidate)) continue;
    ::execv(candidate.data(), argv);
    if (errno != ENOENT || lastError == ENOENT) lastError = errno;
  }
  return lastError;
}

int StreamDescriptor(Stream stream) {
  return stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

RunResult RunProgram(const Name& name) {
  const std::string_view program = ProgramPart(name);
  Path programName{};
  if (program.empty() || program.size() >= programName.size()) {
    return RunResult::NotFound;
  }
  std::copy(program.begin(), program.end(), programName.begin());
  const char* pathEnv = std::getenv("PATH");
  const std::string_view pathList = pathEnv != nullptr ? pathEnv : DefaultPath;

  int report[2];  // the child writes its exec errno here; EOF means it ran
  if (::pipe2(report, O_CLOEXEC) != 0) return RunResult::Failed;
  SuspendTerminal();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const int error = ExecAlongPath(programName.data(), pathList);
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(ExecFailedStatus);
  }
  ::close(report[1]);
  RunResult result = RunResult::Failed;
  if (child > 0) {
    int childError = 0;
    ssize_t n = 0;
    do {
      n = ::read(report[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result = n == sizeof childError ? RunResult::NotFound : RunResult::Ran;
  }
  ::close(report[0]);
  ResumeTerminal();
  return result;
}

bool OwnProgramPath(std::span<char> out) {
  Path path;
  const ssize_t n = ::readlink(OwnExecutableLink, path.data(), path.size());
  if (n <= 0) return false;
  // A path that fills the buffer may have been cut short.
  const auto length = static_cast<std::size_t>(n);
  if (length >= path.size() || length >= out.size()) return false;
  std::copy_n(path.begin(), length, out.begin());
  out[length] = '\0';
  return true;
}

std::string_view EnvironmentValue(const char* name, std::span<char> out) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  const std::string_view found(value);
  if (found.size() >= out.size()) return {};
  std::copy(found.begin(), found.end(), out.begin());
  out[found.size()] = '\0';
  return {out.data(), found.size()};
}

std::size_t EnvironmentValueSize(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? 0 : std::strlen(value) + 1;
}

bool StreamIsTerminal(Stream stream) {
  return ::isatty(StreamDescriptor(stream)) == 1;
}

bool WriteToStream(Stream stream, std::string_view text) {
  const int fd = StreamDescriptor(stream);
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

RunResult RunCommandInterpreter() {
  const char* shell = std::getenv("SHELL");
  return RunProgram(
      GivenName((shell != nullptr && *shell != 0) ? shell : DefaultShell));
}

}  // namespace console
