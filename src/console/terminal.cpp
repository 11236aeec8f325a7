// console/terminal.cpp: the terminal's mode, signals and character set.
//
// When the keyboard is a terminal it is put in raw mode: keys arrive one by
// one as typed, unechoed and untranslated, and the program writes its own
// CR LF.  Ctrl-C and Ctrl-Z keep their meaning, and every way out, a signal
// included, first gives the terminal its old mode back.
//
// Inside the program every text is CP932.  A terminal whose locale uses
// another character set (normally UTF-8) is met here: the screen's bytes are
// converted on their way out and typed characters on their way in.  When a
// file is not a terminal, or the locale is Shift-JIS itself, bytes pass
// through unchanged.
//
// On a UTF-8 terminal the characters of the program's own texts are shown
// from the table its texts are made with, and iconv, whose modules take more
// of the start-up than all the rest, is opened only for a character outside
// it (a file name as typed, say) and at the first typed character that is not
// ASCII.  Any other character set is converted by iconv throughout.
#include "console/terminal.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/messages.hpp"

namespace console {

namespace {

// Large enough for a whole menu screen in one write.
constexpr std::size_t ScreenBufferSize = 4096;
// A CP932 character becomes at most 3 bytes of UTF-8: room to convert a full
// screen buffer at once.
constexpr std::size_t ConvertedSize = 3 * ScreenBufferSize;
// The longest character of any locale's character set, and then some.
constexpr std::size_t MaxTypedCharacter = 8;
constexpr std::size_t MaxCp932Character = 2;
// Shown for a character the terminal cannot show, one per column it takes.
constexpr char Replacement = '?';

const iconv_t NoConversion = reinterpret_cast<iconv_t>(-1);
const std::size_t ConversionFailed = static_cast<std::size_t>(-1);

struct Terminal {
  int keyboardFd = STDIN_FILENO;
  int screenFd = STDOUT_FILENO;
  bool started = false;
  bool keyboardIsTerminal = false;  // raw mode applies
  bool convertScreen = false;       // CP932 -> locale on the way out
  bool convertTyped = false;        // locale -> CP932 on the way in, names out
  bool localeIsUtf8 = false;        // the own texts need no iconv
  std::array<char, 64> codeset{};   // the locale's character set
  // Opened at start-up, or at their first use when the locale is UTF-8.
  iconv_t toLocale = NoConversion;
  iconv_t fromLocale = NoConversion;
  termios rawMode{};
  // Output not yet written.  It may begin with the first byte of a character
  // whose second byte has not been written yet.
  std::array<char, ScreenBufferSize> pending{};
  std::size_t pendingLength = 0;
  // The bytes of a typed character that is not complete yet.
  std::array<char, MaxTypedCharacter> typed{};
  std::size_t typedLength = 0;
};

Terminal g;

// What the signal handlers touch.
termios savedMode{};                       // the mode we give back
volatile std::sig_atomic_t inRawMode = 0;  // 1 while the terminal is ours
volatile std::sig_atomic_t suspended = 0;  // 1 while another program runs

// Gives the terminal back.  Safe to call twice and from a signal handler:
// only tcsetattr().
void RestoreTerminal() {
  if (!inRawMode) return;
  inRawMode = 0;
  (void)::tcsetattr(g.keyboardFd, TCSAFLUSH, &savedMode);
}

// Takes the terminal.  Waits for pending output first, so what is on its way
// to the screen is not affected, and keeps keys typed ahead.
void EnterRawMode() {
  if (::tcsetattr(g.keyboardFd, TCSADRAIN, &g.rawMode) == 0) inRawMode = 1;
}

termios RawModeOf(const termios& mode) {
  termios raw = mode;
  // Input: no break signal, no CR to LF (Enter reads as CR), no parity
  // check, all 8 bits, no Ctrl-S/Ctrl-Q flow control.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK |
                                        ISTRIP | IXON);
  // Output: no post-processing; the program writes its own CR LF.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  // No echo, no line editing, no Ctrl-V; ISIG stays, so Ctrl-C, Ctrl-\ and
  // Ctrl-Z still signal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // read() waits for at least one byte, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  (void)::sigaction(sig, &action, nullptr);
}

// Lets sig do what it does by default, now.
void RaiseDefault(int sig) {
  SetHandler(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  (void)::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  (void)std::raise(sig);
}

void OnEndingSignal(int sig) {
  // While another program has the terminal, Ctrl-C and Ctrl-\ are meant for
  // it, as for any shell waiting for a command.
  if ((sig == SIGINT || sig == SIGQUIT) && suspended) return;
  RestoreTerminal();
  RaiseDefault(sig);
}

// Takes the terminal again after a stop, unless another program has it or
// the program runs in the background now.
void RetakeTerminal() {
  if (g.keyboardIsTerminal && !suspended && !inRawMode &&
      ::tcgetpgrp(g.keyboardFd) == ::getpgrp()) {
    EnterRawMode();
  }
}

void OnStop(int sig) {
  RestoreTerminal();
  RaiseDefault(sig);  // stops here until SIGCONT
  SetHandler(sig, OnStop);
  // With no shell to stop for (an orphaned process group) the system ignores
  // the stop, and the program goes on at once.
  RetakeTerminal();
}

void OnContinue(int /*sig*/) { RetakeTerminal(); }

// Catches sig unless it was ignored when the program started (as under
// nohup), so that it stays ignored.
void Catch(int sig, void (*handler)(int)) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
    return;
  }
  SetHandler(sig, handler);
}

