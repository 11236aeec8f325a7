// Tests of the keyboards: where each layout has its characters, alone and
// with Shift, and the finger of each.
#include "practice/keyboards.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace {

using practice::KeyboardLayout;

// Where c is on layout: "row,column" and "+" when with Shift; "" nowhere.
std::string PlaceOfChar(KeyboardLayout layout, char c) {
  // The character becomes a key index first, because the caps hold indexes and not characters. The
  // cast to an unsigned byte keeps a char above 0x7F from turning negative where char is signed.
  const practice::KeyIndex key =
      practice::KeyIndexOf(static_cast<std::uint8_t>(c));
  const practice::Keyboard& board = practice::KeyboardOf(layout);
  for (std::size_t r = 0; r < practice::KeyRows; ++r) {
    for (std::size_t k = 0; k < board[r].count; ++k) {
      const practice::KeyCap& cap = board[r].caps[k];
      // The scan ends at the first match, trying a cap alone before the same cap with Shift, so a
      // second place for the character would not show here; ACharacterIsOnOneKey looks for that.
      if (cap.alone == key) return std::to_string(r) + "," + std::to_string(k);
      if (cap.shifted == key) {
        return std::to_string(r) + "," + std::to_string(k) + "+";
      }
    }
  }
  return "";
}

TEST(Keyboards, EachLayoutHasItsCharactersWhereItsKeysAre) {
  struct Case {
    KeyboardLayout layout;
    char c;
    std::string_view place;
  };
  // Rows and columns count from 0, from the top left key. Row 0 of JIS begins with the 1 key, so
  // '7' is "0,6"; US has a key before it, so '@', Shift and 2, is "0,2+". An empty place expects
  // the character on no key of the layout, neither alone nor with Shift.
  const Case cases[] = {
      {KeyboardLayout::Jis, '"', "0,1+"},
      {KeyboardLayout::Jis, '\'', "0,6+"},
      {KeyboardLayout::Jis, '7', "0,6"},
      {KeyboardLayout::Jis, '@', "1,10"},
      {KeyboardLayout::Jis, '_', "3,10+"},
      {KeyboardLayout::Jis, '\\', "0,12"},
      {KeyboardLayout::Jis, 'A', "2,0+"},
      {KeyboardLayout::Us, '"', "2,10+"},
      {KeyboardLayout::Us, '\'', "2,10"},
      {KeyboardLayout::Us, '@', "0,2+"},
      {KeyboardLayout::Us, '~', "0,0+"},
      {KeyboardLayout::Dvorak, 'o', "2,1"},
      {KeyboardLayout::Dvorak, '"', "1,0+"},
      {KeyboardLayout::Dvorak, 'z', "3,9"},
      {KeyboardLayout::Colemak, 'r', "2,1"},
      {KeyboardLayout::Colemak, ';', "1,9"},
      {KeyboardLayout::Azerty, '1', "0,1+"},
      {KeyboardLayout::Azerty, '&', "0,1"},
      {KeyboardLayout::Azerty, 'a', "1,0"},
      {KeyboardLayout::Azerty, 'M', "2,9+"},
      {KeyboardLayout::Azerty, '?', "3,7+"},
      {KeyboardLayout::Azerty, '@', ""},
      {KeyboardLayout::Qwertz, 'z', "1,5"},
      {KeyboardLayout::Qwertz, 'y', "3,1"},
      {KeyboardLayout::Qwertz, '"', "0,2+"},
      {KeyboardLayout::Qwertz, '-', "3,10"},
      {KeyboardLayout::Qwertz, '^', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.layout) << " " << c.c);
    EXPECT_EQ(PlaceOfChar(c.layout, c.c), c.place);
  }
}

// Every letter, small and capital, is on every layout, on one key, and the
// hands keep touch typing's: F's and J's keys are the forefingers'.
TEST(Keyboards, EveryLetterIsOnEveryLayoutUnderItsFinger) {
  // The cast below needs the layouts' values to run from 0 to LayoutCount - 1 without a gap.
  for (std::size_t l = 0; l < practice::LayoutCount; ++l) {
    const auto layout = static_cast<KeyboardLayout>(l);
    SCOPED_TRACE(l);
    for (char c = 'a'; c <= 'z'; ++c) {
      const auto small = practice::KeyIndexOf(static_cast<std::uint8_t>(c));
      const auto capital =
          practice::KeyIndexOf(static_cast<std::uint8_t>(c - 'a' + 'A'));
      // A finger of 0 would mean no key for the letter. This is checked apart from the places,
      // since two equal places alone don't prove that the letter is there.
      EXPECT_NE(practice::FingerOf(layout, small), 0) << c;
      EXPECT_EQ(practice::PlaceOf(layout, small),
                practice::PlaceOf(layout, capital))
          << c;
    }
    // These two keys are checked by position, whatever letter the layout puts there: columns 3 and
    // 6 of row 2 are F and J on US, but U and H on Dvorak.
    const practice::KeyRow& home = practice::KeyboardOf(layout)[2];
    EXPECT_EQ(home.caps[3].finger, 4);
    EXPECT_EQ(home.caps[6].finger, 5);
  }
  // The letters' fingers of JIS and US, as touch typists strike them.
  const std::string_view fingers = "14333445656755781424542251";
  for (char c = 'a'; c <= 'z'; ++c) {
    for (const KeyboardLayout layout :
         {KeyboardLayout::Jis, KeyboardLayout::Us}) {
      // The string has one digit for each letter from a to z: 'f' is at index 5, whose '4' less
      // '0' is finger 4, and 'j' at index 9 gives 5.
      EXPECT_EQ(practice::FingerOf(
                    layout, practice::KeyIndexOf(static_cast<std::uint8_t>(c))),
                fingers[static_cast<std::size_t>(c - 'a')] - '0')
          << c;
    }
  }
}

// No character is on two keys of a layout.
TEST(Keyboards, ACharacterIsOnOneKey) {
  for (std::size_t l = 0; l < practice::LayoutCount; ++l) {
    // The counts start anew for each layout, as the same character is expected on several layouts.
    std::map<practice::KeyIndex, int> seen;
    for (const practice::KeyRow& row :
         practice::KeyboardOf(static_cast<KeyboardLayout>(l))) {
      for (const practice::KeyCap& cap : row.Caps()) {
        for (const practice::KeyIndex key : {cap.alone, cap.shifted}) {
          // Index 0 is no character and may stand on many caps, so it is not counted. A character
          // both alone and shifted on one cap would count as 2 and fail.
          if (key != 0) ++seen[key];
        }
      }
    }
    for (const auto& [key, n] : seen) {
      EXPECT_EQ(n, 1) << l << " " << static_cast<int>(key);
    }
  }
}

}  // namespace
