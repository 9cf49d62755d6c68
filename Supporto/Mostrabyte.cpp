// Mostrabyte: shows one sample data file read again and again as another
// type (bytes in hex, unsigned and signed decimal, characters, 16-bit and
// 32-bit integers, single reals), prints a character table for 99, and a
// usage text for any other number.

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

static int s;  // the selection number, taken from the first argument
static int r;  // the items already on the line that a dump section is writing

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

static const char kStandardOutput[] = "standard output";

static void Complain(const char *what, int err) {
  fprintf(stderr, "Mostrabyte: %s: %s\n", what, strerror(err));
}

// The errno of a call that has just failed; a library that failed without
// saying why still gets a reason, never 0, which would read as success.
static int FailedErrno() { return errno != 0 ? errno : EIO; }

// Writes to standard output; returns 0, or the errno of the write that
// failed there.
static int Write(const char *text, size_t size) {
  return fwrite(text, 1, size, stdout) == size ? 0 : FailedErrno();
}

static int WriteText(const char *text) { return Write(text, strlen(text)); }

// Sends out what standard output holds; returns 0, or the errno of the
// failure (EIO when only the stream's error indicator tells of one).
static int FlushOutput() {
  if (fflush(stdout) != 0)
    return FailedErrno();
  return ferror(stdout) ? EIO : 0;
}

// A standard descriptor that was closed at start is opened read-only on
// /dev/null, so that no file the program opens can take its number; writes
// to it still fail as they would have on the closed descriptor.
// Returns 0, or the errno of the open that failed.
static int KeepStandardDescriptors() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    if (open("/dev/null", O_RDONLY) != fd)
      return FailedErrno();
  }
#endif
  return 0;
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
    cells[static_cast<size_t>(b)] = make(b);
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

// The sample files are little-endian two's complement and IEEE 754 binary32
// whatever the host; this is the one place that knows the host's own order.
static_assert(std::endian::native == std::endian::little ||
                  std::endian::native == std::endian::big,
              "a host of mixed byte order");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "FLOAT items are IEEE 754 binary32");

template <typename T> static T FromLittleEndian(const unsigned char *d) {
  unsigned char bytes[sizeof(T)];
  if constexpr (std::endian::native == std::endian::little)
    memcpy(bytes, d, sizeof bytes);
  else
    std::reverse_copy(d, d + sizeof bytes, bytes);
  T value;
  memcpy(&value, bytes, sizeof value);
  return value;
}

static char *FormatShort(char *o, const unsigned char *d) {
  return PutNumber(o, FromLittleEndian<int16_t>(d));
}
static char *FormatInt(char *o, const unsigned char *d) {
  return PutNumber(o, FromLittleEndian<int32_t>(d));
}

// Fixed notation with six decimals is "%lf" for every finite value; the
// texts of infinities and NaNs are left to the platform's printf.
static char *FormatFloat(char *o, const unsigned char *d) {
  double value = FromLittleEndian<float>(d);
  if (!std::isfinite(value))
    return o + snprintf(o, kMaxItem, "[%lf] ", value);
  return PutNumber(o, value, std::chars_format::fixed, 6);
}

static bool Always() { return true; }
static bool NegativeFiles() { return s > 10; }
static bool SampleFiles() { return s <= 9; }

// The dump's sections, in output order. Each formatter writes exactly what
// printf writes with the template beside it.
struct Section {
  const char *label;  // 16 characters, the width of the continuation
  size_t width;       // bytes per item
  char *(*format)(char *out, const unsigned char *item);
  int perLine;
  bool (*shown)();
};

static const Section kSections[] = {
    {"- HEX dump     :", 1, FormatHex, 4, Always},            // "[%02X] "
    {"- DECIMALE dump:", 1, FormatUnsigned, 4, Always},       // "[%3d] "
    {"- SIGN.DEC dump:", 1, FormatSigned, 4, NegativeFiles},  // "[%3d] "
    {"- ASCII dump   :", 1, FormatChar, 4, Always},           // "[%c] "
    {"- SHORT dump   :", 2, FormatShort, 4, Always},          // "[%hd] "
    {"- INT dump     :", 4, FormatInt, 2, Always},            // "[%d] "
    {"- FLOAT dump   :", 4, FormatFloat, 1, SampleFiles},     // "[%lf] "
};

// Called before every item of a section: once q items stand on the line,
// the item starts a new line under the first. The last item of a section is
// never followed by a continuation.
static char *Invio(char *o, int q) {
  if (r == q) {
    memcpy(o, kContinuation, sizeof kContinuation - 1);
    o += sizeof kContinuation - 1;
    r = 0;
  }
  ++r;
  return o;
}

// What ended a dump: the path of the sample file or kStandardOutput, and the
// errno of the call that failed there (0: nothing failed).
struct Failure {
  const char *what;
  int err;
};

