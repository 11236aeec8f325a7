// console/windows/files.cpp: files, on Windows.
//
// Names are the program's CP932 turned into UTF-16 for the system's wide
// calls.  Only a file on a disk is kept open: a folder, a device (CON, NUL,
// a serial port) or a pipe is looked at and refused.  Each read and write
// gives its position, as pread and pwrite do.  A save writes a new file
// beside the old one, flushes it to the disk and moves it over the old one
// in one step that is on the disk when it returns (MoveFileExW with
// write-through), so that the old file stays whole until then; the new file
// takes the folder's permissions, as any new file there.  Links are
// followed as the system follows them: making one takes a privilege of its
// own there; how many names a file has is not looked at.  A lock there keeps
// every other writer out of the file, not only other instances of the
// program.
#include "console/files.hpp"

#include <windows.h>

#include <algorithm>
#include <span>
#include <string_view>

#include "console/charset.hpp"
#include "console/file_system.hpp"
#include "console/windows/handles.hpp"
#include "console/windows/wide_names.hpp"

namespace console {

namespace {

constexpr int TempNameTries = 100;
constexpr DWORD ShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr std::intptr_t NoHandle = -1;  // INVALID_HANDLE_VALUE

#ifdef TRAINER_TESTING
int callsUntilFailure = 0;  // 0 = no failure planned
#endif

// True when a planned failure falls on this call.
bool InjectFailure() {
#ifdef TRAINER_TESTING
  if (callsUntilFailure > 0 && --callsUntilFailure == 0) {
    ::SetLastError(ERROR_IO_DEVICE);
    return true;
  }
#endif
  return false;
}

// The new file of a save while it is being written, for
// RemoveUnfinishedReplacement, which may run on the thread of a console
// event.
WideName unfinishedName{};
volatile LONG unfinished = 0;

HANDLE Handle(const File& f) { return reinterpret_cast<HANDLE>(f.handle); }

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// The system calls of the file layer.
HANDLE SysCreate(const wchar_t* name, DWORD access, DWORD share,
                 DWORD disposition) {
  if (InjectFailure()) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(name, access, share, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One write at the end of the file as it is at that moment; what it wrote.
DWORD SysWriteAtEnd(HANDLE h, std::span<const std::uint8_t> bytes) {
  if (InjectFailure()) return 0;
  // Both halves of the offset all ones: at the end of the file.
  OVERLAPPED atEnd{};
  atEnd.Offset = MAXDWORD;
  atEnd.OffsetHigh = MAXDWORD;
  DWORD written = 0;
  const auto chunk = static_cast<DWORD>(std::min(bytes.size(), MaxTransfer));
  if (!::WriteFile(h, bytes.data(), chunk, &written, &atEnd)) return 0;
  return written;
}

bool SysTruncate(HANDLE h, std::uint64_t length) {
  if (InjectFailure()) return false;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end);
}

bool SysFlush(HANDLE h) { return !InjectFailure() && ::FlushFileBuffers(h); }

bool SysClose(HANDLE h) {
  const BOOL closed = ::CloseHandle(h);
  return !InjectFailure() && closed;
}

// Gives from the name to, replacing what had it, in one step that is on the
// disk when it returns.
bool SysMove(const wchar_t* from, const wchar_t* to) {
  return !InjectFailure() &&
         ::MoveFileExW(from, to,
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// Takes the lock that keeps other instances out while the file is open,
// without waiting: false when another program holds a lock on it.  A file
// system without locks is used without.
bool TryLockWhole(HANDLE h) {
  OVERLAPPED whole{};
  return ::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                      MAXDWORD, MAXDWORD, &whole) ||
         ::GetLastError() != ERROR_LOCK_VIOLATION;
}

FileStatus StatusOfError(DWORD error) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_NAME:
  case ERROR_BAD_PATHNAME:
  case ERROR_FILENAME_EXCED_RANGE:
  case ERROR_INVALID_DRIVE:
  case ERROR_BAD_NETPATH:
  case ERROR_BAD_NET_NAME:
  case ERROR_DIRECTORY: return FileStatus::NotFound;
  case ERROR_CANT_RESOLVE_FILENAME: return FileStatus::Refused;
  default: return FileStatus::Failed;
  }
}

// The status of a failed open of path: a folder is refused, whatever the
// system said.
FileStatus StatusOfOpen(const wchar_t* path) {
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return FileStatus::Refused;
  }
  return StatusOfError(error);
}

// The file that name names (its system form is CP932), in UTF-16.
bool SystemName(const Name& name, WideName& out) {
  const std::string_view file = FilePart(name);
  return !file.empty() && file.size() < FileNameSize && ToWideName(file, out);
}

// Keeps h only when it is a file on a disk, not a folder.
FileStatus KeepDiskFile(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    (void)SysClose(h);
    return FileStatus::Refused;
  }
  return FileStatus::Ok;
}

