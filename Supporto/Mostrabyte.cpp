// Mostrabyte: shows one sample data file read again and again as another
// type (bytes in hex, unsigned and signed decimal, characters, 16-bit and
// 32-bit integers, single reals), prints a character table for 99, and a
// usage text for any other number.

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static int s;  // the selection number, taken from the first argument
static int r;  // the items on the current line of a dump section, for Invio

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
    {1, ".\\File_T_char.dat"},           {2, ".\\File_T_string.dat"},
    {3, ".\\File_NI_bool.dat"},          {4, ".\\File_NI_short.dat"},
    {5, ".\\File_NI_int.dat"},           {6, ".\\File_NR_float.dat"},
    {7, ".\\File_NR_double.dat"},        {8, ".\\File_NR_floatcomplex.dat"},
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

// The items of a dump are written straight into an output buffer by the
// formatter of their kind, which gives exactly what the section's printf
// template gives; the buffer goes out in large blocks.
static const size_t kMaxItem = 64;  // "[%lf] " of -FLT_MAX takes 50

// A byte reading has only 256 texts, so they are made once, at compile time.
struct Cell {
  char text[8];
  unsigned char size;
};
using Cells = std::array<Cell, 256>;

template <typename Make> constexpr Cells MakeCells(Make make) {
  Cells cells{};
  for (int b = 0; b < 256; ++b)
    cells[b] = make(b);
  return cells;
}

constexpr Cell Bracketed(const char *text, int size) {
  Cell cell{};
  cell.text[0] = '[';
  for (int i = 0; i < size; ++i)
    cell.text[1 + i] = text[i];
  cell.text[1 + size] = ']';
  cell.text[2 + size] = ' ';
  cell.size = static_cast<unsigned char>(size + 3);
  return cell;
}

constexpr Cell HexCell(int b) {
  const char digits[] = "0123456789ABCDEF";
  const char text[2] = {digits[b >> 4], digits[b & 15]};
  return Bracketed(text, 2);
}

// "%3d": right-aligned in three columns, wider where the value needs it.
constexpr Cell DecimalCell(int v) {
  char text[4] = {' ', ' ', ' ', ' '};
  int end = 4, magnitude = v < 0 ? -v : v;
  do {
    text[--end] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (v < 0)
    text[--end] = '-';
  int start = end < 1 ? end : 1;
  return Bracketed(text + start, 4 - start);
}

constexpr Cell CharCell(int b) {
  const char text[1] = {static_cast<char>(b)};
  return Bracketed(text, 1);
}

static constexpr Cells kHexCells = MakeCells(HexCell);
static constexpr Cells kUnsignedCells = MakeCells(DecimalCell);
static constexpr Cells kSignedCells =
    MakeCells([](int b) { return DecimalCell(b < 128 ? b : b - 256); });
static constexpr Cells kCharCells = MakeCells(CharCell);

static char *PutCell(char *o, const Cell &cell) {
  memcpy(o, cell.text, sizeof cell.text);
  return o + cell.size;
}

static char *FormatHex(char *o, const unsigned char *d) {
  return PutCell(o, kHexCells[d[0]]);
}
static char *FormatUnsigned(char *o, const unsigned char *d) {
  return PutCell(o, kUnsignedCells[d[0]]);
}
static char *FormatSigned(char *o, const unsigned char *d) {
  return PutCell(o, kSignedCells[d[0]]);
}
static char *FormatChar(char *o, const unsigned char *d) {
  return PutCell(o, kCharCells[d[0]]);
}

// "[", the number as std::to_chars writes it with these options, "] ".
template <typename... Options>
static char *PutNumber(char *o, Options... options) {
  char *end = o + kMaxItem - 3;
  *o++ = '[';
  o = std::to_chars(o, end, options...).ptr;
  *o++ = ']';
  *o++ = ' ';
  return o;
}

static char *FormatShort(char *o, const unsigned char *d) {
  int16_t sx;
  memcpy(&sx, d, sizeof sx);
  return PutNumber(o, sx);
}
static char *FormatInt(char *o, const unsigned char *d) {
  int32_t x;
  memcpy(&x, d, sizeof x);
  return PutNumber(o, x);
}

// Fixed notation with six decimals is "%lf" for every finite value; the
// texts of infinities and NaNs are left to the platform's printf.
static char *FormatFloat(char *o, const unsigned char *d) {
  float f;
  memcpy(&f, d, sizeof f);
  double value = f;
  if (!std::isfinite(value))
    return o + snprintf(o, kMaxItem, "[%lf] ", value);
  return PutNumber(o, value, std::chars_format::fixed, 6);
}

static bool Always() { return true; }
static bool NegativeFiles() { return s > 10; }
static bool SampleFiles() { return s <= 9; }

struct Section {
  const char *label;    // 16 characters, the width of the continuation
  size_t width;         // bytes per item
  const char *pattern;  // the printf template of the item's text
  char *(*format)(char *out, const unsigned char *item);  // writes that text
  int perLine;
  bool (*shown)();
};

static const Section kSections[] = {
    {"- HEX dump     :", 1, "[%02X] ", FormatHex, 4, Always},
    {"- DECIMALE dump:", 1, "[%3d] ", FormatUnsigned, 4, Always},
    {"- SIGN.DEC dump:", 1, "[%3d] ", FormatSigned, 4, NegativeFiles},
    {"- ASCII dump   :", 1, "[%c] ", FormatChar, 4, Always},
    {"- SHORT dump   :", 2, "[%hd] ", FormatShort, 4, Always},
    {"- INT dump     :", 4, "[%d] ", FormatInt, 2, Always},
    {"- FLOAT dump   :", 4, "[%lf] ", FormatFloat, 1, SampleFiles},
};

// Called before every item of a section but its first: once q items stand
// on the line, the next one starts a new line under the first.
static char *Invio(char *o, int q) {
  if (++r == q) {
    memcpy(o, kContinuation, sizeof kContinuation - 1);
    o += sizeof kContinuation - 1;
    r = 0;
  }
  return o;
}

// Shows every whole item of the file from its first byte, reading it in
// blocks. The items are cut from offset 0; a rest shorter than one item is
// not shown. The end of the file or a read error ends the section; returns
// that error, or 0.
static int DumpSection(FILE *fpo, const Section &section) {
  static unsigned char block[1 << 16];
  static char out[1 << 16];
  char *o = out;
  rewind(fpo);
  r = 0;
  fputs(section.label, stdout);
  const size_t width = section.width;
  size_t items = 0, have = 0, got;
  do {
    got = fread(block + have, 1, sizeof block - have, fpo);
    have += got;
    const unsigned char *item = block;
    for (; have >= width; have -= width, item += width) {
      if (o > out + sizeof out - kMaxItem - sizeof kContinuation) {
        fwrite(out, 1, static_cast<size_t>(o - out), stdout);
        o = out;
      }
      if (items++ > 0)
        o = Invio(o, section.perLine);
      o = section.format(o, item);
    }
    memmove(block, item, have);
  } while (got > 0);
  int err = ferror(fpo) ? errno : 0;
  fwrite(out, 1, static_cast<size_t>(o - out), stdout);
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
