// console/messages.hpp: every text the program shows, as exact CP932 bytes.
//
// The texts are written here in UTF-8 so that they stay readable; each one is
// turned into code page 932 (Shift-JIS) at compile time.  A character missing
// from the conversion table below stops the build rather than reaching the
// screen as the wrong bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

namespace detail {

// A UTF-8 string literal usable as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&text)[N]) {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

struct KanjiCode {
  char32_t codePoint;
  std::uint16_t cp932;
};

// The non-kana characters the texts use, with their CP932 codes.
inline constexpr KanjiCode KanjiTable[] = {
    {U'▼', 0x81A5},  {U'◎', 0x819D},  {U'　', 0x8140}, {U'、', 0x8141},
    {U'。', 0x8142}, {U'ー', 0x815B}, {U'（', 0x8169}, {U'）', 0x816A},
    {U'ｒ', 0x8292}, {U'ｔ', 0x8294}, {U'一', 0x88EA}, {U'中', 0x9286},
    {U'了', 0x97B9}, {U'人', 0x906C}, {U'今', 0x8DA1}, {U'付', 0x9574},
    {U'入', 0x93FC}, {U'出', 0x8F6F}, {U'分', 0x95AA}, {U'初', 0x8F89},
    {U'力', 0x97CD}, {U'化', 0x89BB}, {U'字', 0x8E9A}, {U'小', 0x8FAC},
    {U'帰', 0x8B41}, {U'常', 0x8FED}, {U'度', 0x9378}, {U'得', 0x93BE},
    {U'心', 0x9053}, {U'息', 0x91A7}, {U'抽', 0x928A}, {U'文', 0x95B6},
    {U'日', 0x93FA}, {U'期', 0x8AFA}, {U'本', 0x967B}, {U'業', 0x8BC6},
    {U'標', 0x9557}, {U'正', 0x90B3}, {U'準', 0x8F80}, {U'点', 0x935F},
    {U'率', 0x97A6}, {U'生', 0x90B6}, {U'界', 0x8A45}, {U'異', 0x88D9},
    {U'発', 0x94AD}, {U'目', 0x96DA}, {U'真', 0x905E}, {U'程', 0x92F6},
    {U'終', 0x8F49}, {U'練', 0x97FB}, {U'習', 0x8F4B}, {U'規', 0x8B4B},
    {U'言', 0x8CBE}, {U'読', 0x93C7}, {U'込', 0x8D9E}, {U'速', 0x91AC},
    {U'過', 0x89DF}, {U'重', 0x8F64}, {U'面', 0x96CA}, {U'作', 0x8DEC},
    {U'版', 0x94C5}, {U'最', 0x8DC5}, {U'高', 0x8D82}, {U'平', 0x95BD},
    {U'均', 0x8BCF}, {U'前', 0x914F}, {U'行', 0x8D73}, {U'列', 0x97F1},
    {U'回', 0x89F1},
};

// Hiragana and katakana lie in runs that map to runs of CP932 codes.
constexpr std::uint16_t KanaCode(char32_t c) {
  if (c >= U'ぁ' && c <= U'ん')
    return static_cast<std::uint16_t>(0x829F + (c - U'ぁ'));
  if (c >= U'ァ' && c <= U'ミ')
    return static_cast<std::uint16_t>(0x8340 + (c - U'ァ'));
  if (c >= U'ム' && c <= U'ヶ')
    return static_cast<std::uint16_t>(0x8380 + (c - U'ム'));
  return 0;
}

constexpr std::uint16_t DoubleByteCode(char32_t c) {
  if (const std::uint16_t kana = KanaCode(c)) return kana;
  for (const KanjiCode& k : KanjiTable) {
    if (k.codePoint == c) return k.cp932;
  }
  throw "character missing from the CP932 table";  // a compile-time error
}

// Decodes the UTF-8 character at text[i] and advances i past it.
constexpr char32_t NextCodePoint(const char* text, std::size_t& i) {
  const auto byte = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[k]));
  };
  const char32_t lead = byte(i);
  if (lead < 0x80) {
    i += 1;
    return lead;
  }
  if (lead < 0xE0) {
    const char32_t c = ((lead & 0x1F) << 6) | (byte(i + 1) & 0x3F);
    i += 2;
    return c;
  }
  if (lead < 0xF0) {
    const char32_t c = ((lead & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) |
                       (byte(i + 2) & 0x3F);
    i += 3;
    return c;
  }
  throw "four-byte UTF-8 has no CP932 form";
}

