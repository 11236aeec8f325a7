// console/windows/codec.cpp: the platform's converter, through the system's
// code pages (MultiByteToWideChar, then WideCharToMultiByte).
//
// A codec is a pair of code pages, from and to; it keeps no state, so the
// pairs are constants and an open codec points at one.  Text goes across
// one character at a time, which is how a character that the target lacks
// or an unfinished one at the end is told from the rest.
#include "console/codec.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace console {

namespace {

struct CodePageName {
  std::string_view name;  // in capitals, without "-" and "_"
  UINT codePage;
};
// The character sets the program may meet, by the names that iconv gives
// them; any other "CPnnn" names its code page.
constexpr CodePageName CodePageNames[] = {
    {"CP932", 932},          {"SHIFTJIS", 932},   {"SJIS", 932},
    {"WINDOWS31J", 932},     {"MSKANJI", 932},    {"UTF8", CP_UTF8},
    {"EUCJP", 20932},        {"ASCII", 20127},    {"USASCII", 20127},
    {"ANSIX3.41968", 20127}, {"ISO88591", 28591}, {"LATIN1", 28591},
};

// Every code page a codec may use, in the order of their slots below.
constexpr std::array<UINT, 7> KnownCodePages = {932,   CP_UTF8, 20932, 20127,
                                                28591, 1252,    437};

struct CodePagePair {
  UINT from;
  UINT to;
};
constexpr auto Pairs = [] {
  std::array<CodePagePair, KnownCodePages.size() * KnownCodePages.size()>
      pairs{};
  for (std::size_t f = 0; f < KnownCodePages.size(); ++f) {
    for (std::size_t t = 0; t < KnownCodePages.size(); ++t) {
      pairs[f * KnownCodePages.size() + t] = {KnownCodePages[f],
                                              KnownCodePages[t]};
    }
  }
  return pairs;
}();

constexpr std::size_t NoSlot = KnownCodePages.size();
constexpr UINT DecimalBase = 10;

// The slot in KnownCodePages of the character set called name, or NoSlot.
std::size_t SlotOf(const char* name) {
  std::array<char, CharsetNameSize> folded{};
  const std::string_view key = FoldedCharsetName(name, folded);
  UINT codePage = 0;
  for (const CodePageName& n : CodePageNames) {
    if (n.name == key) codePage = n.codePage;
  }
  if (codePage == 0 && key.starts_with("CP") && key.size() > 2) {
    for (const char digit : key.substr(2)) {
      if (digit < '0' || digit > '9') return NoSlot;
      codePage = codePage * DecimalBase + static_cast<UINT>(digit - '0');
    }
  }
  const auto* found =
      std::find(KnownCodePages.begin(), KnownCodePages.end(), codePage);
  if (found == KnownCodePages.end() || !::IsValidCodePage(codePage)) {
    return NoSlot;
  }
  return static_cast<std::size_t>(found - KnownCodePages.begin());
}

// The bytes of the character at the front of in, in code page from, as far
// as its first byte tells; 0 when in is empty.
std::size_t CharacterLength(UINT from, std::span<const char> in) {
  if (in.empty()) return 0;
  const auto lead = static_cast<unsigned char>(in[0]);
  if (from == CP_UTF8) {
    constexpr unsigned char TwoBytes = 0xC0;
    constexpr unsigned char ThreeBytes = 0xE0;
    constexpr unsigned char FourBytes = 0xF0;
    if (lead >= FourBytes) return 4;
    if (lead >= ThreeBytes) return 3;
    if (lead >= TwoBytes) return 2;
    return 1;
  }
  return ::IsDBCSLeadByteEx(from, lead) ? 2 : 1;
}

// The most UTF-16 units of one character.
constexpr int MaxUnits = 2;

}  // namespace

Codec::~Codec() noexcept { CloseCodec(*this); }

bool OpenCodec(Codec& codec, const char* to, const char* from) {
  CloseCodec(codec);
  const std::size_t f = SlotOf(from);
  const std::size_t t = SlotOf(to);
  if (f == NoSlot || t == NoSlot) return false;
  // The pairs are constants: the codec only points at one.
  codec.state =
      const_cast<CodePagePair*>(&Pairs[f * KnownCodePages.size() + t]);
  return true;
}

void CloseCodec(Codec& codec) { codec.state = nullptr; }

CodecResult RunCodec(Codec& codec, std::span<const char>& in,
                     std::span<char>& out) {
  const auto& pair = *static_cast<const CodePagePair*>(codec.state);
  while (!in.empty()) {
    const std::size_t length = CharacterLength(pair.from, in);
    if (length > in.size()) return CodecResult::Incomplete;
    std::array<wchar_t, MaxUnits> units{};
    const int unitCount =
        ::MultiByteToWideChar(pair.from, MB_ERR_INVALID_CHARS, in.data(),
                              static_cast<int>(length), units.data(), MaxUnits);
    if (unitCount <= 0) return CodecResult::Invalid;
    // UTF-8 holds every character, and takes neither the flag nor the
    // question whether one was missing.
    const bool plain = pair.to != CP_UTF8;
    BOOL lacking = FALSE;
    std::array<char, 8> bytes{};
    const int byteCount = ::WideCharToMultiByte(
        pair.to, plain ? WC_NO_BEST_FIT_CHARS : 0, units.data(), unitCount,
        bytes.data(), static_cast<int>(bytes.size()), nullptr,
        plain ? &lacking : nullptr);
    if (byteCount <= 0 || lacking) return CodecResult::Invalid;
    const auto produced = static_cast<std::size_t>(byteCount);
    if (produced > out.size()) return CodecResult::NoRoom;
    std::copy_n(bytes.begin(), produced, out.begin());
    out = out.subspan(produced);
    in = in.subspan(length);
  }
  return CodecResult::Done;
}

}  // namespace console