// Shows every whole item of the file from where the stream stands, reading
// it in blocks. The items are cut from offset 0; a rest shorter than one
// item is not shown. A read error ends the section, which is closed all the
// same; a failed write to standard output ends it there.
static Failure DumpSection(FILE *fpo, const char *Nf, const Section &section) {
  static unsigned char block[1 << 16];
  static char out[1 << 16];
  char *o = out;
  r = 0;
  if (int err = WriteText(section.label))
    return {kStandardOutput, err};
  const size_t width = section.width;
  size_t have = 0;
  int readErr = 0;
  for (bool more = true; more;) {
    const size_t want = sizeof block - have;
    const size_t got = fread(block + have, 1, want, fpo);
    more = got == want;  // a short read: the end of the file, or an error
    if (!more && ferror(fpo))
      readErr = FailedErrno();
    have += got;
    const unsigned char *item = block;
    for (; have >= width; have -= width, item += width) {
      if (o > out + sizeof out - kMaxItem - sizeof kContinuation) {
        if (int err = Write(out, static_cast<size_t>(o - out)))
          return {kStandardOutput, err};
        o = out;
      }
      o = Invio(o, section.perLine);
      o = section.format(o, item);
    }
    memmove(block, item, have);
  }
  if (int err = Write(out, static_cast<size_t>(o - out)))
    return {kStandardOutput, err};
  if (int err = WriteText(kSectionEnd))
    return {kStandardOutput, err};
  return {Nf, readErr};
}

// The header, then every section shown for the selection, each reading the
// file again from its first byte. A file that cannot be read, or rewound as
// a pipe cannot, ends the dump.
static Failure DumpFile(const char *Nf) {
  // Made in a buffer, as every text of the program: a write is checked by
  // what fwrite returns, which every C library reports faithfully (printf's
  // count does not tell of a failure everywhere).
  char header[2 * sizeof kHeaderRule + 64];
  int size = snprintf(header, sizeof header, "%s# File: %s\n%s", kHeaderRule,
                      Nf, kHeaderRule);
  if (int err = Write(header, static_cast<size_t>(size)))
    return {kStandardOutput, err};

  FILE *fpo = fopen(HostPath(Nf), "rb");
  if (!fpo)
    return {Nf, FailedErrno()};
  Failure failure = {Nf, 0};
  bool first = true;
  for (const Section &section : kSections) {
    if (!section.shown())
      continue;
    // A stream that has just been opened stands at the first byte already.
    if (!first && fseek(fpo, 0, SEEK_SET) != 0) {
      failure = {Nf, FailedErrno()};
      break;
    }
    first = false;
    failure = DumpSection(fpo, Nf, section);
    if (failure.err)
      break;
  }
  fclose(fpo);
  return failure;
}

// The rule, the column digits and the rule again, above and below the table.
static int ColumnHeader() {
  char line[80] = "--+--------------------------------\n  |";
  size_t n = strlen(line);
  for (int i = 0; i < 16; ++i)
    n += static_cast<size_t>(snprintf(line + n, sizeof line - n, " %X", i));
  if (int err = Write(line, n))
    return err;
  return WriteText("\n--+--------------------------------\n");
}

// Writes the table a line at a time; returns 0, or the errno of the write
// that failed, where the table stops.
static int AsciiTable() {
  if (int err = WriteText("-----------------------------------\n"
                          "|    T A B E L L A    A S C I I   |\n"))
    return err;
  if (int err = ColumnHeader())
    return err;
  for (int r = 2; r <= 15; ++r) {
    char line[40];
    size_t n = static_cast<size_t>(snprintf(line, sizeof line, " %X|", r));
    for (int i = 0; i < 16; ++i)
      n += static_cast<size_t>(
          snprintf(line + n, sizeof line - n, " %c", r * 16 + i));
    line[n++] = '\n';
    if (int err = Write(line, n))
      return err;
  }
  return ColumnHeader();
}

// The number as atoi reads it (white space, a sign, digits up to the first
// other character, 0 without digits), or 0 when it does not fit in 32 bits:
// no number out of range may wrap around onto a selection.
static int Selection(const char *arg) {
  errno = 0;
  long long n = strtoll(arg, nullptr, 10);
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

int main(int argc, char **argv) {
  if (int err = KeepStandardDescriptors()) {
    Complain("/dev/null", err);
    return 1;
  }
  s = argc > 1 ? Selection(argv[1]) : 0;

  Failure failure = {kStandardOutput, 0};
  if (const char *Nf = FileOf(s))
    failure = DumpFile(Nf);
  else if (s == kAsciiTable)
    failure.err = AsciiTable();
  else
    failure.err = WriteText(kUsage);

  // What was written goes out before any message, so that the two come in
  // order where they meet; a failure of the file is reported before one of
  // standard output, and each is reported when both happen.
  const bool outputFailed = failure.what == kStandardOutput && failure.err;
  const int fileErr = outputFailed ? 0 : failure.err;
  const int outputErr = outputFailed ? failure.err : FlushOutput();
  if (fileErr)
    Complain(failure.what, fileErr);
  if (outputErr)
    Complain(kStandardOutput, outputErr);
  return fileErr == 0 && outputErr == 0 ? 0 : 1;
}
