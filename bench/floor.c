/* floor SHEET OUTPUT: the system calls a converter cannot do without on a sheet, and
 * nothing else. It reads SHEET to its end, seeks back and reads it to its end again,
 * then writes the bytes the converter writes for that sheet to a new file beside
 * OUTPUT (OUTPUT.tmp, which must not exist) and renames it over OUTPUT.
 *
 * The bytes are compiled in: the bench writes expected.h (EXPECTED_SIZE and
 * expected[], from the converter's own output on the sheet) and builds one floor per
 * sheet with -I pointing at it, so the floor reads nothing the converter does not. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "expected.h"

static char buffer[65536];

static int read_to_end(int fd) {
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
  }
  return got == 0 ? 0 : -1;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  int sheet = open(argv[1], O_RDONLY);
  if (sheet < 0 || read_to_end(sheet) != 0 || lseek(sheet, 0, SEEK_SET) != 0 || read_to_end(sheet) != 0) return 1;
  close(sheet);

  char temporary[4096];
  if (snprintf(temporary, sizeof temporary, "%s.tmp", argv[2]) >= (int)sizeof temporary) return 1;
  int out = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (out < 0) return 1;
  const unsigned char* next = expected;
  size_t left = EXPECTED_SIZE;
  while (left > 0) {
    ssize_t put = write(out, next, left);
    if (put <= 0) return 1;
    next += put;
    left -= (size_t)put;
  }
  if (close(out) != 0 || rename(temporary, argv[2]) != 0) return 1;
  return 0;
}
