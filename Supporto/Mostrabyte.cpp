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
#include <string_view>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <clocale>
#include <fcntl.h>
#include <langinfo.h>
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

static constexpr struct {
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
static const char kFileLine[] = "# File: ";  // then the path and a line feed
static const char kSectionEnd[] =
    "\n------------------------------------------------\n";
static const char kContinuation[] = "\n                ";

// The dump's header: two rules, the file's line and its path.
static constexpr size_t LongestPath() {
  size_t longest = 0;
  for (const auto &file : kFiles)
    longest = std::max(longest, std::char_traits<char>::length(file.path));
  return longest;
}
static constexpr size_t kHeaderSize =
    2 * sizeof kHeaderRule + sizeof kFileLine + LongestPath() + 1;

// --- Paths and the version (kept identical in both programs) ---

// The path strings name files in the current folder as Windows writes it;
// where the backslash is no separator, ".\" stands for the current folder.
static const char *HostPath(const char *path) {
#ifdef _WIN32
  return path;
#else
  return strncmp(path, ".\\", 2) == 0 ? path + 2 : path;
#endif
}

#ifndef MOSTRABYTE_VERSION  // the build gives the project's version
#define MOSTRABYTE_VERSION "(version unknown)"
#endif

// --- End of the paths block ---

static const char kStandardOutput[] = "standard output";

// --- The messages' language (kept identical in both programs) ---

// The languages of the messages on standard error, in the order of the
// texts in every table of messages.
enum Language { kEnglish, kItalian, kLanguages };

#ifndef _WIN32
// Whether a locale's or a language's name names Italian: "it", "it_IT.UTF-8",
// "it_CH", "it@euro", and "it" as the first of a list ("it:en").
static bool NamesItalian(const char *name) {
  return name[0] == 'i' && name[1] == 't' &&
         (name[2] == '\0' || strchr("_.@:", name[2]) != nullptr);
}

// Whether a locale's name is C or POSIX, with or without a character set.
static bool NamesCLocale(const char *name) {
  for (const char *c : {"C", "POSIX"}) {
    const size_t n = strlen(c);
    if (strncmp(name, c, n) == 0 && (name[n] == '\0' || name[n] == '.'))
      return true;
  }
  return false;
}
#endif

// The language of the messages, chosen as the platform chooses. POSIX, as
// GNU programs do: the first non-empty of LC_ALL, LC_MESSAGES and LANG names
// the locale; C, POSIX or none gives English; otherwise the first entry of
// LANGUAGE, where it has one, or else the locale names the language. Only
// the names are read, so that a locale that is not installed counts too and
// nothing else of the program (the argument, the numbers) changes. Windows:
// the user's interface language.
static Language MessageLanguage() {
#ifdef _WIN32
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ITALIAN ? kItalian
                                                                   : kEnglish;
#else
  const char *locale = nullptr;
  for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = getenv(variable);
    if (locale != nullptr && *locale != '\0')
      break;
  }
  if (locale == nullptr || *locale == '\0' || NamesCLocale(locale))
    return kEnglish;
  const char *language = getenv("LANGUAGE");
  while (language != nullptr && *language == ':')
    ++language;
  const char *name =
      language != nullptr && *language != '\0' ? language : locale;
  return NamesItalian(name) ? kItalian : kEnglish;
#endif
}