// Where the last part of a CP932 path begins: after its last "\", "/" or
// drive's ":", read character by character, since a trail byte may be "\".
std::size_t LeafStart(std::string_view path) {
  std::size_t leaf = 0;
  std::size_t i = 0;
  while (i < path.size()) {
    const std::size_t length = Cp932CharacterLength(path.substr(i));
    if (length == 1 && (path[i] == '\\' || path[i] == '/' || path[i] == ':')) {
      leaf = i + 1;
    }
    i += length;
  }
  return leaf;
}

// A name for the new file of a save, in its target's folder, unlikely to be
// taken.
void MakeSaveName(const File& f, int attempt,
                  std::array<char, FileNameSize>& out) {
  const std::string_view target(f.targetName.data());
  const std::size_t leaf = LeafStart(target);
  MakeTempName(target.substr(0, leaf), target.substr(leaf), ::GetTickCount64(),
               ::GetCurrentProcessId(), attempt, out);
}

void NoteUnfinished(const WideName& name) {
  unfinishedName = name;
  ::InterlockedExchange(&unfinished, 1);
}

void ForgetUnfinished() { ::InterlockedExchange(&unfinished, 0); }

// Removes the new file of a save, if it has one.
void RemoveTemp(File& f) {
  WideName temp{};
  if (f.tempName[0] != '\0' && ToWideName(f.tempName, temp)) {
    (void)::DeleteFileW(temp.data());
  }
  f.tempName.fill('\0');
  ForgetUnfinished();
}

// Creates the new file of a save beside its target, with a name of its own
// made exclusively, so that no file already there is used.  Others may
// remove it (a console event does) but neither read nor write it.
FileStatus CreateNewFile(File& f) {
  for (int attempt = 0; attempt < TempNameTries; ++attempt) {
    MakeSaveName(f, attempt, f.tempName);
    WideName temp{};
    if (!ToWideName(f.tempName, temp)) break;
    const HANDLE h = SysCreate(temp.data(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_DELETE, CREATE_NEW);
    if (h != INVALID_HANDLE_VALUE) {
      AttachHandle(f, reinterpret_cast<std::intptr_t>(h));
      NoteUnfinished(temp);
      return FileStatus::Ok;
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) {
      f.tempName.fill('\0');
      return StatusOfError(::GetLastError());
    }
  }
  f.tempName.fill('\0');
  return FileStatus::Failed;
}

// Checks that path names a file on a disk that may be written, or nothing
// at all (exists is then false).
FileStatus CheckTarget(const wchar_t* path, bool& exists) {
  exists = false;
  const DWORD attributes = ::GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? FileStatus::Ok
                                         : StatusOfError(error);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileStatus::Refused;
  // Only what may be written now is replaced.
  const HANDLE probe = SysCreate(path, GENERIC_WRITE, ShareAll, OPEN_EXISTING);
  if (probe == INVALID_HANDLE_VALUE) return StatusOfOpen(path);
  const FileStatus kept = KeepDiskFile(probe);
  if (kept != FileStatus::Ok) return kept;
  (void)::CloseHandle(probe);
  exists = true;
  return FileStatus::Ok;
}

}  // namespace

std::size_t SystemWriteOnce(const File& f, std::span<const std::uint8_t> bytes,
                            std::uint64_t offset) {
  if (InjectFailure()) return 0;
  OVERLAPPED at = At(offset);
  DWORD written = 0;
  const auto chunk = static_cast<DWORD>(std::min(bytes.size(), MaxTransfer));
  if (!::WriteFile(Handle(f), bytes.data(), chunk, &written, &at)) return 0;
  return written;
}