void InstallHandlers() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                        SIGFPE, SIGILL, SIGABRT}) {
    Catch(sig, OnEndingSignal);
  }
  Catch(SIGTSTP, OnStop);
  Catch(SIGCONT, OnContinue);
}

// A character set's name in capitals without '-' and '_', as "UTF8"; empty
// when it is too long to be one the program knows.
std::string_view FoldedName(std::string_view codeset,
                            std::array<char, 32>& folded) {
  std::size_t length = 0;
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    if (length == folded.size()) return {};
    folded[length++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  return std::string_view(folded.data(), length);
}

// True for the locale character sets that are CP932 or Shift-JIS already.
bool IsShiftJis(std::string_view folded) {
  constexpr std::string_view Names[] = {"SHIFTJIS",   "SJIS",    "CP932",
                                        "WINDOWS31J", "MSKANJI", "CSSHIFTJIS",
                                        "SJISOPEN",   "SJISWIN"};
  return std::find(std::begin(Names), std::end(Names), folded) !=
         std::end(Names);
}

// Decides how CP932 and the locale's character set meet, when a side that
// is a terminal needs them.
void OpenConversions(bool screenIsTerminal) {
  if (!screenIsTerminal && !g.keyboardIsTerminal) return;
  // The locale is read for its character set only: the program's own text
  // handling stays in the "C" locale.
  g.codeset.fill('\0');
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    std::strncpy(g.codeset.data(), ::nl_langinfo(CODESET),
                 g.codeset.size() - 1);
  }
  (void)std::setlocale(LC_CTYPE, "C");
  std::array<char, 32> folded{};
  const std::string_view name = FoldedName(g.codeset.data(), folded);
  if (g.codeset[0] == '\0' || IsShiftJis(name)) return;
  g.localeIsUtf8 = name == "UTF8";
  if (!g.localeIsUtf8) {
    g.toLocale = ::iconv_open(g.codeset.data(), "CP932");
    g.fromLocale = ::iconv_open("CP932", g.codeset.data());
    if (g.toLocale == NoConversion || g.fromLocale == NoConversion) return;
  }
  g.convertScreen = screenIsTerminal;
  g.convertTyped = g.keyboardIsTerminal;
}

// The conversions, opened now if they are not yet; false when the system
// has none.
bool ToLocaleIsOpen() {
  if (g.toLocale == NoConversion) {
    g.toLocale = ::iconv_open(g.codeset.data(), "CP932");
  }
  return g.toLocale != NoConversion;
}

bool FromLocaleIsOpen() {
  if (g.fromLocale == NoConversion) {
    g.fromLocale = ::iconv_open("CP932", g.codeset.data());
  }
  return g.fromLocale != NoConversion;
}

