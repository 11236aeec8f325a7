// console/file_system.hpp: what the file layer's buffer asks of a
// platform's open files, and what it gives the platform back.
//
// console/file_system.cpp keeps a file's one buffer (bytes read ahead, or
// writes gathered), the commit of an append and the names of a save's new
// files the same on every platform; a platform's side of the file layer
// opens, closes and names files, and moves the bytes for the buffer through
// these.  For those two alone.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/files.hpp"

namespace console {

// Writes all of bytes at offset, by as many SystemWriteOnce as it takes;
// false when one wrote nothing.
[[nodiscard]] bool SystemWriteAt(const File& f,
                                 std::span<const std::uint8_t> bytes,
                                 std::uint64_t offset);

// The platform's side.  One write of bytes, or of their first part, at
// offset: how many went in, 0 on a failure (a planned one too).
[[nodiscard]] std::size_t SystemWriteOnce(const File& f,
                                          std::span<const std::uint8_t> bytes,
                                          std::uint64_t offset);
// Reads into out at offset: the bytes read, 0 at the end, -1 on a failure.
[[nodiscard]] std::int64_t SystemReadAt(const File& f,
                                        std::span<std::uint8_t> out,
                                        std::uint64_t offset);
// The file's length on disk; 0 when it cannot be known.
[[nodiscard]] std::uint64_t SystemLength(const File& f);
// Writes lead, then bytes, in one write, at the file's end as it is at that
// moment, after whatever another program has added meanwhile.  Returns how many
// went in (fewer on a full disk, 0 on a failure) and where they end.
struct Appended {
  std::size_t written = 0;
  std::uint64_t end = 0;
};
[[nodiscard]] Appended SystemAppend(const File& f,
                                    std::span<const std::uint8_t> lead,
                                    std::span<const std::uint8_t> bytes);
// Cuts the file off at length; false when it could not.
[[nodiscard]] bool SystemCut(const File& f, std::uint64_t length);

// The buffer's side.  Makes f the file just opened as handle: at position
// 0, nothing read ahead or pending, nothing failed, no replacement, no
// append.
void AttachHandle(File& f, std::intptr_t handle);
// Writes out the pending output; false (and f.failed) when it could not.
// An append's bytes are not pending: they wait for its commit.
[[nodiscard]] bool FlushPending(File& f);
// A name for the new file of a save beside its target, unlikely to be
// taken, NUL-terminated in out: folder (empty, or a folder that ends in its
// separator), a dot, target (the name within the folder, cut short where out
// has no room for it all), a dot and six hex digits from clock (a reading
// that changes often), process (the program's id) and attempt (the tries of
// one save).
void MakeTempName(std::string_view folder, std::string_view target,
                  std::uint64_t clock, std::uint64_t process, int attempt,
                  std::array<char, FileNameSize>& out);

}  // namespace console
