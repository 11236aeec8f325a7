// console/posix/terminal.cpp: the terminal's mode, the signals and the one
// restore, on a POSIX terminal.
//
// When the keyboard is a terminal it is put in raw mode: keys arrive one by
// one as typed, unechoed and untranslated, and the program writes its own
// CR LF.  Ctrl-C and Ctrl-Z keep their meaning, and every signal whose
// default ends or stops the program first gives the terminal its old mode
// back.
#include "console/terminal.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/charset.hpp"
#include "console/clock.hpp"
#include "console/files.hpp"

namespace console {

namespace {

struct Terminal {
  int keyboardFd = STDIN_FILENO;
  int screenFd = STDOUT_FILENO;
  bool started = false;
  bool keyboardIsTerminal = false;
  termios rawMode{};
  pid_t pager = 0;  // the pager that reads the screen's output; 0: none
};

Terminal g;

// What the signal handlers touch.
termios savedMode{};                       // the mode we give back
volatile std::sig_atomic_t inRawMode = 0;  // 1 while the terminal is ours
volatile std::sig_atomic_t suspended = 0;  // 1 while another program runs
// 1 from a stop until the program has come back from it: has its terminal
// again, or goes on at all when the keyboard is no terminal.
volatile std::sig_atomic_t stopPending = 0;
// SIGCONTs received, which tell a stop from one the system ignored; wraps.
std::atomic<std::uint32_t> continueSignals{0};
// Stops come back from; wraps.
std::atomic<std::uint32_t> comebacks{0};
// When the stop still pending, or the last one, began: seconds since the
// epoch, and on the monotonic clock.
std::atomic<std::int64_t> stoppedAt{0};
std::atomic<std::uint64_t> stoppedAtMs{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free &&
                  std::atomic<std::int64_t>::is_always_lock_free &&
                  std::atomic<std::uint64_t>::is_always_lock_free,
              "the signal handlers may only touch lock-free atomics");

// Gives the terminal back.  Safe to call twice and from a signal handler:
// only tcsetattr().
void GiveBack() {
  if (!inRawMode) return;
  inRawMode = 0;
  while (::tcsetattr(g.keyboardFd, TCSAFLUSH, &savedMode) != 0 &&
         errno == EINTR) {
  }
}

// Takes the terminal.  Waits for pending output first, so what is on its way
// to the screen is not affected, and keeps keys typed ahead.
void EnterRawMode() {
  int rc = 0;
  while ((rc = ::tcsetattr(g.keyboardFd, TCSADRAIN, &g.rawMode)) != 0 &&
         errno == EINTR) {
  }
  if (rc == 0) inRawMode = 1;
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

// Whether a system call that a handler interrupts goes on after it, or
// fails with EINTR.
enum class AfterHandler : std::uint8_t { Restart, Interrupt };

void SetHandler(int sig, void (*handler)(int),
                AfterHandler after = AfterHandler::Restart) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = after == AfterHandler::Restart ? SA_RESTART : 0;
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
  GiveBack();
  RemoveUnfinishedReplacement();
  RaiseDefault(sig);
}

// Takes the terminal again after a stop, unless another program has it or
// the program runs in the background now; a stop is come back from then.
void RetakeTerminal() {
  if (g.keyboardIsTerminal && !suspended && !inRawMode &&
      ::tcgetpgrp(g.keyboardFd) == ::getpgrp()) {
    EnterRawMode();
  }
  if (stopPending && (inRawMode || !g.keyboardIsTerminal)) {
    stopPending = 0;
    ++comebacks;
  }
}

// A stopping signal's handler.  It interrupts the read under way, so that
// the console learns of the come-back at once.
void OnStop(int sig) {
  const int savedErrno = errno;
  GiveBack();
  // Stopped in the background after a stop, the program is still away
  // from its terminal since the first.
  const bool firstStop = !stopPending;
  if (firstStop) {
    timespec now{};
    (void)::clock_gettime(CLOCK_REALTIME, &now);  // safe in a handler
    stoppedAt = now.tv_sec;
    stoppedAtMs = MonotonicMs();  // clock_gettime too
    stopPending = 1;
  }
  const std::uint32_t continuesBefore = continueSignals;
  RaiseDefault(sig);  // stops here until SIGCONT
  SetHandler(sig, OnStop, AfterHandler::Interrupt);
  // With no shell to stop for (an orphaned process group) the system ignores
  // the stop, and the program goes on at once, as if nothing had happened.
  if (firstStop && continueSignals == continuesBefore) stopPending = 0;
  RetakeTerminal();
  errno = savedErrno;
}

void OnContinue(int /*sig*/) {
  const int savedErrno = errno;
  ++continueSignals;
  RetakeTerminal();
  errno = savedErrno;
}

// True when sig does what it does by default.  A signal ignored when the
// program started (as under nohup) stays ignored, and one that a host of the
// console (a test harness, a fuzzer) handles stays its own.
bool AtDefault(int sig) {
  struct sigaction old {};
  return ::sigaction(sig, nullptr, &old) != 0 ||
         ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_DFL);
}

void Catch(int sig, void (*handler)(int),
           AfterHandler after = AfterHandler::Restart) {
  if (AtDefault(sig)) SetHandler(sig, handler, after);
}

// A write past the file-size limit makes the system signal the program on
// its own behalf, and the write fail with EFBIG: the save fails as on a full
// disk instead of ending the program.  Sent by another, the signal ends it.
void OnFileSizeSignal(int sig, siginfo_t* info, void* /*context*/) {
  if (info != nullptr && info->si_code == SI_USER &&
      info->si_pid == ::getpid()) {
    return;
  }
  OnEndingSignal(sig);
}

// Every signal whose default action ends the program (with or without a
// core), but SIGKILL, which cannot be caught, and SIGXFSZ, above.
constexpr int EndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
// The signals whose default action stops the program, but SIGSTOP.
constexpr int StoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

void InstallHandlers() {
  for (const int sig : EndingSignals) Catch(sig, OnEndingSignal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Catch(sig, OnEndingSignal);
  for (const int sig : StoppingSignals) {
    Catch(sig, OnStop, AfterHandler::Interrupt);
  }
  Catch(SIGCONT, OnContinue);
  if (AtDefault(SIGXFSZ)) {
    struct sigaction action {};
    action.sa_sigaction = OnFileSizeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    (void)::sigaction(SIGXFSZ, &action, nullptr);
  }
}

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The character set of the locale, read for that alone: the program's own
// text handling stays in the "C" locale.  For a terminal, or for a report's
// pipe.
void ReadLocaleCharset(std::array<char, CharsetNameSize>& out, bool pipe) {
  std::array<char, CharsetNameSize> codeset{};
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    std::strncpy(codeset.data(), ::nl_langinfo(CODESET), codeset.size() - 1);
  }
  (void)std::setlocale(LC_CTYPE, "C");
  const LocaleVariables locale{.all = Variable("LC_ALL"),
                               .ctype = Variable("LC_CTYPE"),
                               .lang = Variable("LANG")};
  const std::string_view name = pipe ? ReportCharset(locale, codeset.data())
                                     : TerminalCharset(locale, codeset.data());
  out.fill('\0');
  std::copy(name.begin(), name.end(), out.begin());
}

constexpr std::string_view DumbTerminal = "dumb";

bool TakesSequences() {
  const std::string_view term = Variable("TERM");
  return !term.empty() && term != DumbTerminal;
}

}  // namespace

