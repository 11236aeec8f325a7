// records/key_reading.cpp: the key file read once, then only what is added.
#include "records/key_reading.hpp"

#include <algorithm>
#include <span>

namespace records {

namespace {

// The file is read in blocks of this many bytes, on the stack: four of the
// file layer's, so that a long file takes few reads.
constexpr std::size_t ReadBlockSize = 4 * console::FileBufferSize;

std::size_t KnownEndLength(const KeyReading& r) {
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(r.length, KnownEndSize));
}

// Starts the reading again at the file's first byte, with the sums of none
// in a reader of its own; false, with the reader none, when there is no
// room for it.
bool Restart(KeyReading& r) {
  r.reader.Release();
  r.reader = console::TakeZeroed<KeyReader>();
  r.identity = {};
  r.length = 0;
  if (r.reader.value == nullptr) return false;
  r.reader.value->weekFirstDay = r.weekFirstDay;
  r.reader.value->weekLastDay = r.weekLastDay;
  return true;
}

// True when file, of identity and length, is the one read, still holding
// the end that was read; the position is then where the reading stopped.
bool GoesOn(const KeyReading& r, console::File& file,
            const console::FileIdentity& identity, std::uint64_t length) {
  if (identity != r.identity || length < r.length) return false;
  const std::size_t known = KnownEndLength(r);
  std::array<std::uint8_t, KnownEndSize> now;
  console::MoveTo(file, r.length - known);
  return console::ReadBytes(file, std::span(now).first(known)) == known &&
         std::equal(now.begin(), now.begin() + known, r.end.begin());
}

// Adds bytes, just read, to the end that the reading knows.
void KeepEnd(KeyReading& r, std::span<const std::uint8_t> bytes) {
  const std::span<const std::uint8_t> last =
      bytes.last(std::min(bytes.size(), KnownEndSize));
  const std::size_t kept =
      std::min(KnownEndLength(r), KnownEndSize - last.size());
  const auto old = r.end.begin() + (KnownEndLength(r) - kept);
  std::copy(old, old + kept, r.end.begin());
  std::copy(last.begin(), last.end(), r.end.begin() + kept);
}

}  // namespace

KeyRead ReadKeys(KeyReading& reading, const console::Name& name) {
  if (reading.reader.value == nullptr && !Restart(reading)) {
    return KeyRead::OutOfMemory;
  }
  console::File file;
  const console::FileStatus opened =
      console::OpenFile(file, name, console::FileMode::ReadOwn);
  if (opened != console::FileStatus::Ok) {
    if (reading.length > 0 && !Restart(reading)) return KeyRead::OutOfMemory;
    switch (opened) {
    case console::FileStatus::NotFound: return KeyRead::NotFound;
    case console::FileStatus::Refused: return KeyRead::Refused;
    case console::FileStatus::Untrusted: return KeyRead::Untrusted;
    default: return KeyRead::Failed;
    }
  }
  const console::FileIdentity identity = console::IdentityOf(file);
  const std::uint64_t length = console::FileLength(file);
  if (reading.length > 0 && !GoesOn(reading, file, identity, length) &&
      !Restart(reading)) {
    return KeyRead::OutOfMemory;
  }
  reading.identity = identity;
  console::MoveTo(file, reading.length);
  std::array<std::uint8_t, ReadBlockSize> block;
  while (reading.length < length) {
    const std::size_t n = console::ReadBytes(
        file,
        std::span(block).first(static_cast<std::size_t>(
            std::min<std::uint64_t>(length - reading.length, block.size()))));
    if (n == 0) break;
    const std::span<const std::uint8_t> bytes(block.data(), n);
    FeedKeys(*reading.reader.value, bytes);
    KeepEnd(reading, bytes);
    reading.length += n;
  }
  if (file.failed) {
    return Restart(reading) ? KeyRead::Failed : KeyRead::OutOfMemory;
  }
  FinishKeys(*reading.reader.value);
  return KeyRead::Read;
}

}  // namespace records
