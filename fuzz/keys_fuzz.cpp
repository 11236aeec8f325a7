// fuzz/keys_fuzz.cpp: the key decoder on arbitrary terminal byte streams.
//
// The first byte chooses how the rest is read.  Even: the bytes as they
// are, a stream no terminal need send; the decoder must hand out at most two
// keys a byte, only known scan codes after a zero lead that it made, and
// nothing of a sequence once the pause at the end has come.  Odd: pairs of
// bytes that each choose a key typed on a terminal (a key sequence of one of
// the common terminals, a plain byte, a lone ESC and a pause, or a pause);
// the decoder must give exactly the keys typed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "console/keys.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

using namespace std::string_view_literals;

constexpr std::uint8_t Escape = 0x1B;
constexpr std::uint8_t Backspace = 0x08;
constexpr std::uint8_t Delete = 0x7F;

struct Sequence {
  std::string_view bytes;
  std::uint8_t scanCode;
};

// What xterm (normal and application mode, with modifiers), the VT220, the
// Linux console and rxvt send for the keys with no character.
constexpr Sequence Sequences[] = {
    {"\x1b[A", 0x48},    {"\x1b[B", 0x50},    {"\x1b[C", 0x4D},
    {"\x1b[D", 0x4B},    {"\x1b[H", 0x47},    {"\x1b[F", 0x4F},
    {"\x1bOA", 0x48},    {"\x1bOB", 0x50},    {"\x1bOC", 0x4D},
    {"\x1bOD", 0x4B},    {"\x1bOH", 0x47},    {"\x1bOF", 0x4F},
    {"\x1b[1;5A", 0x48}, {"\x1b[1;2D", 0x4B}, {"\x1b[3;5~", 0x53},
    {"\x1b[1~", 0x47},   {"\x1b[2~", 0x52},   {"\x1b[3~", 0x53},
    {"\x1b[4~", 0x4F},   {"\x1b[5~", 0x49},   {"\x1b[6~", 0x51},
    {"\x1b[7~", 0x47},   {"\x1b[8~", 0x4F},   {"\x1bOP", 0x3B},
    {"\x1bOQ", 0x3C},    {"\x1bOR", 0x3D},    {"\x1bOS", 0x3E},
    {"\x1b[11~", 0x3B},  {"\x1b[12~", 0x3C},  {"\x1b[13~", 0x3D},
    {"\x1b[14~", 0x3E},  {"\x1b[15~", 0x3F},  {"\x1b[17~", 0x40},
    {"\x1b[18~", 0x41},  {"\x1b[19~", 0x42},  {"\x1b[20~", 0x43},
    {"\x1b[21~", 0x44},  {"\x1b[23~", 0x85},  {"\x1b[24~", 0x86},
    {"\x1b[[A", 0x3B},   {"\x1b[[B", 0x3C},   {"\x1b[[C", 0x3D},
    {"\x1b[[D", 0x3E},   {"\x1b[[E", 0x3F},   {"\x1b[a", 0x48},
    {"\x1bOd", 0x4B},    {"\x1b[2$", 0x52},   {"\x1b[5^", 0x49},
};

constexpr bool KnownScanCode(std::uint8_t code) {
  for (const Sequence& s : Sequences) {
    if (s.scanCode == code) return true;
  }
  return false;
}

struct Decoded {
  console::KeyDecoder decoder;
  std::vector<std::uint8_t> keys;

  void Take(const console::DecodedKeys& out) {
    FUZZ_CHECK(out.count <= out.keys.size());
    keys.insert(keys.end(), out.keys.begin(), out.keys.begin() + out.count);
  }
  void Feed(std::uint8_t byte) { Take(console::DecodeKeyByte(decoder, byte)); }
  void Pause() {
    Take(console::ExpireKeySequence(decoder));
    FUZZ_CHECK(!console::AwaitingSequence(decoder));
  }
};

void RawStream(std::span<const std::uint8_t> bytes) {
  Decoded d;
  for (const std::uint8_t byte : bytes) {
    const console::DecodedKeys out = console::DecodeKeyByte(d.decoder, byte);
    d.Take(out);
    // Two keys from one byte are a key sequence's zero lead and scan code,
    // or a lone ESC and the byte after it.
    if (out.count == 2 && out.keys[0] != Escape) {
      FUZZ_CHECK(out.keys[0] == console::ExtendedKeyLead);
      FUZZ_CHECK(KnownScanCode(out.keys[1]));
    }
    // Backspace always comes as 08h, never as the DEL a terminal sends.
    for (std::uint8_t i = 0; i < out.count; ++i) {
      FUZZ_CHECK(out.keys[i] != Delete);
    }
  }
  const std::size_t before = d.keys.size();
  d.Pause();
  // The pause gives at most the ESC that began an unfinished sequence.
  FUZZ_CHECK(d.keys.size() == before ||
             (d.keys.size() == before + 1 && d.keys.back() == Escape));
}

void TypedKeys(std::span<const std::uint8_t> bytes) {
  Decoded d;
  std::vector<std::uint8_t> expected;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const std::uint8_t choice = bytes[i + 1];
    switch (bytes[i] % 3) {
    case 0: {
      const Sequence& s = Sequences[choice % std::size(Sequences)];
      for (const char c : s.bytes) d.Feed(static_cast<std::uint8_t>(c));
      expected.push_back(console::ExtendedKeyLead);
      expected.push_back(s.scanCode);
      break;
    }
    case 1:
      // A plain key; an ESC alone is told by the pause after it.
      d.Feed(choice);
      if (choice == Escape) d.Pause();
      expected.push_back(choice == Delete ? Backspace : choice);
      break;
    default: d.Pause(); break;
    }
  }
  d.Pause();
  FUZZ_CHECK(d.keys == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    RawStream(rest);
  } else {
    TypedKeys(rest);
  }
  return 0;
}
