// Mostrabyte: shows one sample data file read again and again as another
// type (bytes in hex, unsigned and signed decimal, characters, 16-bit and
// 32-bit integers, single reals), prints a character table for 99, and a
// usage text for any other number.

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static int s;        // the selection number, taken from the first argument
static long long r;  // Invio's count of reads in the current dump section;
                     // 64 bits so that files over 2 GiB do not overflow it

static const char kUsage[] =
    "Sintassi: Mostrabyte <numero>\n\ndove:\n"
    "1 => File_T_char.dat\n"
    "2 => File_T_string.dat\n"
    "----------------------------\n"
    "3 => File_NI_bool.dat\n"
    "4 => File_NI_short.dat\n"
    "5 => File_NI_int.dat\n"
    "----------------------------\n"
    "6 => File_NR_float.dat\n"
    "7 => File_NR_double.dat\n"
    "8 => File_NR_floatcomplex.dat\n"
    "9 => File_NR_doublecomplex.dat\n"
    "----------------------------\n"
    "14 => File_NI_NegShort.dat\n"
    "15 => File_NI_NegInt.dat\n"
    "----------------------------\n"
    "99 => ASCII Dump\n";

static const struct {
  int selection;
  const char *path;
} kFiles[] = {
    {1, ".\\File_T_char.dat"},          {2, ".\\File_T_string.dat"},
    {3, ".\\File_NI_bool.dat"},         {4, ".\\File_NI_short.dat"},
    {5, ".\\File_NI_int.dat"},          {6, ".\\File_NR_float.dat"},
    {7, ".\\File_NR_double.dat"},       {8, ".\\File_NR_floatcomplex.dat"},
    {9, ".\\File_NR_doublecomplex.dat"}, {14, ".\\File_NI_NegShort.dat"},
    {15, ".\\File_NI_NegInt.dat"},
};
static const int kAsciiTable = 99;

static const char kHeaderRule[] =
    "################################################\n";
static const char kSectionEnd[] =
    "\n------------------------------------------------\n";
static const char kContinuation[] = "\n                ";

// The path strings name files in the current folder as Windows writes it;
// where the backslash is no separator, ".\" stands for the current folder.
static const char *HostPath(const char *path) {
#ifdef _WIN32
  return path;
#else
  return strncmp(path, ".\\", 2) == 0 ? path + 2 : path;
#endif
}

// Standard output goes first so that a terminal shows both in order.
static void Complain(const char *what, int err) {
  fflush(stdout);
  fprintf(stderr, "Mostrabyte: %s: %s\n", what, strerror(err));
}

// The items of a section, each given its bytes as they lie in the file.
static void PrintHex(const unsigned char *d) { printf("[%02X] ", d[0]); }
static void PrintUnsigned(const unsigned char *d) { printf("[%3d] ", d[0]); }
static void PrintSigned(const unsigned char *d) {
  printf("[%3d] ", static_cast<signed char>(d[0]));
}
static void PrintChar(const unsigned char *d) { printf("[%c] ", d[0]); }
static void PrintShort(const unsigned char *d) {
  int16_t sx;
  memcpy(&sx, d, sizeof sx);
  printf("[%hd] ", sx);
}
static void PrintInt(const unsigned char *d) {
  int32_t x;
  memcpy(&x, d, sizeof x);
  printf("[%d] ", static_cast<int>(x));
}
static void PrintFloat(const unsigned char *d) {
  float f;
  memcpy(&f, d, sizeof f);
  printf("[%lf] ", static_cast<double>(f));
}

static bool Always() { return true; }
static bool NegativeFiles() { return s > 10; }
static bool SampleFiles() { return s <= 9; }

struct Section {
  const char *label;  // 16 characters, the width of the continuation
  size_t width;       // bytes per item
  void (*print)(const unsigned char *item);
  int perLine;
  bool (*shown)();
};