// The double-byte characters of the program's own texts, by CP932 code: the
// kana runs and the kanji table the texts are made with, turned round.
struct OwnCharacter {
  std::uint16_t cp932;
  char32_t codePoint;
};
// The Unicode blocks Hiragana and Katakana hold every kana that has a code.
constexpr char32_t KanaBlocksFirst = 0x3040;
constexpr char32_t KanaBlocksLast = 0x30FF;
constexpr std::size_t KanaCount = [] {
  std::size_t count = 0;
  for (char32_t c = KanaBlocksFirst; c <= KanaBlocksLast; ++c) {
    if (detail::KanaCode(c) != 0) ++count;
  }
  return count;
}();
constexpr auto OwnCharacters = [] {
  std::array<OwnCharacter, KanaCount + std::size(detail::KanjiTable)> table{};
  std::size_t n = 0;
  for (char32_t c = KanaBlocksFirst; c <= KanaBlocksLast; ++c) {
    if (const std::uint16_t code = detail::KanaCode(c)) table[n++] = {code, c};
  }
  for (const detail::KanjiCode& k : detail::KanjiTable) {
    table[n++] = {k.cp932, k.codePoint};
  }
  std::sort(table.begin(), table.end(),
            [](const OwnCharacter& a, const OwnCharacter& b) {
              return a.cp932 < b.cp932;
            });
  return table;
}();

// The code point of the CP932 character lead, trail when it is one of the
// program's own; 0 otherwise.
char32_t OwnCodePoint(std::uint8_t lead, std::uint8_t trail) {
  const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
  const auto* found = std::lower_bound(
      OwnCharacters.begin(), OwnCharacters.end(), code,
      [](const OwnCharacter& k, std::uint16_t c) { return k.cp932 < c; });
  return found != OwnCharacters.end() && found->cp932 == code ? found->codePoint
                                                              : 0;
}

// Writes the UTF-8 form of c (below U+10000) at out; returns its end.
char* PutUtf8(char32_t c, char* out) {
  constexpr char32_t TwoByteLimit = 0x800;
  const auto put = [&out](char32_t bits) { *out++ = static_cast<char>(bits); };
  if (c < TwoByteLimit) {
    put(0xC0 | c >> 6);
  } else {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
  }
  put(0x80 | (c & 0x3F));
  return out;
}

