// console/platform.hpp: files, the clock and running other programs.
//
// Every system call that touches a file goes through here: reads and writes
// are buffered, EINTR and short writes are retried, and test builds can make
// any one call fail on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

// An open file: an index into the platform's own table of open files.
using FileHandle = std::uint16_t;

enum class FileMode : std::uint8_t {
  Read = 0,       // an existing file, for reading; a directory is refused
  Create = 1,     // create the file, or empty it
  ReadWrite = 2,  // an existing file for reading and writing, else create it
};

// Opens name (it ends at its first NUL or blank).  Returns 0 and sets handle,
// or a non-zero error code (the errno) and leaves handle alone.
[[nodiscard]] std::uint16_t OpenFile(FileHandle& handle,
                                     std::span<const char> name, FileMode mode);

// Writes out pending output when flush is set, then closes the file.
void CloseFile(FileHandle handle, bool flush);

// Byte and word (two bytes, low byte first) transfer at the position.  Errors
// are not reported here; FileFailed tells afterwards.  At the end of the file
// a read leaves its out-parameter unchanged.
void WriteByte(FileHandle handle, std::uint8_t b);
void WriteWord(FileHandle handle, std::uint16_t w);
void ReadByte(FileHandle handle, std::uint8_t& b);
void ReadWord(FileHandle handle, std::uint16_t& w);
// The same as WriteByte of each byte in turn, and ReadByte into each byte of
// out in turn until the end of the file, in one call (the same system calls
// too).  ReadBytes returns how many bytes it read.
void WriteBytes(FileHandle handle, std::span<const std::uint8_t> bytes);
[[nodiscard]] std::size_t ReadBytes(FileHandle handle,
                                    std::span<std::uint8_t> out);

// True when no byte is left to read.
[[nodiscard]] bool AtEndOfFile(FileHandle handle);
// Moves the position to pos bytes from the start.
void SetPosition(FileHandle handle, std::uint32_t pos);
// The length in bytes, pending output included; the position is unchanged.
[[nodiscard]] std::uint32_t FileLength(FileHandle handle);
// True once any read, write or flush of the file has failed.
[[nodiscard]] bool FileFailed(FileHandle handle);

// A save that never destroys the old file: OpenReplacement checks that name
// could be opened for writing (0, or an error code as OpenFile gives) and
// opens a new empty file beside it; CommitReplacement writes out, syncs and
// renames it over name, then syncs the folder, and on any failure before the
// rename removes it and returns false.  The old file stays as it was until
// the rename.
[[nodiscard]] std::uint16_t OpenReplacement(FileHandle& handle,
                                            std::span<const char> name);
[[nodiscard]] bool CommitReplacement(FileHandle handle);

struct DateTime {
  std::uint16_t year = 0;    // four digits
  std::uint16_t month = 0;   // 1..12
  std::uint16_t day = 0;     // 1..31
  std::uint8_t weekday = 0;  // 0 = Sunday
  std::uint16_t hour = 0;    // 0..23
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;  // 0..99
};

// The local date and time.
void GetDateTime(DateTime& dt);

// Runs name (up to its first blank or control character; a name with "/" as
// given, else along PATH) with args as its one argument line on this console,
// and waits for it.  error is 0 when it ran, else the error code of the last
// try; exitCode holds the exit code (low byte) and the ending signal (high).
void RunProgram(std::span<const char> name, std::span<const char> args,
                std::uint16_t& error, std::uint16_t& exitCode);

// Test builds only.
#ifdef TRAINER_TESTING
// Makes the n-th system call of the file layer from now on fail (open,
// write, fsync, rename, close); 0 turns that off.
void FailNthCall(int n);
// True while the failure that FailNthCall planned has not yet come.
[[nodiscard]] bool FailurePending();
#endif

}  // namespace console