// The reason of a failure, for the errno values the programs can meet: in
// Italian as an Italian system writes them (glibc's translations, but
// "dispositivo" for its "device"); in English, and for any other errno, the
// C library's own text.
static const char *Reason(Language language, int err) {
  static const struct {
    int err;
    const char *text[kLanguages];
  } kReasons[] = {
      {ENOENT, {nullptr, "File o directory non esistente"}},
      {EACCES, {nullptr, "Permesso negato"}},
      {EISDIR, {nullptr, "È una directory"}},
      {ENOSPC, {nullptr, "Spazio esaurito sul dispositivo"}},
      {EPIPE, {nullptr, "Pipe interrotta"}},
      {EROFS, {nullptr, "File system in sola lettura"}},
      {EIO, {nullptr, "Errore di input/output"}},
      {EAGAIN, {nullptr, "Risorsa temporaneamente non disponibile"}},
      {ESPIPE, {nullptr, "Operazione di seek non consentita"}},
      {EMFILE, {nullptr, "Troppi file aperti"}},
      {EBADF, {nullptr, "Descrittore di file errato"}},
#ifdef ENOTCAPABLE  // WASI: the sandbox does not allow it (said as EPERM)
      {ENOTCAPABLE, {nullptr, "Operazione non permessa"}},
#endif
  };
  for (const auto &reason : kReasons) {
    if (reason.err == err && reason.text[language] != nullptr)
      return reason.text[language];
  }
  return strerror(err);
}

// --- End of the language block ---

// A message names a sample file as the user types it on this system.
static void Complain(Language language, const char *what, int err) {
  fprintf(stderr, "Mostrabyte: %s: %s\n", HostPath(what),
          Reason(language, err));
}

// What to do about a sample file that is not there: the generator writes
// those of 1 to 9; 14 and 15 are the user's own. In each language.
static const char *const kRunGenerator[kLanguages] = {
    "Mostrabyte: Preparadati writes %s: run Preparadati in this folder "
    "first\n",
    "Mostrabyte: %s viene scritto da Preparadati: eseguire prima "
    "Preparadati in questa cartella\n",
};
static const char *const kBringYourOwn[kLanguages] = {
    "Mostrabyte: %s is a file of your own: copy any file to that name in "
    "this folder\n",
    "Mostrabyte: %s va fornito dall'utente: copiare in questa cartella un "
    "file qualsiasi, dandogli questo nome\n",
};

static void AdviseOnMissing(Language language, const char *Nf) {
  const char *advice =
      s <= 9 ? kRunGenerator[language] : kBringYourOwn[language];
  fprintf(stderr, advice, HostPath(Nf));
}

// --- Output: every write checked (kept identical in both programs) ---

// The errno of a call that has just failed; a library that failed without
// saying why still gets a reason, never 0, which would read as success.
static int FailedErrno() { return errno != 0 ? errno : EIO; }

// The result of a call that wrote to standard output: 0, or its errno. The
// error indicator counts too: glibc's fwrite reports success for a line
// whose write to a terminal failed, and leaves only the indicator set.
static int OutputResult(bool ok) {
  return ok && !ferror(stdout) ? 0 : FailedErrno();
}

// Writes to standard output; returns 0, or the errno of the write that
// failed there. The indicator is cleared first, so that it tells of this
// write alone.
static int Write(const char *text, size_t size) {
  errno = 0;
  clearerr(stdout);
  return OutputResult(fwrite(text, 1, size, stdout) == size);
}

static int WriteText(const char *text) { return Write(text, strlen(text)); }

