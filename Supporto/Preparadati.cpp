// Preparadati: writes the nine sample data files that Mostrabyte shows into
// the current folder. Apart from the booleans every byte is a capital
// letter, so that the viewer's character reading shows letters throughout.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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
  fprintf(stderr, "Preparadati: %s: %s\n", HostPath(what),
          Reason(language, err));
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

// The sample files are little-endian two's complement and IEEE 754 whatever
// the host; this is the one place that knows the host's own order.
static_assert(std::endian::native == std::endian::little ||
                  std::endian::native == std::endian::big,
              "a host of mixed byte order");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4 &&
                  std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
              "the reals are IEEE 754 binary32 and binary64");

// Puts the value's bytes at out in the files' order, lowest first.
template <typename T> static void ToLittleEndian(unsigned char *out, T value) {
  unsigned char bytes[sizeof value];
  memcpy(bytes, &value, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big)
    std::reverse(bytes, bytes + sizeof bytes);
  memcpy(out, bytes, sizeof bytes);
}

// One item of the kind as the files hold it: a number, or a complex number
// as its real part and then its imaginary part.
template <typename T> struct Item {
  unsigned char bytes[sizeof(T)];
  explicit Item(T value) { ToLittleEndian(bytes, value); }
};
template <typename T> struct Item<std::complex<T>> {
  unsigned char bytes[2 * sizeof(T)];
  explicit Item(std::complex<T> value) {
    ToLittleEndian(bytes, value.real());
    ToLittleEndian(bytes + sizeof(T), value.imag());
  }
};

// Writes the items one after another, each as one item of its size; returns
// 0, or the errno of the first write that failed, after which it writes no
// more.
template <typename T>
static int WriteItems(FILE *fp, std::initializer_list<T> values) {
  for (T value : values) {
    const Item<T> item(value);
    errno = 0;
    if (fwrite(item.bytes, sizeof item.bytes, 1, fp) != 1)
      return FailedErrno();
  }
  return 0;
}

// Writes the characters one at a time; returns 0, or the errno of the first
// write that failed, after which it writes no more.
static int WriteChars(FILE *fp, std::initializer_list<char> chars) {
  for (char c : chars) {
    errno = 0;
    if (fputc(c, fp) == EOF)
      return FailedErrno();
  }
  return 0;
}

// Writes the string, without its terminating zero, through "%s".
static int WriteString(FILE *fp, const char *text) {
  errno = 0;
  return fprintf(fp, "%s", text) < 0 ? FailedErrno() : 0;
}

// Creates or empties the file and has write() fill it; write() returns 0 or
// the errno of its first failed write. A file that cannot be opened is not
// written. A failure of the open, of a write or of the close (which sends
// out what the stream still holds) is reported with the errno of that call;
// returns whether the file was made.
template <typename Write>
static bool WriteSample(Language language, const char *path, const char *mode,
                        Write write) {
  errno = 0;
  FILE *fp = fopen(HostPath(path), mode);
  int err = fp ? write(fp) : FailedErrno();
  errno = 0;
  if (fp && fclose(fp) != 0 && err == 0)
    err = FailedErrno();
  if (err)
    Complain(language, path, err);
  return err == 0;
}

// The usage, in each language.
static const char *const kUsage[kLanguages] = {
    "Usage: Preparadati [--help | -h | --version]\n"
    "\n"
    "Writes into the current directory the nine sample data files\n"
    "(File_T_char.dat to File_NR_doublecomplex.dat) that Mostrabyte shows\n"
    "with the selections 1 to 9, then prints \"Files generati!\".\n"
    "\n"
    "  --help, -h  show this text\n"
    "  --version   show the version\n",

    "Sintassi: Preparadati [--help | -h | --version]\n"
    "\n"
    "Scrive nella directory corrente i nove file di dati di esempio\n"
    "(da File_T_char.dat a File_NR_doublecomplex.dat) che Mostrabyte\n"
    "mostra con le selezioni da 1 a 9, poi stampa \"Files generati!\".\n"
    "\n"
    "  --help, -h  mostra questo testo\n"
    "  --version   mostra la versione\n",
};

