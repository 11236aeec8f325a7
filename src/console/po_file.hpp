// console/po_file.hpp: gettext's PO files, read at compile time.
//
// The translations of the program's texts are PO files, po/<language>.po,
// as translators and their tools know them.  The build makes them into
// tables: CMake puts each file's text in a generated header as a string
// literal, and the templates here read it in constant expressions into fixed
// arrays of CP932 bytes, so that nothing is read, found or allocated when the
// program runs.  They read the part of the format that translations of
// single texts use: comments and flags (a fuzzy entry is left out, as msgfmt
// leaves it), msgctxt, msgid and msgstr, strings continued on the lines that
// follow, and the escapes \n, \t, \" and \\.  An entry whose msgstr is empty
// has no translation.  The file is UTF-8, as its header must say, in
// characters that the own-character table (console/charset) holds: any
// other character stops the build.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/charset.hpp"

namespace console {

// How reading a PO file ended.
enum class PoStatus : std::uint8_t {
  Read,
  UnexpectedText,   // no comment, keyword with its string, or string
  UnendedString,    // a string without its closing quote on its line
  UnknownEscape,    // a backslash before anything but n, t, " or a backslash
  OutOfOrder,       // an entry without msgid or msgstr, a second msgstr, or
                    // a string that continues nothing
  PluralForms,      // msgid_plural or msgstr[n], which no text here needs
  NotUtf8,          // no header, or one that does not say charset=UTF-8
  SameSourceTwice,  // a second entry for a text already translated
};

struct PoReading {
  PoStatus status = PoStatus::Read;
  std::size_t line = 0;  // where the reading stopped (the first is 1); 0 when
                         // the file was read
};

// One entry as it stands in the file: each string from its first opening
// quote to the closing quote of its last continuation, escapes and all.
struct PoEntry {
  std::string_view context;  // msgctxt; empty when the entry has none
  std::string_view source;   // msgid
  std::string_view text;     // msgstr
  bool fuzzy = false;
  std::size_t line = 0;  // of its first keyword
};

namespace detail {

constexpr bool IsPoBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The character that an escape stands for: the character after the
// backslash in; 0 for one that is no escape.
constexpr char Unescaped(char c) {
  switch (c) {
  case 'n': return '\n';
  case 't': return '\t';
  case '"': return '"';
  case '\\': return '\\';
  default: return 0;
  }
}

// The string at the start of text (its opening quote): its length up to
// and with its closing quote, or why it has none.
struct PoStringScan {
  PoStatus status = PoStatus::Read;
  std::size_t length = 0;
};
constexpr PoStringScan ScanPoString(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') return {PoStatus::Read, i + 1};
    if (text[i] != '\\') continue;
    if (i + 1 == text.size()) break;
    if (Unescaped(text[++i]) == 0) return {PoStatus::UnknownEscape, 0};
  }
  return {PoStatus::UnendedString, 0};
}

constexpr std::string_view HeaderCharset = "charset=UTF-8";

// The strings of an entry, by their keywords.
enum class PoField : std::uint8_t { None, Context, Source, Text };
constexpr std::string_view* FieldOf(PoEntry& entry, PoField field) {
  switch (field) {
  case PoField::None: break;
  case PoField::Context: return &entry.context;
  case PoField::Source: return &entry.source;
  case PoField::Text: return &entry.text;
  }
  return nullptr;
}

// The keywords of an entry's strings.  msgid_plural and msgstr[n] are known
// only to be refused.
struct PoKeyword {
  std::string_view name;
  PoField field;
};
constexpr PoKeyword PoKeywords[] = {{"msgctxt", PoField::Context},
                                    {"msgid", PoField::Source},
                                    {"msgstr", PoField::Text}};
constexpr std::string_view PluralKeywords[] = {"msgid_plural", "msgstr["};
constexpr std::string_view FlagsLead = "#,";
constexpr std::string_view FuzzyFlag = "fuzzy";

}  // namespace detail

// Whether a string as it stands in a PO file (as PoEntry holds it, read by
// ReadPo) is empty: nothing but "" in each of its parts.
[[nodiscard]] constexpr bool PoStringEmpty(std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '"') continue;  // blanks and line ends between the parts
    if (raw[i + 1] != '"') return false;
    ++i;  // past the closing quote of an empty part
  }
  return true;
}

