// console/platform.cpp: files, the clock and running other programs.
//
// A small table of open files, each with one read cache and one pending-write
// run, so that byte-at-a-time callers cost a system call per 64 KiB.
#include "console/platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "console/console_io.hpp"
#include "console/terminal.hpp"

namespace console {

namespace {

constexpr std::size_t MaxOpenFiles = 4;  // the commands hold two at most
constexpr std::size_t BufferSize = 64 * 1024;
constexpr std::size_t PathSize = 4096;  // PATH_MAX on Linux
constexpr mode_t NewFileMode = 0666;    // less the umask, as any new file
constexpr std::uint16_t ExecFailedStatus = 127;  // as a shell reports it

using Path = std::array<char, PathSize>;

struct File {
  bool open = false;
  bool failed = false;       // a read, write or flush has failed
  bool replacement = false;  // a save's new file, renamed over target
  int fd = 0;                // meaningful only while open
  std::uint64_t position = 0;
  std::uint64_t readStart = 0;   // file offset of readCache[0]
  std::size_t readLength = 0;    // bytes valid in readCache
  std::uint64_t writeStart = 0;  // file offset of writeRun[0]
  std::size_t writeLength = 0;   // bytes pending in writeRun
  std::array<std::uint8_t, BufferSize> readCache{};
  std::array<std::uint8_t, BufferSize> writeRun{};
  Path tempName{};    // the replacement's own name
  Path targetName{};  // the name it replaces
};

std::array<File, MaxOpenFiles> files;

#ifdef TRAINER_TESTING
int callsUntilFailure = 0;  // 0 = no failure planned
#endif

// True when a planned failure falls on this call.
bool InjectFailure() {
#ifdef TRAINER_TESTING
  if (callsUntilFailure > 0 && --callsUntilFailure == 0) {
    errno = EIO;
    return true;
  }
#endif
  return false;
}

// The system calls of the file layer, each retried on EINTR.
int SysOpen(const char* name, int flags, mode_t mode = 0) {
  if (InjectFailure()) return -1;
  int fd = -1;
  do {
    fd = ::open(name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool SysWriteAll(int fd, const std::uint8_t* bytes, std::size_t length,
                 std::uint64_t offset) {
  while (length > 0) {
    if (InjectFailure()) return false;
    const ssize_t n = ::pwrite(fd, bytes, length, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    const auto written = static_cast<std::size_t>(n);
    bytes += written;
    length -= written;
    offset += written;
  }
  return true;
}

ssize_t SysRead(int fd, std::uint8_t* bytes, std::size_t length,
                std::uint64_t offset) {
  if (InjectFailure()) return -1;
  ssize_t n = -1;
  do {
    n = ::pread(fd, bytes, length, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

bool SysSync(int fd) {
  if (InjectFailure()) return false;
  int rc = -1;
  do {
    rc = ::fsync(fd);
  } while (rc < 0 && errno == EINTR);
  return rc == 0;
}

bool SysClose(int fd) {
  // close() is not retried: the descriptor is gone even when it says EINTR.
  const int rc = ::close(fd);
  return !InjectFailure() && rc == 0;
}

bool SysRename(const char* from, const char* to) {
  if (InjectFailure()) return false;
  return ::rename(from, to) == 0;
}

// The name up to its first NUL or blank, in the system's character set.
bool SystemName(std::span<const char> name, Path& out) {
  Text shortName{};
  const auto end = std::find_if(name.begin(), name.end(),
                                [](char c) { return c == 0 || c == ' '; });
  const auto length = std::min<std::size_t>(
      static_cast<std::size_t>(end - name.begin()), shortName.size() - 1);
  std::copy_n(name.begin(), length, shortName.begin());
  return NameForSystem(shortName, out);
}

File* Lookup(FileHandle handle) {
  if (handle >= files.size() || !files[handle].open) return nullptr;
  return &files[handle];
}

bool FlushWrites(File& f) {
  if (f.writeLength == 0) return true;
  const bool ok =
      SysWriteAll(f.fd, f.writeRun.data(), f.writeLength, f.writeStart);
  f.writeLength = 0;
  if (!ok) f.failed = true;
  return ok;
}

// Takes a free slot for fd; EMFILE when none is free.
std::uint16_t Attach(FileHandle& handle, int fd) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    File& f = files[i];
    if (f.open) continue;
    f.open = true;
    f.failed = false;
    f.replacement = false;
    f.fd = fd;
    f.position = f.readStart = f.writeStart = 0;
    f.readLength = f.writeLength = 0;
    handle = static_cast<FileHandle>(i);
    return 0;
  }
  (void)SysClose(fd);
  return EMFILE;
}

std::uint16_t ErrorCode() {
  return errno == 0 ? std::uint16_t{EIO} : static_cast<std::uint16_t>(errno);
}

bool IsDirectory(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// Fills the read cache at the position; false at the end of the file.
bool FillReadCache(File& f) {
  if (!FlushWrites(f)) return false;
  const ssize_t n =
      SysRead(f.fd, f.readCache.data(), f.readCache.size(), f.position);
  if (n < 0) f.failed = true;
  f.readStart = f.position;
  f.readLength = n > 0 ? static_cast<std::size_t>(n) : 0;
  return f.readLength > 0;
}

bool InReadCache(const File& f) {
  return f.position >= f.readStart && f.position < f.readStart + f.readLength;
}

// Writes out the folder that holds path, so that a rename in it survives a
// crash.  Nothing is reported: the file itself is already safe.
void SyncFolderOf(const Path& path) {
  Path folder{};
  const std::string_view name(path.data());
  const std::size_t slash = name.find_last_of('/');
  if (slash == std::string_view::npos) {
    folder[0] = '.';
  } else {
    std::copy_n(name.begin(), std::max<std::size_t>(slash, 1), folder.begin());
  }
  const int fd = SysOpen(folder.data(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  (void)SysSync(fd);
  (void)SysClose(fd);
}

}  // namespace

std::uint16_t OpenFile(FileHandle& handle, std::span<const char> name,
                       FileMode mode) {
  Path path{};
  if (!SystemName(name, path)) return ENOENT;
  int fd = -1;
  switch (mode) {
  case FileMode::Read: fd = SysOpen(path.data(), O_RDONLY); break;
  case FileMode::Create:
    fd = SysOpen(path.data(), O_RDWR | O_CREAT | O_TRUNC, NewFileMode);
    break;
  case FileMode::ReadWrite:
    fd = SysOpen(path.data(), O_RDWR);
    if (fd < 0) fd = SysOpen(path.data(), O_RDWR | O_CREAT, NewFileMode);
    break;
  }
  if (fd < 0) return ErrorCode();
  if (IsDirectory(fd)) {
    (void)SysClose(fd);
    return EISDIR;
  }
  return Attach(handle, fd);
}

void CloseFile(FileHandle handle, bool flush) {
  File* f = Lookup(handle);
  if (f == nullptr) return;
  if (flush) (void)FlushWrites(*f);
  f->writeLength = 0;
  if (!SysClose(f->fd)) f->failed = true;
  if (f->replacement) (void)::unlink(f->tempName.data());
  f->open = false;
}

void WriteBytes(FileHandle handle, std::span<const std::uint8_t> bytes) {
  File* f = Lookup(handle);
  if (f == nullptr) return;
  while (!bytes.empty()) {
    if (f->writeLength == f->writeRun.size() ||
        (f->writeLength > 0 && f->position != f->writeStart + f->writeLength)) {
      (void)FlushWrites(*f);
    }
    if (f->writeLength == 0) f->writeStart = f->position;
    const std::size_t n =
        std::min(bytes.size(), f->writeRun.size() - f->writeLength);
    std::copy_n(bytes.begin(), n, f->writeRun.begin() + f->writeLength);
    f->writeLength += n;
    // Bytes written over the read cache make it stale.
    if (f->position < f->readStart + f->readLength &&
        f->position + n > f->readStart) {
      f->readLength = 0;
    }
    f->position += n;
    bytes = bytes.subspan(n);
  }
}

void WriteByte(FileHandle handle, std::uint8_t b) {
  WriteBytes(handle, std::span<const std::uint8_t>(&b, 1));
}

void WriteWord(FileHandle handle, std::uint16_t w) {
  WriteByte(handle, static_cast<std::uint8_t>(w & 0xFF));
  WriteByte(handle, static_cast<std::uint8_t>(w >> 8));
}

std::size_t ReadBytes(FileHandle handle, std::span<std::uint8_t> out) {
  File* f = Lookup(handle);
  if (f == nullptr) return 0;
  std::size_t done = 0;
  while (done < out.size()) {
    if (f->writeLength > 0) (void)FlushWrites(*f);
    if (!InReadCache(*f) && !FillReadCache(*f)) break;
    const std::size_t offset = f->position - f->readStart;
    const std::size_t n = std::min(out.size() - done, f->readLength - offset);
    std::copy_n(f->readCache.begin() + offset, n, out.subspan(done).begin());
    done += n;
    f->position += n;
  }
  return done;
}

void ReadByte(FileHandle handle, std::uint8_t& b) {
  (void)ReadBytes(handle, std::span<std::uint8_t>(&b, 1));
}

void ReadWord(FileHandle handle, std::uint16_t& w) {
  auto low = static_cast<std::uint8_t>(w & 0xFF);
  auto high = static_cast<std::uint8_t>(w >> 8);
  ReadByte(handle, low);
  ReadByte(handle, high);
  w = static_cast<std::uint16_t>(low | (high << 8));
}

bool AtEndOfFile(FileHandle handle) {
  File* f = Lookup(handle);
  if (f == nullptr) return true;
  if (InReadCache(*f)) return false;
  return !FillReadCache(*f);
}

void SetPosition(FileHandle handle, std::uint32_t pos) {
  if (File* f = Lookup(handle)) f->position = pos;
}

std::uint32_t FileLength(FileHandle handle) {
  File* f = Lookup(handle);
  if (f == nullptr) return 0;
  struct stat st {};
  const std::uint64_t onDisk =
      ::fstat(f->fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  const std::uint64_t pending = f->writeStart + f->writeLength;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(std::max(onDisk, pending), UINT32_MAX));
}

bool FileFailed(FileHandle handle) {
  const File* f = Lookup(handle);
  return f == nullptr || f->failed;
}

std::uint16_t OpenReplacement(FileHandle& handle, std::span<const char> name) {
  Path target{};
  // An empty name (one that begins with a blank) names no file to create.
  if (!SystemName(name, target) || target[0] == 0) return ENOENT;
  struct stat st {};
  const bool exists = ::stat(target.data(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  // Only a plain file is replaced: renaming over a device or a pipe would
  // remove it.  A link is followed, so the file it names is replaced and the
  // link stays.
  if (exists && !S_ISREG(st.st_mode)) return EINVAL;
  if (exists && ::access(target.data(), W_OK) != 0) return ErrorCode();
  if (exists) {
    Path resolved{};
    if (::realpath(target.data(), resolved.data()) == nullptr) {
      return ErrorCode();
    }
    target = resolved;
  }

  Path temp{};
  constexpr std::string_view Suffix = ".XXXXXX";
  const std::size_t length = std::strlen(target.data());
  if (length + Suffix.size() >= temp.size()) return ENAMETOOLONG;
  std::copy_n(target.begin(), length, temp.begin());
  std::copy(Suffix.begin(), Suffix.end(), temp.begin() + length);
  if (InjectFailure()) return ErrorCode();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ErrorCode();
  // The new file gets the old one's permissions, or those of any new file.
  mode_t mode = st.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = NewFileMode & ~mask;
  }
  (void)::fchmod(fd, mode);
  const std::uint16_t error = Attach(handle, fd);
  if (error != 0) {
    (void)::unlink(temp.data());
    return error;
  }
  File& f = files[handle];
  f.replacement = true;
  f.tempName = temp;
  f.targetName = target;
  return 0;
}

bool CommitReplacement(FileHandle handle) {
  File* f = Lookup(handle);
  if (f == nullptr || !f->replacement) return false;
  const bool written = FlushWrites(*f) && !f->failed && SysSync(f->fd);
  const bool closed = SysClose(f->fd);
  f->open = false;
  if (written && closed &&
      SysRename(f->tempName.data(), f->targetName.data())) {
    SyncFolderOf(f->targetName);
    return true;
  }
  (void)::unlink(f->tempName.data());
  return false;
}

void GetDateTime(DateTime& dt) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  constexpr long NanosPerHundredth = 10'000'000;
  dt.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  dt.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  dt.day = static_cast<std::uint16_t>(local.tm_mday);
  dt.weekday = static_cast<std::uint8_t>(local.tm_wday);
  dt.hour = static_cast<std::uint16_t>(local.tm_hour);
  dt.minute = static_cast<std::uint16_t>(local.tm_min);
  dt.second = static_cast<std::uint16_t>(local.tm_sec);
  dt.hundredths = static_cast<std::uint16_t>(now.tv_nsec / NanosPerHundredth);
}

namespace {

// The candidates for a program name: the name itself when it holds a "/",
// else each directory of PATH in turn.  Returns false when there are no more.
bool NextCandidate(std::string_view name, std::string_view& pathList,
                   bool& first, Path& out) {
  if (name.find('/') != std::string_view::npos) {
    if (!first) return false;
    first = false;
    if (name.size() >= out.size()) return false;
    std::copy(name.begin(), name.end(), out.begin());
    out[name.size()] = 0;
    return true;
  }
  first = false;
  while (!pathList.empty()) {
    const std::size_t colon = pathList.find(':');
    std::string_view dir = pathList.substr(0, colon);
    pathList = colon == std::string_view::npos ? std::string_view{}
                                               : pathList.substr(colon + 1);
    if (dir.empty()) dir = ".";  // an empty entry names the current folder
    if (dir.size() + 1 + name.size() >= out.size()) continue;
    auto it = std::copy(dir.begin(), dir.end(), out.begin());
    *it++ = '/';
    it = std::copy(name.begin(), name.end(), it);
    *it = 0;
    return true;
  }
  return false;
}

}  // namespace

void RunProgram(std::span<const char> name, std::span<const char> args,
                std::uint16_t& error, std::uint16_t& exitCode) {
  const auto nameEnd = std::find_if(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ';
  });
  Text program{};
  const auto nameLength = std::min<std::size_t>(
      static_cast<std::size_t>(nameEnd - name.begin()), program.size() - 1);
  std::copy_n(name.begin(), nameLength, program.begin());
  Path programName{};
  Text argument{};
  const auto argsEnd = std::find(args.begin(), args.end(), 0);
  std::copy_n(
      args.begin(),
      std::min<std::size_t>(static_cast<std::size_t>(argsEnd - args.begin()),
                            argument.size() - 1),
      argument.begin());
  if (nameLength == 0 || !NameForSystem(program, programName)) {
    error = ENOENT;
    return;
  }

  // Every candidate path is made before the fork: the child only execs.
  constexpr std::size_t MaxCandidates = 64;
  std::array<Path, MaxCandidates> candidates;
  std::size_t candidateCount = 0;
  const char* pathEnv = std::getenv("PATH");
  std::string_view pathList = pathEnv != nullptr ? pathEnv : "/usr/bin:/bin";
  bool first = true;
  while (candidateCount < MaxCandidates &&
         NextCandidate(programName.data(), pathList, first,
                       candidates[candidateCount])) {
    ++candidateCount;
  }

  int report[2];  // the child writes its exec errno here; EOF means it ran
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = ErrorCode();
    return;
  }
  FlushOutput();
  SuspendConsole();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    char* argv[3] = {programName.data(),
                     argument[0] != 0 ? argument.data() : nullptr, nullptr};
    int lastError = ENOENT;
    for (std::size_t i = 0; i < candidateCount; ++i) {
      ::execv(candidates[i].data(), argv);
      if (errno != ENOENT || lastError == ENOENT) lastError = errno;
    }
    (void)!::write(report[1], &lastError, sizeof lastError);
    ::_exit(ExecFailedStatus);
  }
  ::close(report[1]);
  error = 0;
  exitCode = 0;
  if (child < 0) {
    error = ErrorCode();
  } else {
    int childError = 0;
    ssize_t n = 0;
    do {
      n = ::read(report[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (n == sizeof childError) {
      error = static_cast<std::uint16_t>(childError);
    } else if (WIFSIGNALED(status)) {
      exitCode = static_cast<std::uint16_t>(WTERMSIG(status) << 8);
    } else {
      exitCode = static_cast<std::uint16_t>(WEXITSTATUS(status));
    }
  }
  ::close(report[0]);
  ResumeConsole();
}

#ifdef TRAINER_TESTING
void FailNthCall(int n) { callsUntilFailure = n; }
bool FailurePending() { return callsUntilFailure > 0; }
#endif

}  // namespace console