// --help (also -h, and /? as Windows programs take it) and --version answer
// without touching a file; any other argument is ignored.
static bool AsksForHelp(const char *arg) {
#ifdef _WIN32
  if (strcmp(arg, "/?") == 0)
    return true;
#endif
  return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0;
}

// Writes the text and sends it out, or reports the failure; returns
// whether all of it went out.
static bool Say(Language language, const char *text) {
  int err = WriteText(text);
  if (err == 0)
    err = FlushOutput();
  if (err)
    Complain(language, "standard output", err);
  return err == 0;
}

int main(int argc, char **argv) {
  const Language language = MessageLanguage();
  if (int err = KeepStandardDescriptors()) {
    Complain(language, "/dev/null", err);
    return 1;
  }
  const char *arg = argc > 1 ? argv[1] : "";
  if (AsksForHelp(arg))
    return Say(language, kUsage[language]) ? 0 : 1;
  if (strcmp(arg, "--version") == 0)
    return Say(language, "Preparadati " MOSTRABYTE_VERSION "\n") ? 0 : 1;

  // The values, by the names of the course the programs come from.
  const char ch = 'A';
  const char stringa[5] = "ABCD";
  const bool vero = true;
  const bool falso = false;
  const int16_t sx = 0x4241;                                   // AB
  const int32_t ix = 0x4F414943;                               // CIAO
  const float f = std::bit_cast<float>(uint32_t{0x4F414943});  // CIAO again
  const double lf =
      std::bit_cast<double>(uint64_t{0x4F4149444F414943});  // CIAODIAO
  const std::complex<float> f_i(f, f);
  const std::complex<double> d_i(lf, lf);
  static_assert(sizeof vero == 1 && sizeof f_i == 8 && sizeof d_i == 16);

  // Every file is tried, in this order, whatever became of the one before.
  // The two character files are opened in text mode, as the course opened
  // them; they hold no line feed, so no byte of theirs is translated.
  bool ok = true;
  ok &= WriteSample(language, ".\\File_T_char.dat", "w+", [&](FILE *fp) {
    return WriteChars(fp, {ch, ch + 1, ch + 2, ch + 3});  // ABCD
  });
  ok &= WriteSample(language, ".\\File_T_string.dat", "w+",
                    [&](FILE *fp) { return WriteString(fp, stringa); });
  ok &= WriteSample(language, ".\\File_NI_bool.dat", "wb+", [&](FILE *fp) {
    return WriteItems(fp, {vero, falso, falso, vero});
  });
  ok &= WriteSample(language, ".\\File_NI_short.dat", "wb+", [&](FILE *fp) {
    return WriteItems(fp, {sx, static_cast<int16_t>(sx + 1)});  // AB BB
  });
  ok &= WriteSample(language, ".\\File_NI_int.dat", "wb+", [&](FILE *fp) {
    return WriteItems(fp, {ix, ix + 1});  // CIAO DIAO
  });
  ok &= WriteSample(language, ".\\File_NR_float.dat", "wb+",
                    [&](FILE *fp) { return WriteItems(fp, {f}); });
  ok &= WriteSample(language, ".\\File_NR_double.dat", "wb+",
                    [&](FILE *fp) { return WriteItems(fp, {lf}); });
  ok &= WriteSample(language, ".\\File_NR_floatcomplex.dat", "wb+",
                    [&](FILE *fp) { return WriteItems(fp, {f_i}); });
  ok &= WriteSample(language, ".\\File_NR_doublecomplex.dat", "wb+",
                    [&](FILE *fp) { return WriteItems(fp, {d_i}); });

  // The message only when all nine files were made; standard output is
  // checked in any case.
  const bool said = Say(language, ok ? "Files generati!" : "");
  return ok && said ? 0 : 1;
}