// Sends out what standard output holds; returns 0, or the errno of the
// failure.
static int FlushOutput() {
  errno = 0;
  clearerr(stdout);
  return OutputResult(fflush(stdout) == 0);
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

// --- End of the output block ---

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

static constexpr Cells kHexCells = MakeCells(HexCell);
static constexpr Cells kUnsignedCells = MakeCells(DecimalCell);
static constexpr Cells kSignedCells =
    MakeCells([](int b) { return DecimalCell(b < 128 ? b : b - 256); });

// The characters of a byte, as the ASCII section and the character table
// write them: the byte itself, for a console that shows the bytes in its own
// character set; or, for a terminal that takes UTF-8, the character that
// the programs' home console (code page 850) showed for it.
static constexpr Cells kRawGlyphs = MakeCells([](int b) {
  Cell glyph{};
  glyph.text[0] = static_cast<char>(b);
  glyph.size = 1;
  return glyph;
});

// The PC console's font gives the control bytes glyphs of their own; 0x00
// shows as a space, and the line feed stays a line feed, which breaks the
// line as it does on the console.
// clang-format off
static constexpr char32_t kControlGlyphs[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•',   // 0x00
    U'◘', U'○', U'\n', U'♂', U'♀', U'♪', U'♫', U'☼',  // 0x08
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨',   // 0x10
    U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',   // 0x18
};
static constexpr char32_t kDeleteGlyph = U'⌂';       // 0x7F
// Code page 850 from 0x80 up. 0xE6 is the micro sign, 0xF0 the soft hyphen,
// 0xFF the no-break space.
static constexpr char32_t kCodePage850[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',   // 0x80
    U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',   // 0x88
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù',   // 0x90
    U'ÿ', U'Ö', U'Ü', U'ø', U'£', U'Ø', U'×', U'ƒ',   // 0x98
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º',   // 0xA0
    U'¿', U'®', U'¬', U'½', U'¼', U'¡', U'«', U'»',   // 0xA8
    U'░', U'▒', U'▓', U'│', U'┤', U'Á', U'Â', U'À',   // 0xB0
    U'©', U'╣', U'║', U'╗', U'╝', U'¢', U'¥', U'┐',   // 0xB8
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'ã', U'Ã',   // 0xC0
    U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'¤',   // 0xC8
    U'ð', U'Ð', U'Ê', U'Ë', U'È', U'ı', U'Í', U'Î',   // 0xD0
    U'Ï', U'┘', U'┌', U'█', U'▄', U'¦', U'Ì', U'▀',   // 0xD8
    U'Ó', U'ß', U'Ô', U'Ò', U'õ', U'Õ', U'\u00B5', U'þ',  // 0xE0
    U'Þ', U'Ú', U'Û', U'Ù', U'ý', U'Ý', U'¯', U'´',   // 0xE8
    U'\u00AD', U'±', U'‗', U'¾', U'¶', U'§', U'÷', U'¸',  // 0xF0
    U'°', U'¨', U'·', U'¹', U'³', U'²', U'■', U'\u00A0',  // 0xF8
};
// clang-format on

constexpr Cell Utf8(char32_t c) {
  Cell glyph{};
  auto put = [&glyph](char32_t byte) {
    glyph.text[glyph.size++] = static_cast<char>(byte);
  };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return glyph;
}

static constexpr Cells kHomeGlyphs = MakeCells([](int b) {
  if (b < 0x20)
    return Utf8(kControlGlyphs[b]);
  if (b < 0x7F)
    return Utf8(static_cast<char32_t>(b));
  if (b == 0x7F)
    return Utf8(kDeleteGlyph);
  return Utf8(kCodePage850[b - 0x80]);
});

template <const Cells &glyphs> constexpr Cell CharCell(int b) {
  const Cell &glyph = glyphs[static_cast<size_t>(b)];
  return Bracketed(glyph.text, glyph.size);
}
static constexpr Cells kRawCharCells = MakeCells(CharCell<kRawGlyphs>);
static constexpr Cells kHomeCharCells = MakeCells(CharCell<kHomeGlyphs>);

static char *PutCell(char *o, const Cell &cell) {
  memcpy(o, cell.text, sizeof cell.text);
  return o + cell.size;
}

// Every formatter is given the character cells of the terminal; only the
// ASCII section's uses them.
static char *FormatHex(char *o, const unsigned char *d, const Cells &) {
  return PutCell(o, kHexCells[d[0]]);
}
static char *FormatUnsigned(char *o, const unsigned char *d, const Cells &) {
  return PutCell(o, kUnsignedCells[d[0]]);
}
static char *FormatSigned(char *o, const unsigned char *d, const Cells &) {
  return PutCell(o, kSignedCells[d[0]]);
}
static char *FormatChar(char *o, const unsigned char *d, const Cells &chars) {
  return PutCell(o, chars[d[0]]);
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

static char *FormatShort(char *o, const unsigned char *d, const Cells &) {
  return PutNumber(o, FromLittleEndian<int16_t>(d));
}
static char *FormatInt(char *o, const unsigned char *d, const Cells &) {
  return PutNumber(o, FromLittleEndian<int32_t>(d));
}

// Fixed notation with six decimals is "%lf" for every finite value; the
// texts of infinities and NaNs are left to the platform's printf.
static char *FormatFloat(char *o, const unsigned char *d, const Cells &) {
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
  char *(*format)(char *out, const unsigned char *item, const Cells &chars);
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

// How a run went: the errno of the call that failed on the sample file, and
// that of the call that failed on standard output (0: nothing failed there).
struct Outcome {
  int fileErr = 0;
  int outputErr = 0;
};

// Shows every whole item of the file from where the stream stands, reading
// it in blocks. The items are cut from offset 0; a rest shorter than one
// item is not shown. A read error ends the section, which is closed all the
// same; a failed write to standard output ends it there.
static Outcome DumpSection(FILE *fpo, const Section &section,
                           const Cells &chars) {
  static unsigned char block[1 << 16];
  static char out[1 << 16];
  char *o = out;
  r = 0;
  if (int err = WriteText(section.label))
    return {.outputErr = err};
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
          return {.outputErr = err};
        o = out;
      }
      o = Invio(o, section.perLine);
      o = section.format(o, item, chars);
    }
    memmove(block, item, have);
  }
  if (int err = Write(out, static_cast<size_t>(o - out)))
    return {.outputErr = err};
  if (int err = WriteText(kSectionEnd))
    return {.outputErr = err};
  return {.fileErr = readErr};
}

