// practice/keyboards.cpp: the keyboards, row by row as their keys lie.
#include "practice/keyboards.hpp"

namespace practice {

namespace {

// A row of a layout: its labels, what each key types alone and with Shift
// (a blank for nothing that counts), and the fingers of its keys as digits.
struct RowText {
  std::string_view labels;
  std::string_view alone;
  std::string_view shifted;
  std::string_view fingers;
};

// The fingers of the rows of touch typing: the digits' row from the key
// left of 1 (US) or from 1 (JIS, and the layouts that lack that key's
// character), then the rows of Q, A and Z; ISO boards have a key left of Z.
constexpr std::string_view UsDigitFingers = "1123445567888";
constexpr std::string_view JisDigitFingers = "1234455678888";
constexpr std::string_view TopFingers = "1234455678888";
constexpr std::string_view HomeFingers = "123445567888";
constexpr std::string_view BottomFingers = "12344556788";
constexpr std::string_view IsoBottomFingers = "112344556788";

using LayoutText = std::array<RowText, KeyRows>;

// On JIS the 7 is drawn as the apostrophe it types with Shift, and the yen
// key as "\", which it types; the key left of the right Shift types "_"
// with Shift.
constexpr LayoutText Jis = {{
    {"123456'890-^\\", "1234567890-^\\", "!\"#$%&'() =~|", JisDigitFingers},
    {"qwertyuiop@[", "qwertyuiop@[", "QWERTYUIOP`{", TopFingers},
    {"asdfghjkl;:]", "asdfghjkl;:]", "ASDFGHJKL+*}", HomeFingers},
    {"zxcvbnm,./\\", "zxcvbnm,./ ", "ZXCVBNM<>?_", BottomFingers},
}};
constexpr LayoutText Us = {{
    {"`1234567890-=", "`1234567890-=", "~!@#$%^&*()_+", UsDigitFingers},
    {"qwertyuiop[]\\", "qwertyuiop[]\\", "QWERTYUIOP{}|", TopFingers},
    {"asdfghjkl;'", "asdfghjkl;'", "ASDFGHJKL:\"", HomeFingers},
    {"zxcvbnm,./", "zxcvbnm,./", "ZXCVBNM<>?", BottomFingers},
}};
constexpr LayoutText Dvorak = {{
    {"`1234567890[]", "`1234567890[]", "~!@#$%^&*(){}", UsDigitFingers},
    {"',.pyfgcrl/=\\", "',.pyfgcrl/=\\", "\"<>PYFGCRL?+|", TopFingers},
    {"aoeuidhtns-", "aoeuidhtns-", "AOEUIDHTNS_", HomeFingers},
    {";qjkxbmwvz", ";qjkxbmwvz", ":QJKXBMWVZ", BottomFingers},
}};
constexpr LayoutText Colemak = {{
    {"`1234567890-=", "`1234567890-=", "~!@#$%^&*()_+", UsDigitFingers},
    {"qwfpgjluy;[]\\", "qwfpgjluy;[]\\", "QWFPGJLUY:{}|", TopFingers},
    {"arstdhneio'", "arstdhneio'", "ARSTDHNEIO\"", HomeFingers},
    {"zxcvbkm,./", "zxcvbkm,./", "ZXCVBKM<>?", BottomFingers},
}};
// The digits are typed with Shift; the accented letters of the digits' row
// and ù type no ASCII character, and their keys are drawn by their digits
// (ù's by its "%"); "^" is a dead key.
constexpr LayoutText Azerty = {{
    {" 1234567890)=", " & \"'(- _  )=", " 1234567890 +", UsDigitFingers},
    {"azertyuiop^$", "azertyuiop $", "AZERTYUIOP  ", TopFingers},
    {"qsdfghjklm%*", "qsdfghjklm *", "QSDFGHJKLM% ", HomeFingers},
    {"<wxcvbn,;:!", "<wxcvbn,;:!", ">WXCVBN?./ ", IsoBottomFingers},
}};
// "^" and "`" are dead keys; ß, ü, ö and ä type no ASCII character.
constexpr LayoutText Qwertz = {{
    {"^1234567890? ", " 1234567890  ", " !\" $%&/()=? ", UsDigitFingers},
    {"qwertzuiop +", "qwertzuiop +", "QWERTZUIOP *", TopFingers},
    {"asdfghjkl  #", "asdfghjkl  #", "ASDFGHJKL  '", HomeFingers},
    {"<yxcvbnm,.-", "<yxcvbnm,.-", ">YXCVBNM;:_", IsoBottomFingers},
}};
constexpr std::array<LayoutText, LayoutCount> Layouts = {
    Jis, Us, Dvorak, Colemak, Azerty, Qwertz};

constexpr KeyIndex KeyOfText(char c) {
  return c == ' ' ? KeyIndex{0} : KeyIndexOf(static_cast<std::uint8_t>(c));
}

constexpr Keyboard Made(const LayoutText& text) {
  Keyboard board{};
  for (std::size_t r = 0; r < KeyRows; ++r) {
    const RowText& row = text[r];
    if (row.labels.size() > MaxRowKeys ||
        row.alone.size() != row.labels.size() ||
        row.shifted.size() != row.labels.size() ||
        row.fingers.size() < row.labels.size()) {
      board[r].count = 0xFF;  // refused by the check below
      return board;
    }
    board[r].count = static_cast<std::uint8_t>(row.labels.size());
    for (std::size_t k = 0; k < row.labels.size(); ++k) {
      const char c = row.labels[k];
      board[r].caps[k] = {
          .label = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c,
          .alone = KeyOfText(row.alone[k]),
          .shifted = KeyOfText(row.shifted[k]),
          .finger = static_cast<Finger>(row.fingers[k] - '0')};
    }
  }
  return board;
}

constexpr std::array<Keyboard, LayoutCount> Boards = [] {
  std::array<Keyboard, LayoutCount> boards{};
  for (std::size_t l = 0; l < LayoutCount; ++l) boards[l] = Made(Layouts[l]);
  return boards;
}();
static_assert(
    [] {
      for (const Keyboard& board : Boards) {
        for (const KeyRow& row : board) {
          if (row.count > MaxRowKeys) return false;
        }
      }
      return true;
    }(),
    "every row's texts are of one length, and its fingers as many");

// Where each key is typed on each layout: its row and column, and finger.
constexpr std::uint8_t NoPlace = 0xFF;
constexpr std::uint8_t RowPlaces = 16;
struct Place {
  std::uint8_t place = NoPlace;
  Finger finger = 0;
};
constexpr Finger EnterFinger = 8;

constexpr std::array<std::array<Place, KeyCount>, LayoutCount> Places = [] {
  std::array<std::array<Place, KeyCount>, LayoutCount> places{};
  for (std::size_t l = 0; l < LayoutCount; ++l) {
    for (std::size_t r = 0; r < KeyRows; ++r) {
      for (std::size_t k = 0; k < Boards[l][r].count; ++k) {
        const KeyCap& cap = Boards[l][r].caps[k];
        const Place p{.place = static_cast<std::uint8_t>(r * RowPlaces + k),
                      .finger = cap.finger};
        // Each character is on one key of a layout.
        for (const KeyIndex key : {cap.alone, cap.shifted}) {
          if (key != 0 && places[l][key].place == NoPlace) places[l][key] = p;
        }
      }
    }
    places[l][EnterKey] = {.place = KeyRows * RowPlaces, .finger = EnterFinger};
  }
  return places;
}();

}  // namespace

const Keyboard& KeyboardOf(KeyboardLayout layout) {
  return Boards[static_cast<std::size_t>(layout)];
}

Finger FingerOf(KeyboardLayout layout, KeyIndex key) {
  return Places[static_cast<std::size_t>(layout)][key].finger;
}

std::uint8_t PlaceOf(KeyboardLayout layout, KeyIndex key) {
  return Places[static_cast<std::size_t>(layout)][key].place;
}

}  // namespace practice
