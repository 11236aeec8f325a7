/* bench/floor.c: the floor the trainer's terminal figures are measured
 * against.  It takes the terminal in raw mode, says it is ready, and echoes
 * every byte it reads, one read and one write each, until Ctrl-D (a byte no
 * practice line holds): nothing a terminal program can do is faster. */
#include <termios.h>
#include <unistd.h>

enum { Quit = 0x04 };

int main(void) {
  struct termios saved, raw;
  char c;
  if (tcgetattr(0, &saved) != 0) return 1;
  raw = saved;
  cfmakeraw(&raw);
  if (tcsetattr(0, TCSAFLUSH, &raw) != 0) return 1;
  (void)!write(1, "ready\r\n", 7);
  while (read(0, &c, 1) == 1 && c != Quit) (void)!write(1, &c, 1);
  tcsetattr(0, TCSAFLUSH, &saved);
  return 0;
}