void WriteAll(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(g.screenFd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the screen is gone: nothing more can be shown
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

// The number of bytes of the CP932 character at the start of bytes, judged by
// its bytes alone.
std::size_t CharacterLength(const char* bytes, std::size_t length) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  return length >= 2 && IsLeadByte(lead) &&
                 IsTrailByte(static_cast<std::uint8_t>(bytes[1]))
             ? 2
             : 1;
}

// Shows the CP932 character at in, which the locale cannot show or which is
// no character, as one Replacement per column, and moves past it.
void PutReplacement(char*& in, std::size_t& inLeft, char*& out,
                    std::size_t& outLeft) {
  const std::size_t width = CharacterLength(in, inLeft);
  std::fill_n(out, width, Replacement);
  out += width;
  outLeft -= width;
  in += width;
  inLeft -= width;
}

// Converts the program's own characters and ASCII at in, as long as there
// are only those, to UTF-8 at out.  Returns false when a lead byte at the
// very end is to wait for its trail byte; the rest is left at in.
bool ConvertOwnCharacters(char*& in, std::size_t& inLeft, char*& out,
                          std::size_t& outLeft, bool last) {
  while (inLeft > 0) {
    const auto lead = static_cast<std::uint8_t>(in[0]);
    if (lead < 0x80) {
      *out++ = in[0];
      --outLeft;
      ++in;
      --inLeft;
      continue;
    }
    if (inLeft == 1) return last || !IsLeadByte(lead);
    const char32_t c = OwnCodePoint(lead, static_cast<std::uint8_t>(in[1]));
    if (c == 0) return true;
    char* const end = PutUtf8(c, out);
    outLeft -= static_cast<std::size_t>(end - out);
    out = end;
    in += 2;
    inLeft -= 2;
  }
  return true;
}

// Converts the CP932 text at in with iconv to converted, writing it out as it
// fills.  A lead byte at the very end is left at in, unless last.
void ConvertByIconv(char*& in, std::size_t& inLeft, std::span<char> converted,
                    char*& out, std::size_t& outLeft, bool last) {
  (void)::iconv(g.toLocale, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    if (::iconv(g.toLocale, &in, &inLeft, &out, &outLeft) != ConversionFailed) {
      continue;
    }
    if (errno == E2BIG || outLeft < MaxCp932Character) {
      WriteAll(converted.data(), converted.size() - outLeft);
      out = converted.data();
      outLeft = converted.size();
      continue;
    }
    if (errno == EINVAL && !last) return;  // the rest comes with the next flush
    PutReplacement(in, inLeft, out, outLeft);
  }
}

// Writes the pending output in the locale's character set.  A character the
// locale cannot show, or a byte that is no character, is shown as one
// Replacement per column.  A lead byte at the very end stays pending for its
// trail byte, unless this is the last flush.
void FlushConverted(bool last) {
  std::array<char, ConvertedSize> converted;
  char* in = g.pending.data();
  std::size_t inLeft = g.pendingLength;
  char* out = converted.data();
  std::size_t outLeft = converted.size();
  const bool rest = (!g.localeIsUtf8 ||
                     ConvertOwnCharacters(in, inLeft, out, outLeft, last)) &&
                    inLeft > 0;
  if (rest && ToLocaleIsOpen()) {
    ConvertByIconv(in, inLeft, converted, out, outLeft, last);
  } else if (rest) {
    // No conversion to be had: nothing but the own characters can be shown.
    while (inLeft > 0) PutReplacement(in, inLeft, out, outLeft);
  }
  WriteAll(converted.data(), converted.size() - outLeft);
  std::memmove(g.pending.data(), in, inLeft);
  g.pendingLength = inLeft;
}

bool AllAscii(std::span<const char> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<std::uint8_t>(c) < 0x80;
  });
}

void Flush(bool last) {
  const std::span<const char> bytes(g.pending.data(), g.pendingLength);
  if (g.convertScreen && !AllAscii(bytes)) {
    FlushConverted(last);
  } else {
    WriteAll(bytes.data(), bytes.size());
    g.pendingLength = 0;
  }
}

void AtExit() {
  Flush(true);
  RestoreTerminal();
}

// Adds the CP932 form of the typed byte b, once its character is complete, to
// out at count.  A character with no CP932 form, or bytes that are no
// character of the locale, are dropped.
void ConvertTyped(char b, std::span<char> out, std::size_t& count) {
  if (g.typedLength == 0 && static_cast<std::uint8_t>(b) < 0x80) {
    out[count++] = b;
    return;
  }
  if (!FromLocaleIsOpen()) return;  // no character but ASCII can be known
  if (g.typedLength == g.typed.size()) {
    // No character is this long: the oldest byte starts none.
    std::memmove(g.typed.data(), g.typed.data() + 1, --g.typedLength);
  }
  g.typed[g.typedLength++] = b;
  while (g.typedLength > 0) {
    std::array<char, 2 * MaxTypedCharacter> cp932;
    char* in = g.typed.data();
    std::size_t inLeft = g.typedLength;
    char* to = cp932.data();
    std::size_t toLeft = cp932.size();
    (void)::iconv(g.fromLocale, nullptr, nullptr, nullptr, nullptr);
    const bool whole =
        ::iconv(g.fromLocale, &in, &inLeft, &to, &toLeft) != ConversionFailed;
    if (!whole && errno == EINVAL) return;  // its next byte is yet to come
    const auto produced = static_cast<std::size_t>(to - cp932.data());
    std::copy_n(cp932.begin(), produced,
                out.begin() + static_cast<std::ptrdiff_t>(count));
    count += produced;
    if (whole) {
      g.typedLength = 0;
    } else {
      // The byte at in begins no character that CP932 has: drop it and take
      // the rest afresh.
      const auto used = static_cast<std::size_t>(in - g.typed.data()) + 1;
      g.typedLength -= used;
      std::memmove(g.typed.data(), g.typed.data() + used, g.typedLength);
    }
  }
}

}  // namespace

