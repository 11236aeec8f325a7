// console/file_system.cpp: the one buffer of an open file, the commit of an
// append, and the names of a save's new files, on every platform.
#include "console/file_system.hpp"

#include <algorithm>
#include <array>
#include <cassert>

#include "console/files.hpp"
#include "console/formatting.hpp"

namespace console {

namespace {

constexpr std::uint8_t EndOfFileMark = 0x1A;
// The suffix of a save's new file: hex digits, the process's id above the
// clock's fastest bits.
constexpr std::size_t SuffixDigits = 6;
constexpr unsigned HexBase = 16;
constexpr unsigned ProcessShift = 12;

bool IsOpen(const File& f) { return f.handle != -1; }

bool InReadAhead(const File& f) {
  return !f.bufferHoldsWrites && f.position >= f.bufferStart &&
         f.position < f.bufferStart + f.bufferLength;
}

// Takes the bytes that done says were added back off the file; false when
// they stay.  Another program's bytes after them are never cut: then they
// stay too.
bool CutBack(const File& f, const Appended& done) {
  if (done.written == 0) return true;
  return SystemLength(f) == done.end && SystemCut(f, done.end - done.written);
}

// What is added: lead (a line end that it begins with, or nothing), then
// the caller's body.
struct Pieces {
  std::span<const std::uint8_t> lead;
  std::span<const std::uint8_t> body;
  [[nodiscard]] std::size_t size() const { return lead.size() + body.size(); }
  [[nodiscard]] bool empty() const { return size() == 0; }
  // The first byte alone, and all after it.
  [[nodiscard]] std::span<const std::uint8_t> First() const {
    return lead.empty() ? body.first(1) : lead.first(1);
  }
  [[nodiscard]] Pieces Rest() const {
    return lead.empty() ? Pieces{.lead = {}, .body = body.subspan(1)}
                        : Pieces{.lead = lead.subspan(1), .body = body};
  }
};

constexpr std::array<std::uint8_t, 2> CrLf = {'\r', '\n'};

// What a line added after prior (the byte it follows) begins with: nothing
// at a line's start, the LF alone after a CR, else CR LF.
std::span<const std::uint8_t> LineLead(std::uint8_t prior) {
  if (prior == CrLf[1]) return {};
  if (prior == CrLf[0]) return std::span(CrLf).subspan(1);
  return CrLf;
}

// Adds pieces at the end of f as it is now, whole or not at all.
bool AppendWhole(const File& f, const Pieces& pieces) {
  const Appended done = SystemAppend(f, pieces.lead, pieces.body);
  if (done.written == pieces.size()) return true;
  (void)CutBack(f, done);
  return false;
}

// Adds block at the end of f, over a final end-of-file mark, and to a file
// of lines after a line end.  The mark's own byte is the only one ever
// written over: the rest is added at the end as it is at the moment of the
// write, and its first byte goes over the mark once the rest is known to
// have come right after it.
bool AppendOverMark(const File& f, std::span<const std::uint8_t> block) {
  const std::uint64_t length = SystemLength(f);
  // The file's last two bytes, the last at the end.
  std::array<std::uint8_t, 2> tail{};
  const auto known =
      static_cast<std::size_t>(std::min<std::uint64_t>(length, tail.size()));
  if (known > 0 &&
      SystemReadAt(f, std::span(tail).last(known), length - known) < 0) {
    return false;
  }
  const bool mark = known > 0 && tail.back() == EndOfFileMark;
  // What the block follows: the bytes before the mark, or all.
  const std::size_t before = mark ? known - 1 : known;
  Pieces pieces{.lead = {}, .body = block};
  if (f.lines && before > 0) {
    pieces.lead = LineLead(tail[tail.size() - known + before - 1]);
  }
  if (!mark) return AppendWhole(f, pieces);
  const Pieces rest = pieces.Rest();
  if (rest.empty()) return SystemWriteAt(f, pieces.First(), length - 1);
  const Appended done = SystemAppend(f, rest.lead, rest.body);
  if (done.written == rest.size() && done.end != length + rest.size()) {
    // Another program's bytes came between: the mark is no longer the
    // file's last byte, and the block goes whole after them.
    return CutBack(f, done) && AppendWhole(f, pieces);
  }
  if (done.written == rest.size() &&
      SystemWriteAt(f, pieces.First(), length - 1)) {
    return true;
  }
  (void)CutBack(f, done);
  return false;
}

// Adds block to the file f opened to append, whole or not at all, then
// closes it.
FileStatus CommitBlock(File& f, std::span<const std::uint8_t> block) {
  const bool ok = !f.failed && (block.empty() || AppendOverMark(f, block));
  f.bufferLength = 0;
  CloseFile(f);
  return ok ? FileStatus::Ok : FileStatus::Failed;
}

}  // namespace

File::~File() noexcept { CloseFile(*this); }

bool SystemWriteAt(const File& f, std::span<const std::uint8_t> bytes,
                   std::uint64_t offset) {
  while (!bytes.empty()) {
    const std::size_t written = SystemWriteOnce(f, bytes, offset);
    if (written == 0) return false;
    bytes = bytes.subspan(written);
    offset += written;
  }
  return true;
}

void AttachHandle(File& f, std::intptr_t handle) {
  f.handle = handle;
  f.failed = false;
  f.position = 0;
  f.bufferStart = 0;
  f.bufferLength = 0;
  f.bufferHoldsWrites = false;
  f.endMet = File::NoEndMet;
  f.appending = false;
  f.lines = false;
  f.replacement = false;
}

void MakeTempName(std::string_view folder, std::string_view target,
                  std::uint64_t clock, std::uint64_t process, int attempt,
                  std::array<char, FileNameSize>& out) {
  const std::uint64_t seed =
      (clock ^ (process << ProcessShift)) + static_cast<std::uint64_t>(attempt);
  // Two dots, the suffix and the NUL after the folder and the target.
  constexpr std::size_t Frame = 2 + SuffixDigits + 1;
  folder = folder.substr(0, out.size() - Frame);
  target = target.substr(0, out.size() - Frame - folder.size());
  out.fill('\0');
  auto it = std::copy(folder.begin(), folder.end(), out.begin());
  *it++ = '.';
  it = std::copy(target.begin(), target.end(), it);
  *it++ = '.';
  FixedDigits(seed, HexBase, '0', std::span(it, SuffixDigits));
}

bool FlushPending(File& f) {
  if (f.appending) return !f.failed;
  if (!f.bufferHoldsWrites || f.bufferLength == 0) return true;
  const bool ok = SystemWriteAt(f, std::span(f.buffer).first(f.bufferLength),
                                f.bufferStart);
  f.bufferLength = 0;
  f.endMet = File::NoEndMet;
  if (!ok) f.failed = true;
  return ok;
}

void WriteBytes(File& f, std::span<const std::uint8_t> bytes) {
  if (!IsOpen(f)) return;
  if (!f.bufferHoldsWrites) {
    f.bufferHoldsWrites = true;
    f.bufferLength = 0;
  }
  while (!bytes.empty()) {
    if (f.bufferLength == f.buffer.size()) {
      if (f.appending) {  // an append is gathered whole, or fails
        f.failed = true;
        return;
      }
      (void)FlushPending(f);
    }
    if (f.bufferLength == 0) f.bufferStart = f.position;
    const std::size_t n =
        std::min(bytes.size(), f.buffer.size() - f.bufferLength);
    std::copy_n(bytes.begin(), n, f.buffer.begin() + f.bufferLength);
    f.bufferLength += n;
    f.position += n;
    bytes = bytes.subspan(n);
  }
}

void WriteByte(File& f, std::uint8_t b) {
  WriteBytes(f, std::span<const std::uint8_t>(&b, 1));
}

std::size_t ReadBytes(File& f, std::span<std::uint8_t> out) {
  if (!IsOpen(f) || f.appending || !FlushPending(f)) return 0;
  if (f.bufferHoldsWrites) {
    f.bufferHoldsWrites = false;
    f.bufferLength = 0;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const std::span<std::uint8_t> rest = out.subspan(done);
    if (InReadAhead(f)) {
      const std::size_t offset = f.position - f.bufferStart;
      const std::size_t n = std::min(rest.size(), f.bufferLength - offset);
      std::copy_n(f.buffer.begin() + offset, n, rest.begin());
      done += n;
      f.position += n;
      continue;
    }
    if (f.position >= f.endMet) break;
    // A large read goes straight to its caller; a small one reads ahead.
    const bool direct = rest.size() >= f.buffer.size();
    const std::int64_t n =
        SystemReadAt(f, direct ? rest : std::span(f.buffer), f.position);
    if (n < 0) f.failed = true;
    if (n == 0) f.endMet = f.position;
    if (n <= 0) break;
    if (direct) {
      done += static_cast<std::size_t>(n);
      f.position += static_cast<std::size_t>(n);
    } else {
      f.bufferStart = f.position;
      f.bufferLength = static_cast<std::size_t>(n);
    }
  }
  return done;
}

void ReadByte(File& f, std::uint8_t& b) {
  (void)ReadBytes(f, std::span<std::uint8_t>(&b, 1));
}

void SetPosition(File& f, std::uint64_t offset) {
  assert(!f.appending && !f.bufferHoldsWrites);
  f.position = offset;
}

std::uint64_t FileLength(File& f) {
  if (!IsOpen(f)) return 0;
  const std::uint64_t pending =
      f.bufferHoldsWrites && !f.appending ? f.bufferStart + f.bufferLength : 0;
  return std::max(SystemLength(f), pending);
}

void MoveTo(File& f, std::uint64_t offset) {
  if (IsOpen(f) && !f.appending && FlushPending(f)) f.position = offset;
}

FileStatus CommitAppend(File& f) {
  if (!IsOpen(f) || !f.appending) return FileStatus::Failed;
  return CommitBlock(f, std::span(f.buffer).first(f.bufferLength));
}

FileStatus CommitAppendBlock(File& f, std::span<const std::uint8_t> block) {
  if (!IsOpen(f) || !f.appending) return FileStatus::Failed;
  if (f.bufferLength != 0) f.failed = true;  // the block goes alone
  return CommitBlock(f, block);
}

}  // namespace console