std::int64_t SystemReadAt(const File& f, std::span<std::uint8_t> out,
                          std::uint64_t offset) {
  if (InjectFailure()) return -1;
  OVERLAPPED at = At(offset);
  DWORD read = 0;
  const auto chunk = static_cast<DWORD>(std::min(out.size(), MaxTransfer));
  if (!::ReadFile(Handle(f), out.data(), chunk, &read, &at)) {
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return read;
}

std::uint64_t SystemLength(const File& f) {
  LARGE_INTEGER size{};
  return ::GetFileSizeEx(Handle(f), &size) && size.QuadPart > 0
             ? static_cast<std::uint64_t>(size.QuadPart)
             : 0;
}

FileIdentity IdentityOf(const File& f) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (f.handle == -1 || !::GetFileInformationByHandle(Handle(f), &info)) {
    return {};
  }
  constexpr unsigned HighShift = 32;
  return {.device = info.dwVolumeSerialNumber,
          .file = std::uint64_t{info.nFileIndexHigh} << HighShift |
                  info.nFileIndexLow};
}

Appended SystemAppend(const File& f, std::span<const std::uint8_t> lead,
                      std::span<const std::uint8_t> bytes) {
  Appended done;
  // The lead in a write of its own: the lock keeps every other writer from
  // coming between.
  done.written = lead.empty() ? 0 : SysWriteAtEnd(Handle(f), lead);
  if (done.written == lead.size()) {
    done.written += SysWriteAtEnd(Handle(f), bytes);
  }
  // The lock, where there is one, keeps every other writer out meanwhile.
  if (done.written > 0) done.end = SystemLength(f);
  return done;
}

bool SystemCut(const File& f, std::uint64_t length) {
  return SysTruncate(Handle(f), length);
}

FileStatus OpenFile(File& file, const Name& name, FileMode mode) {
  CloseFile(file);
  WideName path{};
  if (!SystemName(name, path)) return FileStatus::NotFound;
  const bool appending =
      mode == FileMode::Append || mode == FileMode::AppendLines;
  const HANDLE h =
      !appending ? SysCreate(path.data(), GENERIC_READ, ShareAll, OPEN_EXISTING)
                 : SysCreate(path.data(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return StatusOfOpen(path.data());
  if (const FileStatus kept = KeepDiskFile(h); kept != FileStatus::Ok) {
    return kept;
  }
  if (appending && !TryLockWhole(h)) {
    (void)SysClose(h);
    return FileStatus::Busy;
  }
  AttachHandle(file, reinterpret_cast<std::intptr_t>(h));
  file.appending = appending;
  file.lines = mode == FileMode::AppendLines;
  return FileStatus::Ok;
}

void CloseFile(File& file) {
  if (file.handle != NoHandle) {
    (void)FlushPending(file);
    if (!SysClose(Handle(file))) file.failed = true;
    file.handle = NoHandle;
  }
  if (file.replacement) {
    RemoveTemp(file);
    file.replacement = false;
  }
}

bool FileExists(const Name& name) {
  WideName path{};
  if (!SystemName(name, path)) return false;
  const DWORD attributes = ::GetFileAttributesW(path.data());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

FileStatus OpenReplacement(File& file, const Name& name) {
  CloseFile(file);
  WideName path{};
  if (!SystemName(name, path)) return FileStatus::NotFound;
  bool exists = false;
  if (const FileStatus target = CheckTarget(path.data(), exists);
      target != FileStatus::Ok) {
    return target;
  }
  const std::string_view target = FilePart(name);
  file.targetName.fill('\0');
  std::copy(target.begin(), target.end(), file.targetName.begin());
  const FileStatus status = CreateNewFile(file);
  file.replacement = status == FileStatus::Ok;  // after Attach, which clears it
  return status;
}

FileStatus CommitReplacement(File& file) {
  if (file.handle == NoHandle || !file.replacement) return FileStatus::Failed;
  bool ok = FlushPending(file) && !file.failed && SysFlush(Handle(file));
  const bool closed = SysClose(Handle(file));
  file.handle = NoHandle;
  WideName temp{};
  WideName target{};
  ok = ok && closed && ToWideName(file.tempName, temp) &&
       ToWideName(file.targetName, target) &&
       SysMove(temp.data(), target.data());
  if (ok) {
    file.tempName.fill('\0');
    ForgetUnfinished();
  }
  RemoveTemp(file);
  file.replacement = false;
  return ok ? FileStatus::Ok : FileStatus::Failed;
}

void RemoveUnfinishedReplacement() noexcept {
  if (unfinished != 0) (void)::DeleteFileW(unfinishedName.data());
}

#ifdef TRAINER_TESTING
void FailNthCall(int n) { callsUntilFailure = n; }
bool FailurePending() { return callsUntilFailure > 0; }
#endif

}  // namespace console
