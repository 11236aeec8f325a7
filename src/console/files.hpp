// console/files.hpp: files, as the program uses them.
//
// The program reads a file straight through (a sample, a model file),
// appends to one (the log), or replaces one whole (a save); it never seeks
// at random.  Every system call that touches a file goes through here:
// EINTR and short writes are retried, and test builds can make any one call
// fail on purpose.
//
// Only a plain file is ever read or written: folders, devices and pipes are
// refused without waiting on them.  A file is written through a symbolic
// link only when the link belongs to the user or to root (followed one step
// at a time, so a link swapped meanwhile is never followed), and never
// created through one.  Nothing is ever added to a file through a second
// name (a hard link) that another user may have made, nor to a file of
// another user (neither the user nor root) in a folder where others may make
// names.  The user's own records (the log, the key file) are read under the
// same rules: what the program would not write to, it does not trust.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/name.hpp"

namespace console {

// What an operation on a file came to.
enum class [[nodiscard]] FileStatus : std::uint8_t{
    Ok,
    NotFound,   // no file of that name, or the name has no form on this system
    Refused,    // not a plain file, a link that is not followed, or (to append
                // to) a file of two names where others may make names
    Failed,     // the system would not: permissions, a full disk, an I/O error
    Busy,       // another program holds the file's lock: try again later
    Untrusted,  // another user's: a link of theirs on the way, or (to append
                // to or read as the user's own) their file in a folder where
                // others may make names
};

enum class FileMode : std::uint8_t {
  Read,  // an existing plain file, for reading
  // An existing plain file to add to at its end, else a new one.  It holds
  // the file's lock while it is open, so that other instances of the
  // program do not add to it meanwhile; while another program holds the
  // lock the open is Busy at once, never waiting.  A file that has more
  // than one name, in a folder that others may write to, is Refused: one
  // of its names may be another user's way to a file of the user's.  What
  // is written to it is gathered, not written, until CommitAppend.
  Append,
  // As Append, to a file of lines (the log, the key file): what is added
  // begins a line of its own.  After a last line without its line end (an
  // editor's save, a copy cut short) it begins with one, CR LF, or the LF
  // alone after a CR, so that the unfinished line stays as it is, alone.
  AppendLines,
  // As Read, a file of the user's own records, under the rules of an
  // Append: never through another user's link, never a file of two names or
  // another user's file in a folder where others may make names.
  ReadOwn,
};

inline constexpr std::size_t FileBufferSize = 4096;
inline constexpr std::size_t FileNameSize = 256;  // a name within its folder

// An open file, or none; closes itself.  A replacement that was not
// committed is removed, and the file it was to replace stays as it was.
struct File {
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() noexcept;

  std::intptr_t handle = -1;  // the system's descriptor; -1 while closed
  bool failed = false;        // a read, write or flush has failed
  std::uint64_t position = 0;
  // One buffer: bytes read ahead from bufferStart, or pending writes to go
  // there.
  std::array<std::uint8_t, FileBufferSize> buffer{};
  std::uint64_t bufferStart = 0;
  std::size_t bufferLength = 0;
  bool bufferHoldsWrites = false;
  // Where a read met the end of the file: no read at or past it asks the
  // system again.  NoEndMet while none has.
  static constexpr std::uint64_t NoEndMet = ~std::uint64_t{0};
  std::uint64_t endMet = NoEndMet;
  // An append: the buffer gathers the whole of what is to be added.
  bool appending = false;
  bool lines = false;  // an append of lines (FileMode::AppendLines)
  // A replacement: the new file, until its commit gives it the old one's
  // name in the same folder.
  bool replacement = false;
  std::intptr_t folder = -1;
  std::array<char, FileNameSize> targetName{};
  std::array<char, FileNameSize> tempName{};  // empty while it has no name
};

// Opens the file that name names (its FilePart).
FileStatus OpenFile(File& file, const Name& name, FileMode mode);

// Writes out pending output, then closes the file.  Errors are not reported.
// An append that was not committed adds nothing.
void CloseFile(File& file);

// Adds what was written to a file opened to Append, at most FileBufferSize
// bytes, at its end as it is at that moment (the end that another program
// may have moved since the open), over its last byte when that is the
// end-of-file mark 1Ah (after a line end, to a file of lines, where the byte
// before the mark is not one), then closes the file.  Whole or not at all:
// Failed when not all of it could be written (a full disk, more than the buffer
// holds), with what was written of it cut off again, so that the file is as
// it was.
FileStatus CommitAppend(File& file);
// Adds block, a caller's bytes of any length, to a file opened to Append, as
// CommitAppend adds what was written: in one write at the file's end as it
// is at that moment, whole or not at all, then closes the file.  Failed, and
// nothing added, when something was written to the file as well.
FileStatus CommitAppendBlock(File& file, std::span<const std::uint8_t> block);

// True when something of that name exists that is not a folder: a file of
// any kind, a link that leads nowhere included.
[[nodiscard]] bool FileExists(const Name& name);

// Byte transfer at the position, which each moves on.  Errors are not
// reported here; a read at the end of the file leaves b unchanged.
// ReadBytes returns how many bytes it read, fewer than out holds only at the
// end of the file (or a failure); once a read has met the end, the file is
// not asked again.
void WriteByte(File& file, std::uint8_t b);
void WriteBytes(File& file, std::span<const std::uint8_t> bytes);
void ReadByte(File& file, std::uint8_t& b);
[[nodiscard]] std::size_t ReadBytes(File& file, std::span<std::uint8_t> out);

// Moves the position of a file opened to Read to offset, where the next
// read begins: a file read from its end back, a block at a time.
void SetPosition(File& file, std::uint64_t offset);

// The length in bytes, pending output included; the position is unchanged.
[[nodiscard]] std::uint64_t FileLength(File& file);

// What tells an open file from every other on the system while it exists,
// whatever its name: two files of the same identity are one.  All zero when
// it cannot be known.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};
[[nodiscard]] FileIdentity IdentityOf(const File& file);

// Moves the position of a file open to Read to offset, for a read that goes
// on where an earlier one of the same file stopped.
void MoveTo(File& file, std::uint64_t offset);

// A save that never destroys the old file: OpenReplacement checks that name
// is a plain file that may be written, or a new name, and opens a new empty
// file beside it, which takes the old file's permissions (and owner, where
// that may be set).  CommitReplacement writes it out, syncs it to disk and
// gives it the name, replacing the old file in one step, then syncs the
// folder.  On any failure the new file is removed and the old one stays as
// it was.
FileStatus OpenReplacement(File& file, const Name& name);
FileStatus CommitReplacement(File& file);

// Removes the new file of a save still under way.  For the signal handlers:
// safe to call from one, and when no save is under way.
void RemoveUnfinishedReplacement() noexcept;

// Test builds only.
#ifdef TRAINER_TESTING
// Makes the n-th system call of the file layer from now on fail (open,
// read, write, fsync, link, rename, close); 0 turns that off.
void FailNthCall(int n);
// True while the failure that FailNthCall planned has not yet come.
[[nodiscard]] bool FailurePending();
#endif

}  // namespace console