void StartConsole() { StartConsoleOn(STDIN_FILENO, STDOUT_FILENO); }

void StartConsoleOn(int keyboardFd, int screenFd) {
  g.keyboardFd = keyboardFd;
  g.screenFd = screenFd;
  g.keyboardIsTerminal =
      ::isatty(keyboardFd) == 1 && ::tcgetattr(keyboardFd, &savedMode) == 0;
  OpenConversions(::isatty(screenFd) == 1);
  if (!g.started) {
    (void)std::atexit(AtExit);
    InstallHandlers();
    g.started = true;
  }
  if (g.keyboardIsTerminal) {
    g.rawMode = RawModeOf(savedMode);
    EnterRawMode();
  }
}

void SuspendConsole() {
  Flush(false);
  suspended = 1;
  RestoreTerminal();
}

void ResumeConsole() {
  suspended = 0;
  if (g.keyboardIsTerminal) EnterRawMode();
}

void EndProgram(int exitCode) {
  Flush(true);
  RestoreTerminal();
  std::exit(exitCode);
}

bool NameForSystem(std::span<const char> name, std::span<char> out) {
  const auto end = std::find(name.begin(), name.end(), '\0');
  const auto length = static_cast<std::size_t>(end - name.begin());
  if (out.empty()) return false;
  // ASCII is the same in UTF-8.
  const bool same = !g.convertTyped ||
                    (g.localeIsUtf8 && AllAscii(std::span(name.begin(), end)));
  if (same) {
    if (length >= out.size()) return false;
    std::copy(name.begin(), end, out.begin());
    out[length] = '\0';
    return true;
  }
  // iconv takes its input as char** but only reads it.
  char* in = const_cast<char*>(name.data());
  std::size_t inLeft = length;
  char* to = out.data();
  std::size_t toLeft = out.size() - 1;
  if (!ToLocaleIsOpen()) return false;
  (void)::iconv(g.toLocale, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(g.toLocale, &in, &inLeft, &to, &toLeft) == ConversionFailed) {
    return false;
  }
  *to = '\0';
  return true;
}

bool KeyboardIsTerminal() { return g.keyboardIsTerminal; }

KeyboardRead ReadKeyboard(std::span<char> out, std::size_t& count,
                          int timeoutMs) {
  count = 0;
  pollfd keyboard{.fd = g.keyboardFd, .events = POLLIN, .revents = 0};
  if (timeoutMs >= 0) {
    int ready = 0;
    while ((ready = ::poll(&keyboard, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (ready == 0) return KeyboardRead::TimedOut;
  }
  // Off a terminal, one byte at a time: what the program does not read stays
  // in the input for a program that the shell escape runs.
  std::array<char, ScreenBufferSize> raw;
  const std::size_t wanted =
      !g.keyboardIsTerminal ? 1 : std::min(out.size() / 2, raw.size());
  char* const into = g.convertTyped ? raw.data() : out.data();
  ssize_t got = 0;
  for (;;) {
    got = ::read(g.keyboardFd, into, wanted);
    if (got > 0) break;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      (void)::poll(&keyboard, 1, -1);  // the input was left non-blocking
      continue;
    }
    return KeyboardRead::Ended;  // end of file, or the terminal hung up
  }
  if (!g.convertTyped) {
    count = static_cast<std::size_t>(got);
  } else {
    for (const char b : std::span(raw).first(static_cast<std::size_t>(got))) {
      ConvertTyped(b, out, count);
    }
  }
  return KeyboardRead::Typed;
}

void PutOnScreen(std::span<const char> bytes) {
  while (!bytes.empty()) {
    if (g.pendingLength == g.pending.size()) Flush(false);
    const std::size_t n =
        std::min(g.pending.size() - g.pendingLength, bytes.size());
    std::copy_n(
        bytes.begin(), n,
        g.pending.begin() + static_cast<std::ptrdiff_t>(g.pendingLength));
    g.pendingLength += n;
    bytes = bytes.subspan(n);
  }
}

void FlushScreen() { Flush(false); }

}  // namespace console