template <Utf8Literal S>
constexpr std::size_t Cp932Length() {
  std::size_t length = 0;
  for (std::size_t i = 0; S.bytes[i] != 0;) {
    length += NextCodePoint(S.bytes, i) < 0x80 ? 1u : 2u;
  }
  return length;
}

template <Utf8Literal S>
struct Cp932Text {
  static constexpr std::size_t length = Cp932Length<S>();
  static constexpr std::array<char, length + 1> bytes = [] {
    std::array<char, length + 1> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; S.bytes[i] != 0;) {
      const char32_t c = NextCodePoint(S.bytes, i);
      if (c < 0x80) {
        out[o++] = static_cast<char>(c);
      } else {
        const std::uint16_t code = DoubleByteCode(c);
        out[o++] = static_cast<char>(code >> 8);
        out[o++] = static_cast<char>(code & 0xFF);
      }
    }
    return out;
  }();
};

}  // namespace detail

// The CP932 bytes of a UTF-8 literal, NUL-terminated in static storage.
template <detail::Utf8Literal S>
inline constexpr std::string_view Cp932 = std::string_view(
    detail::Cp932Text<S>::bytes.data(), detail::Cp932Text<S>::length);

// Every text of the dialogue, by the screen that shows it.
namespace msg {

// The banner and the menu.
inline constexpr auto BannerTitle =
    Cp932<"◎ ぽにた v.1.0 -- Named after みけこ">;
inline constexpr auto BannerOrderLead = Cp932<"◎ ">;
inline constexpr auto BannerOrderTail =
    Cp932<" 重マルコフ過程によるバーストタッチ練習ソフト">;
inline constexpr auto BannerAuthor = Cp932<"◎ Linux 版 作: pnt developers">;
inline constexpr auto HighScoreLead = Cp932<"▼ 今日のはいすこあ: ">;
inline constexpr auto Points = Cp932<" 点">;
inline constexpr std::string_view MenuLines[] = {
    Cp932<"'Q': おわり">,
    Cp932<"'O': しぇるをよぶ">,
    Cp932<"'M': ひょうほんちゅうしゅつ">,
    Cp932<"'R': でーたのよみこみ（まるこふ）">,
    Cp932<"'W': でーたのかきだし（まるこふ）">,
    Cp932<"'L': ろぐのせってい">,
    Cp932<"'T': でーたのてすと">,
    Cp932<"RET: すたーと">,
};
inline constexpr auto MenuPrompt = Cp932<"[どれ?]: ">;
inline constexpr auto OutOfMemory = Cp932<" Out of memory">;

// Shared by every command that opens a file.
inline constexpr auto ErrorLead = Cp932<"えらー: [">;
inline constexpr auto NotFound = Cp932<"] がみつかりません.">;
inline constexpr auto CannotOpen = Cp932<"] がおーぷんできません.">;
inline constexpr auto OpenedLead = Cp932<"おーぷん: [">;
inline constexpr auto OpenedTail = Cp932<"]">;
inline constexpr auto LoadModelFirst =
    Cp932<"マルコフデータをよみこんでください。">;

// Sample extraction and reduction.
inline constexpr auto SamplePrompt = Cp932<"ひょうほんふぁいる [pnt.eng]: ">;
inline constexpr auto Initialising = Cp932<"初期化中">;
inline constexpr auto Sampling = Cp932<"標本抽出">;
inline constexpr auto SampleTooSmall = Cp932<"標本が小さすぎます。">;
inline constexpr auto Reading = Cp932<"読み込み中">;
inline constexpr auto Overflow = Cp932<"オーバーフロー">;
inline constexpr auto ReductionReport = Cp932<"リデュース発生: ">;
inline constexpr auto Reduction = Cp932<"リデュース発生">;
inline constexpr auto ReductionFailed =
    Cp932<"リデュース中にエラーが発生しました。異常終了">;
inline constexpr auto Normalising = Cp932<"ソート & 正規化中">;
inline constexpr auto ExtractionDone = Cp932<"データのよみこみ、おわりっ">;

// The model data file.
inline constexpr auto ModelPrompt = Cp932<"でーたふぁいる [pnt.dat]: ">;
inline constexpr auto BuildModelFirst =
    Cp932<"ひょうほんデータをよみこんでください。">;
inline constexpr auto ExistsOverwrite =
    Cp932<"] があります. うわがきしますか? [y/n]: ">;
inline constexpr auto Writing = Cp932<"かきだし中">;
inline constexpr auto Loading = Cp932<"よみこみ中">;
inline constexpr auto NotModelFile = Cp932<"] はでーたふぁいるではありません.">;
inline constexpr auto CannotWrite = Cp932<"] にかきこめません.">;

// The practice and its results.
inline constexpr auto PressEnter = Cp932<"^M">;
inline constexpr auto SpeedLead = Cp932<"入力速度: ">;
inline constexpr auto SpeedUnit = Cp932<" 文字/分">;
inline constexpr auto MissRateLead = Cp932<"ミス率: ">;
inline constexpr auto Percent = Cp932<" %">;
inline constexpr auto ScoreLead = Cp932<"得点: ">;
inline constexpr auto NewHighScore = Cp932<"  はいすこあです!!  わー すごーい">;
inline constexpr auto CommentLead = Cp932<"こめんと: ">;
// By score band, highest first: the first entry for a score above 400, the
// last for 100 and below.
inline constexpr std::string_view Comments[] = {
    Cp932<"なにも言うことはない!　ｔｒｒ 500 点をめざせっ!!">,
    Cp932<"おしーい　400 点までもう一息!!">,
    Cp932<"すごいぞー　400 点をめざせっ">,
    Cp932<"がんばれー　400 点をめざせっ">,
    Cp932<"がんばれ業界人! めざせ 400 点">,
    Cp932<"おめでとう! これであなたも業界標準">,
    Cp932<"ざんねん! もうすこしで 300 点!!">,
    Cp932<"がんばれー　めざせ 300 点!!">,
    Cp932<"ミスをなくそう! がんばってっ">,
    Cp932<"めざせ 300 点　がんばれ!!">,
    Cp932<"おめでとう! 200 点とっぱです!!">,
    Cp932<"ざんねん! もうすこしで 200 点!!">,
    Cp932<"初心に帰ってがんばろうねっ">,
    Cp932<"ミスがおおすぎるみたい">,
    Cp932<"やるきだそうねっ">,
    Cp932<"とりあえず 100 点とっぱおめでとう">,
    Cp932<"もうちょっと真面目にやってください (^_^;">,
};

// The result log and the data test.
inline constexpr auto LogPromptLead = Cp932<"ろぐふぁいる [">;
inline constexpr auto LogPromptTail = Cp932<"]: ">;
inline constexpr auto LogOff = Cp932<"なし">;
inline constexpr auto LogPoints = Cp932<" 点, ">;
inline constexpr auto LogSpeedUnit = Cp932<" 文字/分, ">;
inline constexpr auto LogDateLead = Cp932<" %, 日付: ">;
inline constexpr auto LogQuestion = Cp932<"ログをとりますか? [y/n]: ">;

// The history of the result log: its charts and summary.
inline constexpr auto HistorySpeedTitle = Cp932<"入力速度 (文字/分) と得点">;
inline constexpr auto HistoryScoreKey = Cp932<" 得点  ">;
inline constexpr auto HistorySpeedKey = Cp932<" 入力速度">;
inline constexpr auto HistoryMissRateTitle = Cp932<"ミス率 (%)">;
inline constexpr auto HistoryColumnLead = Cp932<"1 列 = ">;
inline constexpr auto HistoryTimes = Cp932<" 回">;
inline constexpr auto HistoryPractices = Cp932<"練習: ">;
inline constexpr auto HistoryDates = Cp932<"日付: ">;
inline constexpr auto HistoryBestSpeed = Cp932<"最高速度: ">;
inline constexpr auto HistoryBestScore = Cp932<"最高得点: ">;
inline constexpr auto HistoryRecentLead = Cp932<"さいきん ">;
inline constexpr auto HistoryEarlierLead = Cp932<"その前の ">;
inline constexpr auto HistoryMeanTail = Cp932<" 回の平均: ">;
inline constexpr auto HistoryChange = Cp932<"ちがい: ">;
inline constexpr auto HistoryUp = Cp932<" (あがり)">;
inline constexpr auto HistoryDown = Cp932<" (さがり)">;
inline constexpr auto HistoryLastWeek = Cp932<"さいごの 7 日: 1 日 ">;
inline constexpr auto HistorySkipped = Cp932<"とばした行: ">;
inline constexpr auto HistoryDataTest = Cp932<"  でーたのてすと: ">;
inline constexpr auto HistoryDropped = Cp932<"はぶいた練習: ">;

}  // namespace msg
}  // namespace console
