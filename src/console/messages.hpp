// console/messages.hpp: every text the program shows, as exact CP932 bytes.
//
// The texts are written here in UTF-8 so that they stay readable; each one is
// turned into code page 932 (Shift-JIS) at compile time.  A character missing
// from the own-character table (console/charset) stops the build rather than
// reaching the screen as the wrong bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/charset.hpp"
#include "console/text.hpp"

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

// The CP932 form of S, written to out unless it is null; returns its length.
template <Utf8Literal S>
constexpr std::size_t PutCp932(char* out) {
  std::size_t length = 0;
  for (std::size_t i = 0; S.bytes[i] != 0;) {
    length += PutOwnCp932(NextCodePoint(S.bytes, i),
                          out == nullptr ? nullptr : out + length);
  }
  return length;
}

template <Utf8Literal S>
struct Cp932Text {
  static constexpr std::size_t length = PutCp932<S>(nullptr);
  static constexpr std::array<char, length + 1> bytes = [] {
    std::array<char, length + 1> out{};
    static_cast<void>(PutCp932<S>(out.data()));
    return out;
  }();
};

}  // namespace detail

// The CP932 bytes of a UTF-8 literal, NUL-terminated in static storage.
template <detail::Utf8Literal S>
inline constexpr std::string_view Cp932 = std::string_view(
    detail::Cp932Text<S>::bytes.data(), detail::Cp932Text<S>::length);

