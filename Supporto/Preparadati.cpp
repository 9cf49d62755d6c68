// Preparadati: writes the nine sample data files that Mostrabyte shows into
// the current folder. Apart from the booleans every byte is a capital
// letter, so that the viewer's character reading shows letters throughout.

#include <cerrno>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The path strings name files in the current folder as Windows writes it;
// where the backslash is no separator, ".\" stands for the current folder.
static const char *HostPath(const char *path) {
#ifdef _WIN32
  return path;
#else
  return strncmp(path, ".\\", 2) == 0 ? path + 2 : path;
#endif
}

static bool Complain(const char *what, int err) {
  fflush(stdout);
  fprintf(stderr, "Preparadati: %s: %s\n", what, strerror(err));
  return false;
}

// Creates or empties the file, has write() fill it and closes it. A file
// that cannot be opened is not written; a failed write or close is
// reported once the stream is gone.
template <typename Write>
static bool WriteSample(const char *path, const char *mode, Write write) {
  FILE *fp = fopen(HostPath(path), mode);
  if (!fp)
    return Complain(path, errno);
  write(fp);
  int err = ferror(fp) ? errno : 0;
  if (fclose(fp) != 0 && !err)
    err = errno;
  return err ? Complain(path, err) : true;
}

int main() {
  char ch = 'A';
  char stringa[5] = "ABCD";
  bool vero = true;
  bool falso = false;
  int16_t sx = 0x4241;      // AB
  int32_t ix = 0x4F414943;  // CIAO
  float f;                  // CIAO again, as a bit pattern
  memcpy(&f, &ix, sizeof f);
  double lf;  // CIAODIAO
  memcpy(&lf, "CIAODIAO", sizeof lf);
  std::complex<float> f_i(f, f);
  std::complex<double> d_i(lf, lf);

  static_assert(sizeof vero == 1 && sizeof f_i == 8 && sizeof d_i == 16);

  bool ok = true;
  ok &= WriteSample(".\\File_T_char.dat", "w+", [&](FILE *fp) {
    for (int k = 0; k < 4; ++k) {
      if (k > 0)
        ++ch;
      fputc(ch, fp);
    }
  });
  ok &= WriteSample(".\\File_T_string.dat", "w+",
                    [&](FILE *fp) { fprintf(fp, "%s", stringa); });
  ok &= WriteSample(".\\File_NI_bool.dat", "wb+", [&](FILE *fp) {
    fwrite(&vero, sizeof vero, 1, fp);
    fwrite(&falso, sizeof falso, 1, fp);
    fwrite(&falso, sizeof falso, 1, fp);
    fwrite(&vero, sizeof vero, 1, fp);
  });
  ok &= WriteSample(".\\File_NI_short.dat", "wb+", [&](FILE *fp) {
    fwrite(&sx, sizeof sx, 1, fp);
    ++sx;
    fwrite(&sx, sizeof sx, 1, fp);
  });
  ok &= WriteSample(".\\File_NI_int.dat", "wb+", [&](FILE *fp) {
    fwrite(&ix, sizeof ix, 1, fp);
    ++ix;
    fwrite(&ix, sizeof ix, 1, fp);
  });
  ok &= WriteSample(".\\File_NR_float.dat", "wb+",
                    [&](FILE *fp) { fwrite(&f, sizeof f, 1, fp); });
  ok &= WriteSample(".\\File_NR_double.dat", "wb+",
                    [&](FILE *fp) { fwrite(&lf, sizeof lf, 1, fp); });
  ok &= WriteSample(".\\File_NR_floatcomplex.dat", "wb+",
                    [&](FILE *fp) { fwrite(&f_i, sizeof f_i, 1, fp); });
  ok &= WriteSample(".\\File_NR_doublecomplex.dat", "wb+",
                    [&](FILE *fp) { fwrite(&d_i, sizeof d_i, 1, fp); });

  if (ok)
    fputs("Files generati!", stdout);
  if (fflush(stdout) != 0 || ferror(stdout))
    ok = Complain("standard output", errno);
  return ok ? 0 : 1;
}