TerminalSides StartTerminal(int keyboardFd, int screenFd, ScreenUse use) {
  g.keyboardFd = keyboardFd;
  g.screenFd = screenFd;
  g.keyboardIsTerminal =
      ::isatty(keyboardFd) == 1 && ::tcgetattr(keyboardFd, &savedMode) == 0;
  TerminalSides sides;
  sides.keyboardIsTerminal = g.keyboardIsTerminal;
  sides.keysAreSequences = g.keyboardIsTerminal;
  sides.screenIsTerminal = ::isatty(screenFd) == 1;
  winsize size{};
  if (sides.screenIsTerminal && ::ioctl(screenFd, TIOCGWINSZ, &size) == 0) {
    sides.screenColumns = size.ws_col;
  }
  if (sides.keyboardIsTerminal || sides.screenIsTerminal) {
    ReadLocaleCharset(sides.charset, false);
  } else if (use == ScreenUse::Report) {
    ReadLocaleCharset(sides.charset, true);
  }
  sides.screenConverts = sides.screenIsTerminal || use == ScreenUse::Report;
  sides.screenTakesSequences = sides.screenIsTerminal && TakesSequences();
  sides.screenHasColour =
      sides.screenTakesSequences && Variable("NO_COLOR").empty();
  if (!g.started) {
    // Registered here, as std::atexit would, but through the C++ runtime:
    // the C library links its atexit into the program's last page of code,
    // beside the unwinder, which would otherwise be read in at every start.
    static const struct GiveBackAtExit {
      ~GiveBackAtExit() { GiveBack(); }
    } giveBackAtExit;
    InstallHandlers();
    g.started = true;
  }
  if (g.keyboardIsTerminal) {
    g.rawMode = RawModeOf(savedMode);
    EnterRawMode();
  }
  return sides;
}

void SuspendTerminal() {
  suspended = 1;
  GiveBack();
}

void ResumeTerminal() {
  suspended = 0;
  stopPending = 0;  // a stop while another program ran was its own
  if (g.keyboardIsTerminal) EnterRawMode();
}