// Every text of the dialogue, by the screen that shows it.  Here Cp932
// makes a text of the dialogue of its bytes, so that it reaches the screen
// only in the screen's language; the result log's own texts, which never
// change, are bytes.
namespace msg {

template <detail::Utf8Literal S>
inline constexpr DialogueText Cp932 = {console::Cp932<S>};

// The banner and the menu.
inline constexpr auto BannerTitle =
    Cp932<"◎ ぽにた v.1.0 -- Named after みけこ">;
inline constexpr auto BannerOrderLead = Cp932<"◎ ">;
inline constexpr auto BannerOrderTail =
    Cp932<" 重マルコフ過程によるバーストタッチ練習ソフト">;
inline constexpr auto BannerAuthor = Cp932<"◎ Linux 版 作: pnt developers">;
inline constexpr auto HighScoreLead = Cp932<"▼ 今日のはいすこあ: ">;
// On a terminal: today's minutes of practice, " / ", the daily goal and
// MinutesUnit; then that the goal is reached.
inline constexpr auto GoalLead = Cp932<"▼ 今日の練習: ">;
inline constexpr auto GoalReached = Cp932<"  めやすにとどきました">;
inline constexpr auto Points = Cp932<" 点">;
inline constexpr DialogueText MenuLines[] = {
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
// On a terminal, before the shell that O runs: how to come back from it.
inline constexpr auto ShellComesBack = Cp932<"(exit でもどります)">;
// With --focus, on a terminal, the menu's line under today's best: the
// characters that the lines favour, then the pairs, each in brackets; or
// why they favour none and are the usual ones.
inline constexpr auto FocusLead = Cp932<"▼ ふぉーかす: ">;
inline constexpr auto FocusPairsLead = Cp932<"  2 字: ">;
inline constexpr auto FocusNeedsLog =
    Cp932<"ろぐがいります ('L'). ふつうの行です">;
inline constexpr auto FocusNotYet =
    Cp932<"ろぐをとった練習のあとからはじまります">;
inline constexpr auto FocusNoneJudged =
    Cp932<"20 回うった字がまだありません. ふつうの行です">;
inline constexpr auto FocusNoneWeak =
    Cp932<"にがてな字はありません. ふつうの行です">;
// The key file in brackets, then why the lines are the usual ones.
inline constexpr auto FocusDamaged =
    Cp932<"] に練習がありません. ふつうの行です">;
inline constexpr auto FocusUnreadable = Cp932<"] がよめません. ふつうの行です">;
// With --learn, on a terminal, the menu's lines under today's best: the
// lesson's letters and the next to come (or that every letter is in), the
// target, and where each letter stands against it: reached, a mean time
// or a miss rate over the target, or too few hits yet; then what keeps
// the lesson from going on, if anything.
inline constexpr auto LessonLead = Cp932<"▼ れっすん: ">;
inline constexpr auto LessonNextLead = Cp932<"  つぎ: ">;
inline constexpr auto LessonAllIn = Cp932<"  ぜんぶの字がそろいました">;
inline constexpr auto LessonTargetLead = Cp932<"  めやす: ">;
inline constexpr auto LessonTargetMsLead = Cp932<" (1 字 ">;
inline constexpr auto LessonMissLead = Cp932<" ms まで, ミス ">;
inline constexpr auto LessonMissTail = Cp932<" % まで)">;
inline constexpr auto LessonReached = Cp932<"○">;
inline constexpr auto LessonFewHits = Cp932<"まだ">;
inline constexpr auto LessonUnwritten = Cp932<"－">;
inline constexpr auto LessonNewLetter = Cp932<"  あたらしい字: ">;
// The letters held: not at the target after so many practices that typed
// them, they hold nothing back and come more often.
inline constexpr auto LessonHeldLead = Cp932<"  ">;
inline constexpr auto LessonHeldTail =
    Cp932<" 回でめやすにとどかない字 (さきへすすみ, よくでます): ">;
inline constexpr auto LessonNeedsLog =
    Cp932<"  ろぐがないので、さきへすすみません ('L')">;
inline constexpr auto LessonNoModel =
    Cp932<"もでるをつくるか ('M') よみこむと ('R') はじまります">;
// The key file in brackets, then that the lesson starts from its first
// letters.
inline constexpr auto LessonFileLead = Cp932<"  [">;
inline constexpr auto LessonUnreadable =
    Cp932<"] がよめません. さいしょの字からです">;
// No line can be made of the lesson's letters alone (a model of a small
// sample): at the menu, and in place of a practice or a data test.
inline constexpr auto LessonNoWayOn =
    Cp932<"この字だけでは行がつくれません. ほかの標本をためしてください">;
// In the course past the letters (--learn --all-keys): the rule for the
// other keys (the learner's median letter time, times a multiple); the
// keys under review, that reached the target once and are over it again;
// the key that came in; about how many practices to the next key; the end
// of the course.
inline constexpr auto CourseRuleLead =
    Cp932<"  ほかのキー: あなたの字のまんなか (">;
inline constexpr auto CourseRuleMid = Cp932<" ms) の ">;
inline constexpr auto CourseRuleTail = Cp932<" ばいまで">;
inline constexpr auto CourseReview = Cp932<"  ふくしゅう (よくでます): ">;
inline constexpr auto CourseNewKey = Cp932<"  あたらしいキー: ">;
inline constexpr auto CourseLeftLead = Cp932<"  つぎのキーまで あとやく ">;
inline constexpr auto CourseLeftTail = Cp932<" 回の練習で">;
inline constexpr auto CourseDone =
    Cp932<"  コースをおえました (--target をあげると つづきます)">;
// With --text, on a terminal, the menu's line under today's best: the
// file, the page to type next and how far through the file it begins; then
// what happened to the page typed last, if anything.
inline constexpr auto TextLead = Cp932<"▼ ぶんしょう: ">;
inline constexpr auto TextPageLead = Cp932<"  ぺーじ ">;
inline constexpr auto TextPercentLead = Cp932<"  (">;
inline constexpr auto TextPercentTail = Cp932<" %)">;
inline constexpr auto TextFromTop =
    Cp932<"  さいごまでうちました. はじめからです">;
inline constexpr auto TextMoved =
    Cp932<"  ふぁいるがかわりました. おなじ行をみつけました">;
inline constexpr auto TextByLine =
    Cp932<"  ふぁいるがかわりました. 行のばんごうでつづけます">;
inline constexpr auto TextNeedsLog =
    Cp932<"  ろぐがないので、つぎはここからになりません ('L')">;
inline constexpr auto TextUnreadable = Cp932<"] がよめません. はじめからです">;
inline constexpr auto TextNotText = Cp932<"] はてきすとではありません.">;
inline constexpr auto TextNoLine = Cp932<"] にうつ行がありません.">;
inline constexpr auto OutOfMemory = Cp932<" Out of memory">;

// Shared by every command that opens a file.
inline constexpr auto ErrorLead = Cp932<"えらー: [">;
inline constexpr auto NotFound = Cp932<"] がみつかりません.">;
inline constexpr auto CannotOpen = Cp932<"] がおーぷんできません.">;
inline constexpr auto CannotWrite = Cp932<"] にかきこめません.">;
inline constexpr auto OpenedLead = Cp932<"おーぷん: [">;
inline constexpr auto OpenedTail = Cp932<"]">;
// Before a file's name in brackets, where no words go before it.
inline constexpr auto NameLead = Cp932<"[">;
// A prompt for a file name: its lead, the name in brackets, then this.
inline constexpr auto NamePromptTail = Cp932<"]: ">;
inline constexpr auto LoadModelFirst =
    Cp932<"マルコフデータをよみこんでください。">;

// Sample extraction and reduction.
inline constexpr auto SamplePromptLead = Cp932<"ひょうほんふぁいる [">;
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
// With --all-keys, after ExtractionDone: the characters of the whole
// keyboard's model, then those dropped as no key types them.
inline constexpr auto AllKeysLead = Cp932<"すべてのキーのもじすう: ">;
inline constexpr auto DroppedLead = Cp932<" (キーのないもじ ">;
inline constexpr auto DroppedTail = Cp932<" こをすてました)">;

// The model data file.
inline constexpr auto ModelPromptLead = Cp932<"でーたふぁいる [">;
inline constexpr auto BuildModelFirst =
    Cp932<"ひょうほんデータをよみこんでください。">;
// The question before a model file is written over: its lead, then
// NameLead, the name and ExistsOverwrite.  The same bytes as ErrorLead, but
// a question is no error in a translation.
inline constexpr auto QuestionLead = Cp932<"えらー: ">;
inline constexpr auto ExistsOverwrite =
    Cp932<"] があります. うわがきしますか? [y/n]: ">;
inline constexpr auto Writing = Cp932<"かきだし中">;
inline constexpr auto Loading = Cp932<"よみこみ中">;
inline constexpr auto NotModelFile = Cp932<"] はでーたふぁいるではありません.">;
inline constexpr auto CannotRead = Cp932<"] がよめません.">;

// The practice and its results.
inline constexpr auto PressEnter = Cp932<"^M">;
inline constexpr auto SpeedLead = Cp932<"入力速度: ">;
inline constexpr auto SpeedUnit = Cp932<" 文字/分">;
inline constexpr auto MissRateLead = Cp932<"ミス率: ">;
inline constexpr auto Percent = Cp932<" %">;
inline constexpr auto ScoreLead = Cp932<"得点: ">;
inline constexpr auto NewHighScore = Cp932<"  はいすこあです!!  わー すごーい">;
inline constexpr auto CommentLead = Cp932<"こめんと: ">;
// Under the comment, on a terminal, what the times of the keys tell: the
// median and the 90th percentile of the time from key to key, how evenly
// the keys came (0..100), the keys after a pause (hesitations); then the
// time lost to misses, in seconds, the speed without it, and the slowest
// kind of pair with its mean time.
inline constexpr auto FlowLead = Cp932<"▼ キーの間: まんなか ">;
inline constexpr auto FlowEven = Cp932<"  そろい ">;
inline constexpr auto FlowHesitations = Cp932<"  ためらい ">;
inline constexpr auto LostLead = Cp932<"  ミスのロス: ">;
inline constexpr auto SecondsUnit = Cp932<" 秒">;
inline constexpr auto WithoutLead = Cp932<" (なしなら ">;
inline constexpr auto SlowestKindLead = Cp932<"  おそいのは ">;
// The kinds of pairs by the hands: alternating, one hand, one finger.
inline constexpr DialogueText PairKindNames[] = {
    Cp932<"かわるがわる">, Cp932<"かたてだけ">, Cp932<"おなじゆび">};
// By score band, highest first: the first entry for a score above 400, the
// last for 100 and below.
inline constexpr DialogueText Comments[] = {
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
// The log's name while it is off: shown in the screen's language, while the
// log's setting keeps these bytes.
inline constexpr auto LogOff = Cp932<"なし">;
// The log line's own texts, the same in every language.
inline constexpr std::string_view LogPoints = console::Cp932<" 点, ">;
inline constexpr std::string_view LogSpeedUnit = console::Cp932<" 文字/分, ">;
inline constexpr std::string_view LogDateLead = console::Cp932<" %, 日付: ">;
inline constexpr auto LogQuestion = Cp932<"ログをとりますか? [y/n]: ">;
// Another program held the log all the while an append waited for it.
inline constexpr auto LogInUse = Cp932<"] はほかでつかわれています.">;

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
// The same words before the minutes practised a day, in two parts, so that
// a translation can tell the two lines apart.
inline constexpr auto HistoryLastWeekLead = Cp932<"さいごの 7 日: ">;
inline constexpr auto HistoryADay = Cp932<"1 日 ">;
inline constexpr auto HistorySkipped = Cp932<"とばした行: ">;
inline constexpr auto HistoryDataTest = Cp932<"  でーたのてすと: ">;
inline constexpr auto HistoryDropped = Cp932<"はぶいた練習: ">;
inline constexpr auto HistoryNeedsWidth = Cp932<"グラフには 40 列いります。">;
// Under the best speed: the same as words (of five characters) a minute.
inline constexpr auto WpmUnit = Cp932<" WPM">;
// Minutes, after a number: "1 日 12.5 分間" is 12.5 minutes a day.
inline constexpr auto MinutesUnit = Cp932<" 分間">;

// The keys of the key file (pnt --keys): a keyboard marked by what each
// key costs, the weakest characters and pairs, and the wrong keys.
// "keyboard (" the layout's name "): the cost, the median = 1".
inline constexpr auto KeysBoardLead = Cp932<"キーボード (">;
inline constexpr auto KeysBoardTail = Cp932<"): コスト、まんなか = 1">;
// What each mark stands for, after it: a cost up to 1, up to 1.25, up to
// 1.5, and above 1.5.
inline constexpr auto KeysCheap = Cp932<" ～0.8  ">;
inline constexpr auto KeysFair = Cp932<" ～1  ">;
inline constexpr auto KeysSlow = Cp932<" ～1.25  ">;
inline constexpr auto KeysWeak = Cp932<" 1.25～">;
// No mark: the key was typed fewer than 20 times.
inline constexpr auto KeysUnjudged = Cp932<"しるしなし: 20 回まで">;
// The weakest characters; the weakest pairs of two characters.
inline constexpr auto KeysWeakChars = Cp932<"にがてな字:">;
inline constexpr auto KeysWeakPairs = Cp932<"にがてな 2 字:">;
// The heads of their columns: the character, its hits, its miss rate, its
// mean time, its cost.
inline constexpr auto KeysHeadKey = Cp932<"字">;
inline constexpr auto KeysHeadHits = Cp932<"回数">;
inline constexpr auto KeysHeadMissRate = Cp932<"ミス率">;
inline constexpr auto KeysHeadMean = Cp932<"平均">;
inline constexpr auto KeysHeadCost = Cp932<"コスト">;
// No character, no pair, has been typed 20 times yet.
inline constexpr auto KeysNoneJudged = Cp932<"20 回うった字はまだありません。">;
inline constexpr auto KeysNoPairJudged =
    Cp932<"20 回うった 2 字はまだありません。">;
// After "さいきん " and the number: "the latest 10 practices and those
// before (the mean time)"; in its rows, before -> latest.
inline constexpr auto KeysRecentTail = Cp932<" 回とその前 (平均):">;
// ASCII, which every font draws two columns wide, as the view counts it:
// an arrow of CP932 is of an ambiguous width, drawn wide by a CJK font.
inline constexpr auto KeysArrow = Cp932<" -> ">;
// The practices made with focus ("ふぉーかすの練習: ", their number and
// " 回"); under it, that the rows of the characters they favoured show the
// first of them -> the latest: the mean time and the miss rate.
inline constexpr auto KeysFocusLead = Cp932<"ふぉーかすの練習: ">;
inline constexpr auto KeysFocusOrder = Cp932<"  (さいしょ → さいきん)">;
// The wrong keys (the character due -> the key typed).
inline constexpr auto KeysWrongTitle =
    Cp932<"まちがえたキー (字 → うったキー):">;
// The time practised, in minutes.
inline constexpr auto KeysTimeLead = Cp932<"練習した時間: ">;
// The keyboard needs 40 columns (in place of it on a narrower terminal).
inline constexpr auto KeysNeedsWidth = Cp932<"キーボードには 40 列いります。">;
// With practices of a lesson: how many letters it holds, then the next to
// come (LessonNextLead) or that every letter is in (LessonAllIn); then the
// date each letter came in, with the letters of that day.
inline constexpr auto KeysLessonLead = Cp932<"れっすんの字: ">;
// With practices of the course past the letters: how many keys it holds,
// then the next to come (LessonNextLead) or that every key is in; the date
// each key came in, with the keys of that day; then, a line a stage, the
// keys still to come.
inline constexpr auto KeysCourseLead = Cp932<"こーすのキー: ">;
inline constexpr auto KeysCourseAllIn = Cp932<"  ぜんぶのキーがそろいました">;
inline constexpr auto KeysCourseAhead = Cp932<"  これから ">;
// The stages past the letters: capitals, punctuation, digits, the rest.
inline constexpr DialogueText KeysStageNames[] = {
    Cp932<"おおもじ: ">, Cp932<"くとうてんなど: ">, Cp932<"すうじ: ">,
    Cp932<"そのたのきごう: ">};
// What the times of the keys tell, in the latest practices and before
// (after HistoryRecentLead and their number), a row each: the median, the
// 90th percentile, how evenly, hesitations and the seconds lost to misses
// per practice, the speed, and the speed without the time lost.
inline constexpr auto KeysFlowTail = Cp932<" 回とその前 (1 回の平均):">;
inline constexpr auto KeysRowMedian = Cp932<"  まんなか">;
inline constexpr auto KeysRowEven = Cp932<"  そろい">;
inline constexpr auto KeysRowHesitations = Cp932<"  ためらい">;
inline constexpr auto KeysRowLost = Cp932<"  ミスのロス">;
inline constexpr auto KeysRowSpeed = Cp932<"  入力速度">;
inline constexpr auto KeysRowWithout = Cp932<"  ミスなしの速度">;
// The pairs by the hands that type them (PairKindNames), with their mean
// time and miss rate.
inline constexpr auto KeysKindsTitle = Cp932<"2 字のうちかた:">;
inline constexpr auto KeysKindMiss = Cp932<"  ミス ">;
// Where the latest practices' speed stands among the typists of a study
// of 168,000: the speed in WPM, the share of them slower, and the figures
// the standing rests on.
inline constexpr auto KeysStandingLead = Cp932<"しらべた 168,000 人のなかで: ">;
inline constexpr auto KeysSlowerLead = Cp932<"  あなたよりおそい人: ">;
inline constexpr auto KeysStudyFigures = Cp932<"  (平均 51.6, SD 20.2 WPM)">;

// The calendar of the days practised (pnt --history): its title with the
// goal's minutes, the weekdays from Monday, the key of its shades, and the
// runs of days at the goal.
inline constexpr auto CalendarLead = Cp932<"練習した日 (めやす: 1 日 ">;
inline constexpr DialogueText Weekdays[] = {
    Cp932<"月">, Cp932<"火">, Cp932<"水">, Cp932<"木">,
    Cp932<"金">, Cp932<"土">, Cp932<"日">};
inline constexpr auto CalendarNone = Cp932<" なし  ">;
inline constexpr auto CalendarToHalf = Cp932<" はんぶんまで">;
inline constexpr auto CalendarToGoal = Cp932<" めやすまで  ">;
inline constexpr auto CalendarAtGoal = Cp932<" めやすから">;
inline constexpr auto CalendarRunLead = Cp932<"いまのれんぞく: ">;
inline constexpr auto CalendarLongestLead = Cp932<"さいちょう: ">;
inline constexpr auto DaysUnit = Cp932<" 日間">;
inline constexpr auto CalendarLastLead = Cp932<" (さいご ">;

}  // namespace msg
}  // namespace console