// The CP932 form of a string as it stands in a PO file (as PoEntry holds
// it, read by ReadPo), written to out; returns its length.  Without out, it
// only measures: each character that is not ASCII takes two bytes.  At
// compile time, where a character missing from the own-character table
// stops the build.
[[nodiscard]] constexpr std::size_t PoStringToCp932(std::string_view raw,
                                                    char* out) {
  std::size_t length = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < raw.size();) {
    const char c = raw[i];
    if (c == '"' || !quoted) {
      if (c == '"') quoted = !quoted;
      ++i;
      continue;
    }
    char32_t character = 0;
    if (c == '\\') {
      character = static_cast<unsigned char>(detail::Unescaped(raw[i + 1]));
      i += 2;
    } else {
      character = NextCodePoint(raw.data(), i);
    }
    if (out == nullptr) {
      length += character < FirstNonAscii ? 1 : 2;
    } else {
      length += PutOwnCp932(character, out + length);
    }
  }
  return length;
}

// Reads the PO file po and calls visit(const PoEntry&) for each entry that
// translates a text: not the header (the entry of the empty msgid, which must
// say charset=UTF-8), not a fuzzy entry, not one with an empty msgstr.
// Stops at the first line it cannot read, and says why.
template <typename Visit>
constexpr PoReading ReadPo(std::string_view po, Visit&& visit) {
  using detail::PoField;
  PoEntry entry{};
  bool begun = false;                 // entry has a keyword
  PoField continued = PoField::None;  // what a string on its own line ends
  bool fuzzyNext = false;  // the flags before the next entry say fuzzy
  bool headerRead = false;
  std::size_t lineNumber = 0;

  // Ends the entry begun, if any, and visits it when it translates a text;
  // false when it lacks its msgid or its msgstr.
  const auto end = [&]() -> bool {
    if (!begun) return true;
    begun = false;
    if (entry.source.empty() || entry.text.empty()) return false;
    if (PoStringEmpty(entry.source) && entry.context.empty()) {
      headerRead = entry.text.find(detail::HeaderCharset) != entry.text.npos;
    } else if (!entry.fuzzy && !PoStringEmpty(entry.text)) {
      visit(static_cast<const PoEntry&>(entry));
    }
    return true;
  };
  // Begins an entry at this line, with the flags before it.
  const auto begin = [&]() {
    entry = PoEntry{};
    entry.fuzzy = fuzzyNext;
    entry.line = lineNumber;
    fuzzyNext = false;
    begun = true;
  };

  for (std::size_t start = 0; start < po.size();) {
    ++lineNumber;
    std::size_t stop = po.find('\n', start);
    if (stop == po.npos) stop = po.size();
    std::string_view line = po.substr(start, stop - start);
    const std::size_t lineStart = start;
    start = stop + 1;
    std::size_t skip = 0;
    while (skip < line.size() && detail::IsPoBlank(line[skip])) ++skip;
    line.remove_prefix(skip);
    if (line.empty() || line[0] == '#') {
      continued = PoField::None;
      if (line.starts_with(detail::FlagsLead) &&
          line.find(detail::FuzzyFlag) != line.npos) {
        fuzzyNext = true;
      }
      continue;
    }

    for (const std::string_view plural : detail::PluralKeywords) {
      if (line.starts_with(plural)) return {PoStatus::PluralForms, lineNumber};
    }
    PoField field = PoField::None;
    std::size_t keyword = 0;  // its length, where the string may begin
    for (const detail::PoKeyword& k : detail::PoKeywords) {
      if (line.starts_with(k.name)) {
        field = k.field;
        keyword = k.name.size();
        break;
      }
    }
    if (field == PoField::None && line[0] != '"') {
      return {PoStatus::UnexpectedText, lineNumber};
    }
    std::size_t quote = keyword;
    while (quote < line.size() && detail::IsPoBlank(line[quote])) ++quote;
    if (quote == line.size() || line[quote] != '"' ||
        (field != PoField::None && quote == keyword)) {
      return {PoStatus::UnexpectedText, lineNumber};
    }
    const detail::PoStringScan scan = detail::ScanPoString(line.substr(quote));
    if (scan.status != PoStatus::Read) return {scan.status, lineNumber};
    for (std::size_t after = quote + scan.length; after < line.size();
         ++after) {
      if (!detail::IsPoBlank(line[after])) {
        return {PoStatus::UnexpectedText, lineNumber};
      }
    }
    const std::size_t at = lineStart + skip + quote;
    const std::string_view string = po.substr(at, scan.length);

    switch (field) {
    case PoField::None: {
      // A string on a line of its own continues the one before it.
      std::string_view* target = detail::FieldOf(entry, continued);
      if (target == nullptr) return {PoStatus::OutOfOrder, lineNumber};
      const auto from = static_cast<std::size_t>(target->data() - po.data());
      *target = po.substr(from, at + scan.length - from);
      field = continued;
      break;
    }
    case PoField::Context:
      if (!end()) return {PoStatus::OutOfOrder, entry.line};
      begin();
      entry.context = string;
      break;
    case PoField::Source:
      if (!begun || !entry.source.empty() || entry.context.empty()) {
        if (!end()) return {PoStatus::OutOfOrder, entry.line};
        begin();
      }
      entry.source = string;
      break;
    case PoField::Text:
      if (!begun || entry.source.empty() || !entry.text.empty()) {
        return {PoStatus::OutOfOrder, lineNumber};
      }
      entry.text = string;
      break;
    }
    continued = field;
  }
  if (!end()) return {PoStatus::OutOfOrder, entry.line};
  if (!headerRead) return {PoStatus::NotUtf8, 1};
  return {};
}

