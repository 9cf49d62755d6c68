// Preparadati: writes the nine sample data files that Mostrabyte shows into
// the current folder. Apart from the booleans every byte is a capital
// letter, so that the viewer's character reading shows letters throughout.

#include <algorithm>
#include <bit>
#include <cerrno>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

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

// A message names a sample file as the user types it on this system.
static void Complain(const char *what, int err) {
  fprintf(stderr, "Preparadati: %s: %s\n", HostPath(what), strerror(err));
}

// The errno of a call that has just failed; a library that failed without
// saying why still gets a reason, never 0, which would read as success.
static int FailedErrno() { return errno != 0 ? errno : EIO; }

// A standard descriptor that was closed at start is opened read-only on
// /dev/null, so that no sample file can take its number; writes to it still
// fail as they would have on the closed descriptor. Returns 0, or the errno
// of the open that failed.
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

// Writes one item of the kind: a number, or a complex number as its real
// part and then its imaginary part. Returns 0, or the errno of the write.
template <typename T> static int WriteItem(FILE *fp, T value) {
  unsigned char item[sizeof value];
  ToLittleEndian(item, value);
  return fwrite(item, sizeof item, 1, fp) == 1 ? 0 : FailedErrno();
}
template <typename T> static int WriteItem(FILE *fp, std::complex<T> value) {
  unsigned char item[2 * sizeof(T)];
  ToLittleEndian(item, value.real());
  ToLittleEndian(item + sizeof(T), value.imag());
  return fwrite(item, sizeof item, 1, fp) == 1 ? 0 : FailedErrno();
}

// Creates or empties the file and has write() fill it; write() returns 0 or
// the errno of its first failed write, after which it writes no more. A
// file that cannot be opened is not written. A failure of the open, of a
// write or of the close (which sends out what the stream still holds) is
// reported with the errno of that call; returns whether the file was made.
template <typename Write>
static bool WriteSample(const char *path, const char *mode, Write write) {
  FILE *fp = fopen(HostPath(path), mode);
  int err = fp ? write(fp) : FailedErrno();
  if (fp && fclose(fp) != 0 && err == 0)
    err = FailedErrno();
  if (err)
    Complain(path, err);
  return err == 0;
}

// Sends out what standard output holds; returns 0, or the errno of the
// failure (EIO when only the stream's error indicator tells of one).
static int FlushOutput() {
  if (fflush(stdout) != 0)
    return FailedErrno();
  return ferror(stdout) ? EIO : 0;
}

static const char kUsage[] =
    "Sintassi: Preparadati\n"
    "\n"
    "Scrive nella directory corrente i nove file di dati di esempio che\n"
    "Mostrabyte mostra con le selezioni da 1 a 9, da File_T_char.dat a\n"
    "File_NR_doublecomplex.dat, e stampa \"Files generati!\".\n"
    "\n"
    "  --help     mostra questo testo\n"
    "  --version  mostra la versione\n";

// --help (also -h, and /? as Windows programs take it) and --version answer
// without touching a file; any other argument is ignored.
static bool AsksForHelp(const char *arg) {
#ifdef _WIN32
  if (strcmp(arg, "/?") == 0)
    return true;
#endif
  return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0;
}

// Writes text alone, for --help and --version; returns the exit status.
static int Answer(const char *text) {
  int err = fputs(text, stdout) == EOF ? FailedErrno() : FlushOutput();
  if (err)
    Complain("standard output", err);
  return err ? 1 : 0;
}

int main(int argc, char **argv) {
  if (int err = KeepStandardDescriptors()) {
    Complain("/dev/null", err);
    return 1;
  }
  const char *arg = argc > 1 ? argv[1] : "";
  if (AsksForHelp(arg))
    return Answer(kUsage);
  if (strcmp(arg, "--version") == 0)
    return Answer("Preparadati " MOSTRABYTE_VERSION "\n");

  char ch = 'A';
  char stringa[5] = "ABCD";
  bool vero = true;
  bool falso = false;
  int16_t sx = 0x4241;                                   // AB
  int32_t ix = 0x4F414943;                               // CIAO
  float f = std::bit_cast<float>(uint32_t{0x4F414943});  // CIAO again
  double lf = std::bit_cast<double>(uint64_t{0x4F4149444F414943});  // CIAODIAO
  std::complex<float> f_i(f, f);
  std::complex<double> d_i(lf, lf);

  static_assert(sizeof vero == 1 && sizeof f_i == 8 && sizeof d_i == 16);

  // Every file is tried, in this order, whatever became of the one before.
  bool ok = true;
  ok &= WriteSample(".\\File_T_char.dat", "w+", [&](FILE *fp) {
    for (int k = 0; k < 4; ++k) {
      if (k > 0)
        ++ch;
      if (fputc(ch, fp) == EOF)
        return FailedErrno();
    }
    return 0;
  });
  ok &= WriteSample(".\\File_T_string.dat", "w+", [&](FILE *fp) {
    return fprintf(fp, "%s", stringa) < 0 ? FailedErrno() : 0;
  });
  ok &= WriteSample(".\\File_NI_bool.dat", "wb+", [&](FILE *fp) {
    for (bool b : {vero, falso, falso, vero}) {
      if (int e = WriteItem(fp, b))
        return e;
    }
    return 0;
  });
  ok &= WriteSample(".\\File_NI_short.dat", "wb+", [&](FILE *fp) {
    if (int e = WriteItem(fp, sx))
      return e;
    ++sx;
    return WriteItem(fp, sx);
  });
  ok &= WriteSample(".\\File_NI_int.dat", "wb+", [&](FILE *fp) {
    if (int e = WriteItem(fp, ix))
      return e;
    ++ix;
    return WriteItem(fp, ix);
  });
  ok &= WriteSample(".\\File_NR_float.dat", "wb+",
                    [&](FILE *fp) { return WriteItem(fp, f); });
  ok &= WriteSample(".\\File_NR_double.dat", "wb+",
                    [&](FILE *fp) { return WriteItem(fp, lf); });
  ok &= WriteSample(".\\File_NR_floatcomplex.dat", "wb+",
                    [&](FILE *fp) { return WriteItem(fp, f_i); });
  ok &= WriteSample(".\\File_NR_doublecomplex.dat", "wb+",
                    [&](FILE *fp) { return WriteItem(fp, d_i); });

  // The message only when all nine files were made; standard output is
  // checked in any case.
  int outputErr = 0;
  if (ok && fputs("Files generati!", stdout) == EOF)
    outputErr = FailedErrno();
  if (outputErr == 0)
    outputErr = FlushOutput();
  if (outputErr)
    Complain("standard output", outputErr);
  return ok && outputErr == 0 ? 0 : 1;
}
