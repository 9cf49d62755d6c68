// Writes values as a C program writes them, for the page's writer to be
// held to: each line of standard input is a C type, a tab and a value's
// text; each line of output is the bytes that memcpy puts in a file for it
// (hexadecimal, lowest address first), as strtol, strtof and strtod read
// the text, or "range" for an integer outside its type, or "malformed"
// where the whole text is not one number.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

template <typename T> static void PrintBytes(T value) {
  unsigned char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  for (size_t i = 0; i < sizeof value; i++)
    std::printf(i ? " %02X" : "%02X", bytes[i]);
  std::printf("\n");
}

// An integer of the range min ... max, as strtoll reads it (base 0: C's
// decimal, 0x hex and 0 octal).
template <typename T>
static void Integer(const char *text, long long min, long long max) {
  char *end = nullptr;
  errno = 0;
  long long value = std::strtoll(text, &end, 0);
  if (end == text || *end != '\0')
    std::printf("malformed\n");
  else if (errno == ERANGE || value < min || value > max)
    std::printf("range\n");
  else
    PrintBytes(static_cast<T>(value));
}

template <typename T>
static void Real(const char *text, T (*parse)(const char *, char **)) {
  char *end = nullptr;
  T value = parse(text, &end);
  if (end == text || *end != '\0')
    std::printf("malformed\n");
  else
    PrintBytes(value);
}

int main() {
  static char line[1 << 16];
  while (std::fgets(line, sizeof line, stdin)) {
    line[std::strcspn(line, "\n")] = '\0';
    char *tab = std::strchr(line, '\t');
    if (!tab) {
      std::fprintf(stderr, "writer-check: a line without a tab: %s\n", line);
      return 2;
    }
    *tab = '\0';
    const std::string type = line;
    const char *text = tab + 1;
    if (type == "char" || type == "signed char")
      Integer<signed char>(text, SCHAR_MIN, SCHAR_MAX);
    else if (type == "unsigned char")
      Integer<unsigned char>(text, 0, UCHAR_MAX);
    else if (type == "short")
      Integer<short>(text, SHRT_MIN, SHRT_MAX);
    else if (type == "unsigned short")
      Integer<unsigned short>(text, 0, USHRT_MAX);
    else if (type == "int")
      Integer<int>(text, INT_MIN, INT_MAX);
    else if (type == "unsigned int")
      Integer<unsigned int>(text, 0, UINT_MAX);
    else if (type == "float")
      Real<float>(text, std::strtof);
    else if (type == "double")
      Real<double>(text, std::strtod);
    else {
      std::fprintf(stderr, "writer-check: no type %s\n", type.c_str());
      return 2;
    }
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