// Where a text lies in the bytes of a catalogue.
struct PoSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;  // without the NUL that follows the text
};
struct CatalogueEntry {
  PoSpan context;
  PoSpan source;
  PoSpan text;
  std::size_t line = 0;  // of the entry in its file
};

// The translations of a PO file: each text in CP932, NUL-terminated, in
// bytes.  reading says whether the file was read.
template <std::size_t Entries, std::size_t Bytes>
struct Catalogue {
  PoReading reading;
  std::array<CatalogueEntry, Entries> entries{};
  std::array<char, Bytes> bytes{};
};

struct CatalogueSize {
  PoReading reading;
  std::size_t entries = 0;
  std::size_t bytes = 0;
};

// What the catalogue of po takes: its entries and bytes.
[[nodiscard]] constexpr CatalogueSize MeasureCatalogue(std::string_view po) {
  CatalogueSize size;
  size.reading = ReadPo(po, [&](const PoEntry& e) {
    ++size.entries;
    for (const std::string_view raw : {e.context, e.source, e.text}) {
      size.bytes += PoStringToCp932(raw, nullptr) + 1;
    }
  });
  return size;
}

// The catalogue of po, of the size that MeasureCatalogue gave.  Its reading
// also fails when two entries translate the same text, whose lookup would
// then be ambiguous.
template <std::size_t Entries, std::size_t Bytes>
[[nodiscard]] constexpr Catalogue<Entries, Bytes> ReadCatalogue(
    std::string_view po) {
  Catalogue<Entries, Bytes> c{};
  std::size_t entryCount = 0;
  std::size_t used = 0;
  const auto put = [&](std::string_view raw) {
    const std::size_t length = PoStringToCp932(raw, c.bytes.data() + used);
    const PoSpan span{static_cast<std::uint32_t>(used),
                      static_cast<std::uint32_t>(length)};
    used += length + 1;
    return span;
  };
  c.reading = ReadPo(po, [&](const PoEntry& e) {
    CatalogueEntry& entry = c.entries[entryCount++];
    entry.context = put(e.context);
    entry.source = put(e.source);
    entry.text = put(e.text);
    entry.line = e.line;
  });
  const auto source = [&](std::size_t i) {
    return std::string_view(c.bytes.data() + c.entries[i].source.offset,
                            c.entries[i].source.length);
  };
  for (std::size_t j = 1; j < entryCount; ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      if (c.reading.status == PoStatus::Read && source(i) == source(j)) {
        c.reading = {PoStatus::SameSourceTwice, c.entries[j].line};
      }
    }
  }
  return c;
}

// A catalogue seen without its sizes.
struct CatalogueView {
  std::span<const CatalogueEntry> entries;
  const char* bytes = nullptr;
};
template <std::size_t Entries, std::size_t Bytes>
[[nodiscard]] constexpr CatalogueView ViewOf(
    const Catalogue<Entries, Bytes>& c) {
  return {c.entries, c.bytes.data()};
}

// One translation, as views of its catalogue's bytes.
struct Translation {
  std::string_view context;
  std::string_view source;
  std::string_view text;
};

// The translation of entry index (< c.entries.size()) of c.
[[nodiscard]] constexpr Translation TranslationAt(CatalogueView c,
                                                  std::size_t index) {
  const CatalogueEntry& e = c.entries[index];
  const auto view = [&](PoSpan span) {
    return std::string_view(c.bytes + span.offset, span.length);
  };
  return {view(e.context), view(e.source), view(e.text)};
}

// Stops the build when a PO file cannot be read: the error, and the line
// where it lies, are the arguments shown where this is instantiated.
template <PoStatus Status, std::size_t Line>
struct PoFileRead {
  static_assert(Status == PoStatus::Read,
                "a PO file cannot be read: see PoFileRead's arguments");
  static constexpr bool value = true;
};

// The catalogue of the PO file whose text is Po, made at compile time; a
// file that cannot be read stops the build.
template <const std::string_view& Po>
struct PoCatalogue {
  static constexpr CatalogueSize size = MeasureCatalogue(Po);
  static constexpr Catalogue<size.entries, size.bytes> table =
      ReadCatalogue<size.entries, size.bytes>(Po);
  static_assert(PoFileRead<table.reading.status, table.reading.line>::value);
};

}  // namespace console