namespace {

// The pager when PAGER names none, and what it is told when LESS is unset.
constexpr const char* DefaultPager = "less";
constexpr const char* PagerShell = "/bin/sh";
constexpr const char* LessOptions = "FRX";
constexpr std::string_view NoPager = "cat";
constexpr int ExecFailedStatus = 127;  // as a shell reports it

// In the child: the pager, reading input.  Writes errno to report when it
// cannot be started.
[[noreturn]] void ExecPager(const char* command, int input, int report) {
  (void)::dup2(input, STDIN_FILENO);
  if (std::getenv("LESS") == nullptr) (void)::setenv("LESS", LessOptions, 1);
  if (command == nullptr) {
    (void)::execlp(DefaultPager, DefaultPager, static_cast<char*>(nullptr));
  } else {
    (void)::execl(PagerShell, PagerShell, "-c", command,
                  static_cast<char*>(nullptr));
  }
  const int error = errno;
  (void)!::write(report, &error, sizeof error);
  ::_exit(ExecFailedStatus);
}

}  // namespace

bool StartPager() {
  if (g.pager != 0 || ::isatty(g.screenFd) != 1) return false;
  const char* command = std::getenv("PAGER");
  if (command != nullptr &&
      (*command == '\0' || std::string_view(command) == NoPager)) {
    return false;
  }
  int output[2];  // the program writes, the pager reads
  int report[2];  // the child writes its exec errno here; EOF means it ran
  if (::pipe2(output, O_CLOEXEC) != 0) return false;
  if (::pipe2(report, O_CLOEXEC) != 0) {
    ::close(output[0]);
    ::close(output[1]);
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) ExecPager(command, output[0], report[1]);
  ::close(output[0]);
  ::close(report[1]);
  int childError = 0;
  ssize_t n = 0;
  if (child > 0) {
    while ((n = ::read(report[0], &childError, sizeof childError)) < 0 &&
           errno == EINTR) {
    }
  }
  ::close(report[0]);
  if (child < 0 || n == sizeof childError) {
    if (child > 0) {
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    ::close(output[1]);
    return false;
  }
  (void)::dup2(output[1], g.screenFd);
  ::close(output[1]);
  // The pager answers Ctrl-C and Ctrl-\ itself; the program waits for it.
  SetHandler(SIGINT, SIG_IGN);
  SetHandler(SIGQUIT, SIG_IGN);
  g.pager = child;
  return true;
}

void EndPager() {
  if (g.pager == 0) return;
  ::close(g.screenFd);  // the pager reads to the end of what was written
  while (::waitpid(g.pager, nullptr, 0) < 0 && errno == EINTR) {
  }
  g.pager = 0;
}

std::uint16_t ScreenRowsNow() {
  winsize size{};
  if (::isatty(g.screenFd) != 1 ||
      ::ioctl(g.screenFd, TIOCGWINSZ, &size) != 0) {
    return 0;
  }
  return size.ws_row;
}

Comebacks ComebacksSoFar() {
  return {.count = comebacks,
          .lastStoppedAt = stoppedAt,
          .lastStoppedAtMs = stoppedAtMs};
}

void RestoreTerminal() { GiveBack(); }

KeyboardRead ReadKeyboard(std::span<char> out, std::size_t& count,
                          int timeoutMs) {
  count = 0;
  const std::uint32_t comebacksBefore = comebacks;
  pollfd keyboard{.fd = g.keyboardFd, .events = POLLIN, .revents = 0};
  if (timeoutMs >= 0) {
    int ready = 0;
    while ((ready = ::poll(&keyboard, 1, timeoutMs)) < 0 && errno == EINTR) {
      if (comebacks != comebacksBefore) return KeyboardRead::CameBack;
    }
    if (ready == 0) return KeyboardRead::TimedOut;
  }
  const std::size_t wanted = g.keyboardIsTerminal ? out.size() : 1;
  for (;;) {
    const ssize_t got = ::read(g.keyboardFd, out.data(), wanted);
    if (got > 0) {
      count = static_cast<std::size_t>(got);
      return KeyboardRead::Typed;
    }
    if (got < 0 && errno == EINTR) {
      if (comebacks != comebacksBefore) return KeyboardRead::CameBack;
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      (void)::poll(&keyboard, 1, -1);  // the input was left non-blocking
      if (comebacks != comebacksBefore) return KeyboardRead::CameBack;
      continue;
    }
    return KeyboardRead::Ended;  // end of file, or the terminal hung up
  }
}

bool WriteScreen(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(g.screenFd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Left non-blocking by another program: wait until it takes more.
      pollfd screen{.fd = g.screenFd, .events = POLLOUT, .revents = 0};
      (void)::poll(&screen, 1, -1);
      continue;
    }
    if (written <= 0) return false;  // the screen is gone
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace console
