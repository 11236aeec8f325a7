/* bench/floor.c: the floor the trainer's terminal figures are measured
 * against.  It takes the terminal in raw mode, says it is ready, and echoes
 * every byte it reads, one read and one write each, until Ctrl-D (a byte no
 * practice line holds): nothing a terminal program can do is faster.
 *
 * Built a second time with FLOOR_CONVERTS, it first does what any program
 * that shows CP932 text on the terminal's own character set must do before
 * its first line: read the locale's character set and open the conversions
 * both ways.  That start-up is the floor of a converting program. */
#include <termios.h>
#include <unistd.h>

#ifdef FLOOR_CONVERTS
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string.h>

static void OpenConversions(void) {
  char codeset[64] = "";
  if (setlocale(LC_CTYPE, "") != NULL) {
    strncpy(codeset, nl_langinfo(CODESET), sizeof codeset - 1);
  }
  setlocale(LC_CTYPE, "C");
  (void)iconv_open(codeset, "CP932");
  (void)iconv_open("CP932", codeset);
}
#endif

enum { Quit = 0x04 };

int main(void) {
  struct termios saved, raw;
  char c;
#ifdef FLOOR_CONVERTS
  OpenConversions();
#endif
  if (tcgetattr(0, &saved) != 0) return 1;
  raw = saved;
  cfmakeraw(&raw);
  if (tcsetattr(0, TCSAFLUSH, &raw) != 0) return 1;
  (void)!write(1, "ready\r\n", 7);
  while (read(0, &c, 1) == 1 && c != Quit) (void)!write(1, &c, 1);
  tcsetattr(0, TCSAFLUSH, &saved);
  return 0;
}
