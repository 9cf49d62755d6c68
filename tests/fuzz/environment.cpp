// The viewer with its first argument and its locale variables taken from a
// file, so that a fuzzer can write them: the file's fields, split at zero
// bytes, are the argument, then LANG, LC_ALL, LC_CTYPE, LC_MESSAGES and
// LANGUAGE; a field that is missing leaves its variable unset, an empty one
// sets it empty. Standard output is a pseudo-terminal (--terminal) or a
// pipe (--pipe), whose reader stays open; the outputs of the selections are
// small enough for either to hold them whole.
//
//   environment --terminal|--pipe FILE

#define main MostrabyteMain
#include "../../Supporto/Mostrabyte.cpp"
#undef main

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

static bool OutputTo(const char *kind) {
  int fd = -1;
  if (strcmp(kind, "--terminal") == 0) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
      return false;
    fd = open(ptsname(master), O_WRONLY | O_NOCTTY);
  } else if (strcmp(kind, "--pipe") == 0) {
    int ends[2];
    if (pipe(ends) != 0)
      return false;
    fd = ends[1];
  }
  return fd >= 0 && dup2(fd, STDOUT_FILENO) == STDOUT_FILENO;
}

int main(int argc, char **argv) {
  static char input[1 << 17];
  if (argc < 3 || !OutputTo(argv[1]))
    return 2;
  FILE *fp = fopen(argv[2], "rb");
  if (!fp)
    return 2;
  size_t n = fread(input, 1, sizeof input - 1, fp);
  fclose(fp);
  input[n] = '\0';

  const char *variables[] = {"LANG", "LC_ALL", "LC_CTYPE", "LC_MESSAGES",
                             "LANGUAGE"};
  for (const char *variable : variables)
    unsetenv(variable);
  char *field = input, *end = input + n;
  char *arg = field;
  field += strlen(field) + 1;
  for (const char *variable : variables) {
    if (field > end)
      break;
    setenv(variable, field, 1);
    field += strlen(field) + 1;
  }
  char name[] = "Mostrabyte";
  char *args[] = {name, arg, nullptr};
  return MostrabyteMain(2, args);
}
