/* bench/floor.c: the floor the trainer's terminal figures are measured
 * against.  It takes the terminal in raw mode, says it is ready, and echoes
 * every byte it reads until q: nothing a terminal program can do is faster. */
#include <termios.h>
#include <unistd.h>

int main(void) {
  struct termios saved, raw;
  char c;
  if (tcgetattr(0, &saved) != 0) return 1;
  raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSAFLUSH, &raw);
  (void)!write(1, "ready\r\n", 7);
  while (read(0, &c, 1) == 1 && c != 'q') (void)!write(1, &c, 1);
  tcsetattr(0, TCSAFLUSH, &saved);
  return 0;
}
