// console/posix/files.cpp: files, on a POSIX system.
//
// Names are resolved by the program itself where it writes: each part of a
// name is opened in turn with O_NOFOLLOW, and a link among them read and
// followed by hand once its owner is checked.  Opens
// never block (O_NONBLOCK), so that a FIFO or a device is looked at and
// refused rather than waited on.  A save writes a file with no name
// (O_TMPFILE) where the file system allows, and names it only at the commit.
// An append is one write where the file ends at that moment (O_APPEND), so
// that whatever another program has added meanwhile stays; its lock is
// only ever tried, never waited for.
#include "console/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string_view>

#include "console/file_system.hpp"

namespace console {

namespace {

constexpr std::size_t PathSize = 4096;  // PATH_MAX on Linux
constexpr mode_t NewFileMode = 0666;    // less the umask, as any new file
constexpr mode_t PermissionBits = 07777;
constexpr int MaxLinkSteps = 40;  // as the kernel allows
constexpr int TempNameTries = 100;
// Looks at a name again when what it names changes between the look and the
// open, but not for ever while another keeps changing it.
constexpr int OpenAttempts = 10;
constexpr int NoDescriptor = -1;
// Where Linux shows the program's open files by their descriptors.
constexpr std::string_view ProcSelfFd = "/proc/self/fd";

using Path = std::array<char, PathSize>;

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

// The new file of a save while it has a name, for RemoveUnfinishedReplacement:
// noted just before the name is made, so that a signal that comes as it is
// made finds it.  Should the making fail (the name is taken), what a signal
// then removes has a name of a save's own making: one that a killed save
// left.
volatile std::sig_atomic_t unfinishedFolder = NoDescriptor;
std::array<char, FileNameSize> unfinishedName{};

// The system calls of the file layer, each retried on EINTR.
int SysOpenAt(int folder, const char* name, int flags, mode_t mode = 0) {
  if (InjectFailure()) return -1;
  int fd = -1;
  do {
    fd = ::openat(folder, name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// One write of lead, then bytes, as far as it goes; what it wrote, or -1.
ssize_t SysWrite(int fd, std::span<const std::uint8_t> lead,
                 std::span<const std::uint8_t> bytes) {
  if (InjectFailure()) return -1;
  // writev takes its buffers as not const, but only reads them.
  std::array<iovec, 2> parts{
      iovec{.iov_base = const_cast<std::uint8_t*>(lead.data()),
            .iov_len = lead.size()},
      iovec{.iov_base = const_cast<std::uint8_t*>(bytes.data()),
            .iov_len = bytes.size()}};
  ssize_t n = -1;
  do {
    n = ::writev(fd, parts.data(), static_cast<int>(parts.size()));
  } while (n < 0 && errno == EINTR);
  return n;
}

bool SysTruncate(int fd, std::uint64_t length) {
  if (InjectFailure()) return false;
  int rc = -1;
  do {
    rc = ::ftruncate(fd, static_cast<off_t>(length));
  } while (rc < 0 && errno == EINTR);
  return rc == 0;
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

// Takes the lock that keeps other instances out while the file is open,
// without waiting: false when another program holds a lock on it, even one
// for reading.  A file system without locks is used without.
bool TryLockWhole(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  int rc = -1;
  while ((rc = ::fcntl(fd, F_SETLK, &whole)) < 0 && errno == EINTR) {
  }
  return rc == 0 || (errno != EAGAIN && errno != EACCES);
}

FileStatus StatusOfErrno() {
  switch (errno) {
  case ENOENT:
  case ENOTDIR:
  case ENAMETOOLONG: return FileStatus::NotFound;
  case EISDIR:
  case ELOOP:
  case ENXIO: return FileStatus::Refused;
  default: return FileStatus::Failed;
  }
}

// Whether the file open as fd, in the folder open as folder, may be taken
// as the user's own.  In a folder where another user may make names (one
// not the user's, or that others may write to), a file of more than one name
// is Refused: one of them may be another user's hard link to a file of the
// user's, made where the system lets anyone link to any file; and a file of
// another user (neither the user nor root) is Untrusted: what another may
// write is not the user's record.
FileStatus OwnHere(int fd, int folder) {
  struct stat file {};
  struct stat place {};
  if (::fstat(fd, &file) != 0) return StatusOfErrno();
  const bool shared = ::fstatat(folder, ".", &place, 0) != 0 ||
                      place.st_uid != ::geteuid() ||
                      (place.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (!shared) return FileStatus::Ok;
  if (file.st_nlink > 1) return FileStatus::Refused;
  if (file.st_uid != ::geteuid() && file.st_uid != 0) {
    return FileStatus::Untrusted;
  }
  return FileStatus::Ok;
}

int Descriptor(const File& f) { return static_cast<int>(f.handle); }

// The file that name names, NUL-terminated in out; false when it names
// none.
bool SystemName(const Name& name, Path& out) {
  const std::string_view file = FilePart(name);
  if (file.empty() || file.size() >= out.size()) return false;
  out.fill('\0');
  std::copy(file.begin(), file.end(), out.begin());
  return true;
}

// Where a name leads: a folder and a name within it.  The folder is the
// current one until a part of the name leads elsewhere.
struct Place {
  Place() = default;
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;
  ~Place() noexcept { MoveTo(NoDescriptor); }
  // Makes fd (an open folder, or NoDescriptor for the current one) the
  // place's folder.
  void MoveTo(int fd) {
    if (folder >= 0) (void)::close(folder);
    folder = fd < 0 ? AT_FDCWD : fd;
  }
  int folder = AT_FDCWD;
  std::array<char, FileNameSize> name{};
  bool nameFromLink = false;  // the name is the one a link gave
  int linksFollowed = 0;
};

// Reads the link open as link (O_PATH | O_NOFOLLOW; st is its status) into
// target, n bytes, when it belongs to the user or to root.  What is read is
// the link that was checked, even if another has taken its name meanwhile.
FileStatus ReadOwnLink(int link, const struct stat& st, Place& place,
                       Path& target, std::size_t& n) {
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    return FileStatus::Untrusted;
  }
  if (++place.linksFollowed > MaxLinkSteps) return FileStatus::Refused;
  const ssize_t got = ::readlinkat(link, "", target.data(), target.size() - 1);
  if (got <= 0) return got == 0 ? FileStatus::NotFound : StatusOfErrno();
  n = static_cast<std::size_t>(got);
  return FileStatus::Ok;
}

// Walks path from place's folder (from "/" when it is absolute) to the
// folder of its last part, one part at a time, each opened with O_NOFOLLOW:
// a link on the way is followed only as ReadOwnLink allows.  Leaves place in
// that folder, with the last part as its name.
FileStatus EnterFolder(std::string_view path, Place& place) {
  Path walk{};  // what is left to walk: from at to length
  std::size_t length = path.size();
  if (length >= walk.size()) return FileStatus::NotFound;
  std::copy(path.begin(), path.end(), walk.begin());
  std::size_t at = 0;
  for (;;) {
    if (walk[at] == '/') {
      const int root = SysOpenAt(AT_FDCWD, "/", O_PATH | O_DIRECTORY);
      if (root < 0) return StatusOfErrno();
      place.MoveTo(root);
    }
    while (at < length && walk[at] == '/') ++at;
    std::size_t end = at;
    while (end < length && walk[end] != '/') ++end;
    std::size_t next = end;
    while (next < length && walk[next] == '/') ++next;
    const std::string_view part(walk.data() + at, end - at);
    if (next == length) {
      if (part.empty() || part == "." || part == "..") {
        return FileStatus::Refused;
      }
      if (part.size() >= place.name.size()) return FileStatus::NotFound;
      place.name.fill('\0');
      std::copy(part.begin(), part.end(), place.name.begin());
      return FileStatus::Ok;
    }
    walk[end] = '\0';
    const int folder =
        SysOpenAt(place.folder, part.data(), O_PATH | O_NOFOLLOW | O_DIRECTORY);
    if (folder >= 0) {
      place.MoveTo(folder);
      at = next;
      continue;
    }
    if (errno != ENOTDIR) return StatusOfErrno();
    // A link, or a file where a folder should be.
    const int fd = SysOpenAt(place.folder, part.data(), O_PATH | O_NOFOLLOW);
    if (fd < 0) return StatusOfErrno();
    struct stat st {};
    FileStatus status =
        ::fstat(fd, &st) == 0 ? FileStatus::Ok : StatusOfErrno();
    Path target{};
    std::size_t n = 0;
    if (status == FileStatus::Ok) {
      status = S_ISLNK(st.st_mode) ? ReadOwnLink(fd, st, place, target, n)
                                   : FileStatus::NotFound;  // not a folder
    }
    (void)::close(fd);
    if (status != FileStatus::Ok) return status;
    // The link's target takes the link's place in what is left to walk.
    const std::size_t rest = length - next;
    if (n + 1 + rest >= walk.size()) return FileStatus::NotFound;
    std::memmove(walk.data() + n + 1, walk.data() + next, rest);
    std::copy_n(target.begin(), n, walk.begin());
    walk[n] = '/';
    length = n + 1 + rest;
    walk[length] = '\0';
    at = 0;
  }
}

// Follows the link at place one step, as ReadOwnLink allows: place then
// names what the link names.
FileStatus FollowOwnLink(int link, const struct stat& st, Place& place) {
  Path target{};
  std::size_t n = 0;
  const FileStatus read = ReadOwnLink(link, st, place, target, n);
  if (read != FileStatus::Ok) return read;
  return EnterFolder(std::string_view(target.data(), n), place);
}

enum class Found : std::uint8_t { PlainFile, Nothing };

// Follows own links from place to what it finally names: a plain file (st
// is its status) or nothing at all.  Anything else is refused, and so is a
// link that leads nowhere: it names no file to make.
FileStatus Resolve(Place& place, Found& found, struct stat& st) {
  for (;;) {
    const int fd =
        SysOpenAt(place.folder, place.name.data(), O_PATH | O_NOFOLLOW);
    if (fd < 0) {
      if (errno != ENOENT) return StatusOfErrno();
      if (place.nameFromLink) return FileStatus::Refused;
      found = Found::Nothing;
      return FileStatus::Ok;
    }
    const bool known = ::fstat(fd, &st) == 0;
    FileStatus status = known ? FileStatus::Ok : StatusOfErrno();
    const bool link = known && S_ISLNK(st.st_mode);
    if (link) {
      status = FollowOwnLink(fd, st, place);
      place.nameFromLink = true;
    }
    (void)::close(fd);
    if (status != FileStatus::Ok) return status;
    if (!link) {
      if (!S_ISREG(st.st_mode)) return FileStatus::Refused;
      found = Found::PlainFile;
      return FileStatus::Ok;
    }
  }
}

// Opens the plain file that place names: for reading alone, or for reading
// and writing, when it makes it new if there is none (exclusively, so that
// nothing already there is used).  When what is there changes between the
// look and the open, it looks again.
FileStatus OpenResolved(Place& place, bool writing, int& fd) {
  const int access = writing ? O_RDWR : O_RDONLY;
  for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
    Found found = Found::Nothing;
    struct stat st {};
    if (const FileStatus status = Resolve(place, found, st);
        status != FileStatus::Ok) {
      return status;
    }
    if (found == Found::Nothing && !writing) return FileStatus::NotFound;
    fd = found == Found::PlainFile
             ? SysOpenAt(place.folder, place.name.data(),
                         access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY)
             : SysOpenAt(place.folder, place.name.data(),
                         access | O_CREAT | O_EXCL | O_NOFOLLOW, NewFileMode);
    if (fd >= 0) return FileStatus::Ok;
    if (errno != ENOENT && errno != EEXIST && errno != ELOOP) {
      return StatusOfErrno();
    }
  }
  return FileStatus::Refused;
}

// The folder of place, opened for reading where it may be, so that it can be
// synced, else only as a place.
int OpenFolder(const Place& place) {
  const int fd = SysOpenAt(place.folder, ".", O_RDONLY | O_DIRECTORY);
  if (fd >= 0 || errno != EACCES) return fd;
  return SysOpenAt(place.folder, ".", O_PATH | O_DIRECTORY);
}

// Keeps fd only when it is a plain file, and lets it block from now on.
FileStatus KeepPlainFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    (void)SysClose(fd);
    return FileStatus::Refused;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return FileStatus::Ok;
}

// A name for the new file of a save, unlikely to be taken.
void MakeSaveName(const File& f, int attempt,
                  std::array<char, FileNameSize>& out) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  MakeTempName({}, f.targetName.data(), static_cast<std::uint64_t>(now.tv_nsec),
               static_cast<std::uint64_t>(::getpid()), attempt, out);
}

void ForgetUnfinished() { unfinishedFolder = NoDescriptor; }

void NoteUnfinished(const File& f) {
  unfinishedName = f.tempName;
  // The name is in place before a handler can see the folder.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  unfinishedFolder = static_cast<int>(f.folder);
}

// Gives the new file of a save a name in its folder: made exclusively, so
// that no file or link already there is used.
bool NameNewFile(File& f) {
  const int folder = static_cast<int>(f.folder);
  // Where /proc shows the file: its folder, "/" and the descriptor.
  std::array<char, ProcSelfFd.size() + 16> self{};
  char* at = std::copy(ProcSelfFd.begin(), ProcSelfFd.end(), self.data());
  *at++ = '/';
  (void)std::to_chars(at, self.data() + self.size() - 1, Descriptor(f));
  for (int attempt = 0; attempt < TempNameTries; ++attempt) {
    MakeSaveName(f, attempt, f.tempName);
    if (InjectFailure()) break;
    NoteUnfinished(f);
    int rc = ::linkat(AT_FDCWD, self.data(), folder, f.tempName.data(),
                      AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno == ENOENT) {  // no /proc: the privileged way
      rc =
          ::linkat(Descriptor(f), "", folder, f.tempName.data(), AT_EMPTY_PATH);
    }
    if (rc == 0) return true;
    ForgetUnfinished();
    if (errno != EEXIST) break;
  }
  f.tempName.fill('\0');
  return false;
}

// Creates the new file of a save in place's folder: without a name where
// the file system allows, else with one of its own, made exclusively.
FileStatus CreateNewFile(File& f, mode_t mode) {
  const int folder = static_cast<int>(f.folder);
  // A file without a name can be given one only through /proc, or by a
  // user who may name any file (root): without either, it is made named.
  const bool canNameLater =
      ::faccessat(AT_FDCWD, ProcSelfFd.data(), X_OK, 0) == 0 ||
      ::geteuid() == 0;
  int fd = -1;
  if (canNameLater) {
    fd = SysOpenAt(folder, ".", O_TMPFILE | O_RDWR, mode);
    if (fd >= 0) {
      AttachHandle(f, fd);
      return FileStatus::Ok;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return StatusOfErrno();
    }
  }
  for (int attempt = 0; attempt < TempNameTries; ++attempt) {
    MakeSaveName(f, attempt, f.tempName);
    NoteUnfinished(f);
    fd = SysOpenAt(folder, f.tempName.data(),
                   O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd >= 0) {
      AttachHandle(f, fd);
      return FileStatus::Ok;
    }
    ForgetUnfinished();
    if (errno != EEXIST) break;
  }
  f.tempName.fill('\0');
  return StatusOfErrno();
}

// Removes the named new file of a save, if it has one.
void RemoveTemp(File& f) {
  if (f.tempName[0] != '\0') {
    (void)::unlinkat(static_cast<int>(f.folder), f.tempName.data(), 0);
    f.tempName.fill('\0');
  }
  ForgetUnfinished();
}

void CloseFolder(File& f) {
  if (f.folder >= 0) (void)::close(static_cast<int>(f.folder));
  f.folder = -1;
  f.replacement = false;
}

}  // namespace

std::size_t SystemWriteOnce(const File& f, std::span<const std::uint8_t> bytes,
                            std::uint64_t offset) {
  for (;;) {
    if (InjectFailure()) return 0;
    const ssize_t n = ::pwrite(Descriptor(f), bytes.data(), bytes.size(),
                               static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n <= 0 ? 0 : static_cast<std::size_t>(n);
  }
}

std::int64_t SystemReadAt(const File& f, std::span<std::uint8_t> out,
                          std::uint64_t offset) {
  if (InjectFailure()) return -1;
  ssize_t n = -1;
  do {
    n = ::pread(Descriptor(f), out.data(), out.size(),
                static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

std::uint64_t SystemLength(const File& f) {
  struct stat st {};
  return ::fstat(Descriptor(f), &st) == 0
             ? static_cast<std::uint64_t>(st.st_size)
             : 0;
}

FileIdentity IdentityOf(const File& f) {
  struct stat st {};
  if (f.handle == -1 || ::fstat(Descriptor(f), &st) != 0) return {};
  return {.device = static_cast<std::uint64_t>(st.st_dev),
          .file = static_cast<std::uint64_t>(st.st_ino)};
}

Appended SystemAppend(const File& f, std::span<const std::uint8_t> lead,
                      std::span<const std::uint8_t> bytes) {
  // The descriptor appends (O_APPEND) for this write alone: the system then
  // puts the bytes at the end as it is when they are written.
  const int fd = Descriptor(f);
  const int flags = ::fcntl(fd, F_GETFL);
  Appended done;
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) < 0) return done;
  const ssize_t n = SysWrite(fd, lead, bytes);
  if (n > 0) {
    done.written = static_cast<std::size_t>(n);
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    done.end = end >= 0 ? static_cast<std::uint64_t>(end) : SystemLength(f);
  }
  (void)::fcntl(fd, F_SETFL, flags);
  return done;
}

bool SystemCut(const File& f, std::uint64_t length) {
  return SysTruncate(Descriptor(f), length);
}

FileStatus OpenFile(File& file, const Name& name, FileMode mode) {
  CloseFile(file);
  Path path{};
  if (!SystemName(name, path)) return FileStatus::NotFound;
  const bool appending =
      mode == FileMode::Append || mode == FileMode::AppendLines;
  int fd = NoDescriptor;
  if (mode == FileMode::Read) {
    fd = SysOpenAt(AT_FDCWD, path.data(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return StatusOfErrno();
  } else {
    Place place;
    FileStatus status = EnterFolder(path.data(), place);
    if (status == FileStatus::Ok) status = OpenResolved(place, appending, fd);
    if (status == FileStatus::Ok) {
      status = OwnHere(fd, place.folder);
      if (status != FileStatus::Ok) (void)SysClose(fd);
    }
    if (status != FileStatus::Ok) return status;
  }
  if (const FileStatus kept = KeepPlainFile(fd); kept != FileStatus::Ok) {
    return kept;
  }
  if (appending && !TryLockWhole(fd)) {
    (void)SysClose(fd);
    return FileStatus::Busy;
  }
  AttachHandle(file, fd);
  file.appending = appending;
  file.lines = mode == FileMode::AppendLines;
  return FileStatus::Ok;
}

void CloseFile(File& file) {
  if (file.handle >= 0) {
    (void)FlushPending(file);
    if (!SysClose(Descriptor(file))) file.failed = true;
    file.handle = -1;
  }
  if (file.replacement) {
    RemoveTemp(file);
    CloseFolder(file);
  }
}

bool FileExists(const Name& name) {
  Path path{};
  struct stat st {};
  return SystemName(name, path) &&
         ::fstatat(AT_FDCWD, path.data(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         !S_ISDIR(st.st_mode);
}

FileStatus OpenReplacement(File& file, const Name& name) {
  CloseFile(file);
  Path path{};
  if (!SystemName(name, path)) return FileStatus::NotFound;
  Place place;
  Found found = Found::Nothing;
  struct stat st {};
  FileStatus status = EnterFolder(path.data(), place);
  if (status == FileStatus::Ok) status = Resolve(place, found, st);
  if (status != FileStatus::Ok) return status;
  mode_t mode = NewFileMode;
  if (found == Found::PlainFile) {
    // Only what may be written now is replaced.
    const int probe = SysOpenAt(place.folder, place.name.data(),
                                O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (probe < 0) return StatusOfErrno();
    (void)::close(probe);
    mode = st.st_mode & PermissionBits;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = NewFileMode & ~mask;
  }
  file.folder = OpenFolder(place);
  if (file.folder < 0) return StatusOfErrno();
  file.targetName = place.name;
  file.tempName.fill('\0');
  status = CreateNewFile(file, mode);
  file.replacement = true;  // after Attach, which clears it
  if (status != FileStatus::Ok) {
    CloseFolder(file);
    return status;
  }
  // The old file's owner first (a change of owner may clear the set-id
  // bits), then its permissions, which the umask may have cut.  A user who
  // may not give the file to its owner may still give it the group.
  if (found == Found::PlainFile &&
      ::fchown(Descriptor(file), st.st_uid, st.st_gid) != 0) {
    (void)::fchown(Descriptor(file), static_cast<uid_t>(-1), st.st_gid);
  }
  (void)::fchmod(Descriptor(file), mode);
  return FileStatus::Ok;
}

FileStatus CommitReplacement(File& file) {
  if (file.handle < 0 || !file.replacement) return FileStatus::Failed;
  const int folder = static_cast<int>(file.folder);
  bool ok = FlushPending(file) && !file.failed && SysSync(Descriptor(file));
  if (ok && file.tempName[0] == '\0') ok = NameNewFile(file);
  const bool closed = SysClose(Descriptor(file));
  file.handle = -1;
  ok = ok && closed && !InjectFailure() &&
       ::renameat(folder, file.tempName.data(), folder,
                  file.targetName.data()) == 0;
  if (ok) {
    file.tempName.fill('\0');
    ForgetUnfinished();
    // The new name is on disk once the folder is; a folder that cannot be
    // synced does not undo a save that is in place.
    (void)SysSync(folder);
  }
  RemoveTemp(file);
  CloseFolder(file);
  return ok ? FileStatus::Ok : FileStatus::Failed;
}

void RemoveUnfinishedReplacement() noexcept {
  const int folder = unfinishedFolder;
  if (folder >= 0) (void)::unlinkat(folder, unfinishedName.data(), 0);
}

#ifdef TRAINER_TESTING
void FailNthCall(int n) { callsUntilFailure = n; }
bool FailurePending() { return callsUntilFailure > 0; }
#endif

}  // namespace console