// The header, then every section shown for the selection, each reading the
// file again from its first byte; the ASCII section writes the characters
// of chars. A file that cannot be read, or rewound as a pipe cannot, ends
// the dump.
static Outcome DumpFile(const char *Nf, const Cells &chars) {
  // Made in a buffer and written by Write, as every text of the program, so
  // that each write is judged by fwrite's count and the error indicator
  // (see OutputResult); printf's count does not tell of a failure everywhere.
  char header[kHeaderSize];
  int size = snprintf(header, sizeof header, "%s%s%s\n%s", kHeaderRule,
                      kFileLine, Nf, kHeaderRule);
  // (every path of kFiles fits; a longer one would be cut, never overrun)
  if (size < 0 || static_cast<size_t>(size) >= sizeof header)
    return {.outputErr = ENAMETOOLONG};
  if (int err = Write(header, static_cast<size_t>(size)))
    return {.outputErr = err};

  FILE *fpo = fopen(HostPath(Nf), "rb");
  if (!fpo)
    return {.fileErr = FailedErrno()};
  Outcome outcome;
  bool first = true;
  for (const Section &section : kSections) {
    if (!section.shown())
      continue;
    // A stream that has just been opened stands at the first byte already.
    if (!first && fseek(fpo, 0, SEEK_SET) != 0) {
      outcome.fileErr = FailedErrno();
      break;
    }
    first = false;
    outcome = DumpSection(fpo, section, chars);
    if (outcome.fileErr || outcome.outputErr)
      break;
  }
  fclose(fpo);
  return outcome;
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

// Writes the table of the glyphs a line at a time; returns 0, or the errno
// of the write that failed, where the table stops.
static int AsciiTable(const Cells &glyphs) {
  if (int err = WriteText("-----------------------------------\n"
                          "|    T A B E L L A    A S C I I   |\n"))
    return err;
  if (int err = ColumnHeader())
    return err;
  for (int row = 2; row <= 15; ++row) {
    char line[4 + 16 * (1 + sizeof glyphs[0].text) + 1];
    size_t n = static_cast<size_t>(snprintf(line, sizeof line, " %X|", row));
    for (int i = 0; i < 16; ++i) {
      const Cell &glyph = glyphs[static_cast<size_t>(row * 16 + i)];
      line[n++] = ' ';
      memcpy(line + n, glyph.text, glyph.size);
      n += glyph.size;
    }
    line[n++] = '\n';
    if (int err = Write(line, n))
      return err;
  }
  return ColumnHeader();
}

#ifndef _WIN32
// Whether a character set's name, as nl_langinfo or a locale's name after
// its dot gives it, is UTF-8: "UTF-8", "utf8", "UTF8" and the like.
static bool NamesUtf8(const char *charset) {
  const char *want = "utf8";
  for (const char *c = charset; *c != '\0' && *c != '@'; ++c) {
    if (*c == '-' || *c == '_')
      continue;
    if (*want == '\0' || (*c | 0x20) != *want)
      return false;
    ++want;
  }
  return *want == '\0';
}
#endif

// Whether standard output is a terminal that takes UTF-8, where the ASCII
// section and the character table write the characters of the home console
// rather than the bytes themselves. Everywhere else (a file, a pipe, a
// terminal of another character set, the C locale) the bytes go out as they
// are. On POSIX the locale that the environment names decides: by the
// character set in its name ("it_IT.UTF-8", "C.utf8", also where it is not
// installed), else by that of the installed locale. Only the character type
// category is touched, and put back to "C" at once, so that neither the
// argument nor the numbers are read or written otherwise.
static bool TerminalTakesUtf8() {
#ifdef _WIN32
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) &&
         GetConsoleOutputCP() == CP_UTF8;
#else
  if (!isatty(STDOUT_FILENO))
    return false;
  const char *name = nullptr;
  for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    name = getenv(variable);
    if (name != nullptr && *name != '\0')
      break;
  }
  if (name == nullptr || *name == '\0' || strcmp(name, "C") == 0 ||
      strcmp(name, "POSIX") == 0)
    return false;
  if (const char *dot = strchr(name, '.'))
    return NamesUtf8(dot + 1);
  if (NamesUtf8(name))  // a character set alone, as macOS may set LC_CTYPE
    return true;
  if (setlocale(LC_CTYPE, "") == nullptr)
    return false;
  const bool utf8 = NamesUtf8(nl_langinfo(CODESET));
  setlocale(LC_CTYPE, "C");
  return utf8;
