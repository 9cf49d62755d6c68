// The viewer with its first argument taken from a file, so that a fuzzer
// can write it: "argument FILE" runs as "Mostrabyte CONTENT", the content
// cut at its first zero byte, as a command line would cut it.

#define main MostrabyteMain
#include "../../Supporto/Mostrabyte.cpp"
#undef main

int main(int argc, char **argv) {
  static char arg[1 << 17];
  FILE *fp = argc > 1 ? fopen(argv[1], "rb") : nullptr;
  if (!fp)
    return 2;
  size_t n = fread(arg, 1, sizeof arg - 1, fp);
  fclose(fp);
  arg[n] = '\0';
  char name[] = "Mostrabyte";
  char *args[] = {name, arg, nullptr};
  return MostrabyteMain(2, args);
}