static const Section kSections[] = {
    {"- HEX dump     :", 1, PrintHex, 4, Always},
    {"- DECIMALE dump:", 1, PrintUnsigned, 4, Always},
    {"- SIGN.DEC dump:", 1, PrintSigned, 4, NegativeFiles},
    {"- ASCII dump   :", 1, PrintChar, 4, Always},
    {"- SHORT dump   :", 2, PrintShort, 4, Always},
    {"- INT dump     :", 4, PrintInt, 2, Always},
    {"- FLOAT dump   :", 4, PrintFloat, 1, SampleFiles},
};

// Called after every read but a section's first: once q items are on a
// line and the read p brought another, that one starts a new line.
static void Invio(size_t p, int q) {
  ++r;
  if (p > 0 && r % q == 0)
    fputs(kContinuation, stdout);
}

// Shows every whole item of the file from its first byte. A read that
// brings no whole item ends the section: for bytes that is the end of the
// file, for wider items a short rest too, which is not shown; a read error
// ends it as well. Returns the read error, or 0.
static int DumpSection(FILE *fpo, const Section &section) {
  unsigned char item[4];
  rewind(fpo);
  r = 0;
  fputs(section.label, stdout);
  size_t n = fread(item, section.width, 1, fpo);
  while (n > 0) {
    section.print(item);
    n = fread(item, section.width, 1, fpo);
    Invio(n, section.perLine);
  }
  int err = ferror(fpo) ? errno : 0;
  fputs(kSectionEnd, stdout);
  return err;
}

static bool DumpFile(const char *Nf) {
  fputs(kHeaderRule, stdout);
  printf("# File: %s\n", Nf);
  fputs(kHeaderRule, stdout);

  FILE *fpo = fopen(HostPath(Nf), "rb");
  if (!fpo) {
    Complain(Nf, errno);
    return false;
  }
  int err = 0;
  for (const Section &section : kSections) {
    if (section.shown() && (err = DumpSection(fpo, section)) != 0)
      break;
  }
  fclose(fpo);
  if (err)
    Complain(Nf, err);
  return err == 0;
}

static void ColumnHeader() {
  fputs("--+--------------------------------\n  |", stdout);
  for (int i = 0; i < 16; ++i)
    printf(" %X", i);
  fputs("\n--+--------------------------------\n", stdout);
}

static void AsciiTable() {
  fputs("-----------------------------------\n", stdout);
  fputs("|    T A B E L L A    A S C I I   |\n", stdout);
  ColumnHeader();
  for (int r = 2; r <= 15; ++r) {
    printf(" %X|", r);
    for (int i = 0; i < 16; ++i)
      printf(" %c", r * 16 + i);
    putchar('\n');
  }
  ColumnHeader();
}

// The number as atoi reads it (white space, a sign, digits up to the first
// other character, 0 without digits), or 0 when it does not fit in 32 bits:
// no number out of range may wrap around onto a selection.
static int Selection(const char *arg) {
  errno = 0;
  long n = strtol(arg, nullptr, 10);
  if (errno == ERANGE || n < INT_MIN || n > INT_MAX)
    return 0;
  return static_cast<int>(n);
}

static const char *FileOf(int selection) {
  for (const auto &file : kFiles) {
    if (file.selection == selection)
      return file.path;
  }
  return nullptr;
}

static bool FlushOutput() {
  if (fflush(stdout) == 0 && !ferror(stdout))
    return true;
  fprintf(stderr, "Mostrabyte: standard output: %s\n", strerror(errno));
  return false;
}

int main(int argc, char **argv) {
  s = argc > 1 ? Selection(argv[1]) : 0;

  bool ok = true;
  if (const char *Nf = FileOf(s))
    ok = DumpFile(Nf);
  else if (s == kAsciiTable)
    AsciiTable();
  else
    fputs(kUsage, stdout);

  return FlushOutput() && ok ? 0 : 1;
}