#endif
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
  const Language language = MessageLanguage();
  if (int err = KeepStandardDescriptors()) {
    Complain(language, "/dev/null", err);
    return 1;
  }
  // --help, -h and /? select nothing, as any word does, and so get the
  // usage text; --version is the one word with a meaning of its own.
  const char *arg = argc > 1 ? argv[1] : "";
  s = Selection(arg);

  // Only the dump and the table write characters of their own.
  const char *Nf = FileOf(s);
  Outcome outcome;
  if (strcmp(arg, "--version") == 0)
    outcome.outputErr = WriteText("Mostrabyte " MOSTRABYTE_VERSION "\n");
  else if (Nf)
    outcome =
        DumpFile(Nf, TerminalTakesUtf8() ? kHomeCharCells : kRawCharCells);
  else if (s == kAsciiTable)
    outcome.outputErr =
        AsciiTable(TerminalTakesUtf8() ? kHomeGlyphs : kRawGlyphs);
  else
    outcome.outputErr = WriteText(kUsage);

  // What was written goes out before any message, so that the two come in
  // order where they meet; a failure of the file is reported before one of
  // standard output, and each is reported when both happen.
  if (outcome.outputErr == 0)
    outcome.outputErr = FlushOutput();
  if (outcome.fileErr)
    Complain(language, Nf, outcome.fileErr);
  if (outcome.fileErr == ENOENT)
    AdviseOnMissing(language, Nf);
  if (outcome.outputErr)
    Complain(language, kStandardOutput, outcome.outputErr);
  return outcome.fileErr == 0 && outcome.outputErr == 0 ? 0 : 1;
}
