// Checks the viewer's item formatters against snprintf with the printf
// template of each section, as this file writes it down: every byte value in
// the four byte readings, every 16-bit value, and a large sample of 32-bit
// patterns read as integers and as single reals (NaNs of either sign, both
// infinities, subnormals, both zeros, the largest finite values and exact
// ties of the sixth decimal among them). The items are given to the
// formatters as a sample file holds them: little-endian.

#define main MostrabyteMain
#include "../Supporto/Mostrabyte.cpp"
#undef main

static long checked, failures;

// The sections' templates, written down here and not taken from the viewer,
// so that a wrong template there is not checked against itself.
static const struct {
  const char *label;
  const char *pattern;
} kTemplates[] = {
    {"- HEX dump     :", "[%02X] "}, {"- DECIMALE dump:", "[%3d] "},
    {"- SIGN.DEC dump:", "[%3d] "},  {"- ASCII dump   :", "[%c] "},
    {"- SHORT dump   :", "[%hd] "},  {"- INT dump     :", "[%d] "},
    {"- FLOAT dump   :", "[%lf] "},
};

static const char *TemplateOf(const char *label) {
  for (const auto &t : kTemplates) {
    if (strcmp(t.label, label) == 0)
      return t.pattern;
  }
  fprintf(stderr, "no template for %s\n", label);
  exit(2);
}

static const Section &SectionNamed(const char *label) {
  for (const Section &section : kSections) {
    if (strcmp(section.label, label) == 0)
      return section;
  }
  fprintf(stderr, "no section %s\n", label);
  exit(2);
}

// The bytes of a value as a sample file holds them, lowest first.
static void LittleEndian(unsigned char *item, uint32_t bits, int width) {
  for (int i = 0; i < width; ++i)
    item[i] = static_cast<unsigned char>(bits >> (8 * i));
}

static void Show(const char *what, const char *text, size_t size) {
  fprintf(stderr, "  %s \"", what);
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
  }
  fprintf(stderr, "\"\n");
}

// want/size: what snprintf made of the item with the section's template.
static void Compare(const Section &section, const unsigned char *item,
                    const char *want, int size) {
  char got[kMaxItem];
  size_t gotSize =
      static_cast<size_t>(section.format(got, item, kRawCharCells) - got);
  ++checked;
  if (size >= 0 && gotSize == static_cast<size_t>(size) &&
      memcmp(got, want, gotSize) == 0)
    return;
  if (++failures > 20)
    return;
  fprintf(stderr, "%s item", section.label);
  for (size_t i = 0; i < section.width; ++i)
    fprintf(stderr, " %02X", item[i]);
  fprintf(stderr, ":\n");
  Show("printf", want, size < 0 ? 0 : static_cast<size_t>(size));
  Show("format", got, gotSize);
}

static void CheckBytes() {
  const Section &hex = SectionNamed("- HEX dump     :");
  const Section &dec = SectionNamed("- DECIMALE dump:");
  const Section &sdec = SectionNamed("- SIGN.DEC dump:");
  const Section &chr = SectionNamed("- ASCII dump   :");
  const char *hexPattern = TemplateOf(hex.label);
  const char *decPattern = TemplateOf(dec.label);
  const char *sdecPattern = TemplateOf(sdec.label);
  const char *chrPattern = TemplateOf(chr.label);
  char want[kMaxItem + 1];
  for (int b = 0; b < 256; ++b) {
    unsigned char d = static_cast<unsigned char>(b);
    int sd = b < 128 ? b : b - 256;
    Compare(hex, &d, want,
            snprintf(want, sizeof want, hexPattern, static_cast<unsigned>(b)));
    Compare(dec, &d, want, snprintf(want, sizeof want, decPattern, b));
    Compare(sdec, &d, want, snprintf(want, sizeof want, sdecPattern, sd));
    Compare(chr, &d, want, snprintf(want, sizeof want, chrPattern, b));
  }
}

static void CheckShorts() {
  const Section &section = SectionNamed("- SHORT dump   :");
  const char *pattern = TemplateOf(section.label);
  char want[kMaxItem + 1];
  for (uint32_t v = 0; v < 0x10000; ++v) {
    // Two's complement: the patterns from 0x8000 up are the negative values.
    short sx = static_cast<short>(v < 0x8000 ? static_cast<int>(v)
                                             : static_cast<int>(v) - 0x10000);
    unsigned char item[2];
    LittleEndian(item, v, 2);
    Compare(section, item, want, snprintf(want, sizeof want, pattern, sx));
  }
}

static void Check32(uint32_t bits) {
  static const Section &ints = SectionNamed("- INT dump     :");
  static const Section &reals = SectionNamed("- FLOAT dump   :");
  static const char *intPattern = TemplateOf(ints.label);
  static const char *realPattern = TemplateOf(reals.label);
  unsigned char item[4];
  LittleEndian(item, bits, 4);
  int32_t x = std::bit_cast<int32_t>(bits);
  float f = std::bit_cast<float>(bits);
  char want[kMaxItem + 1];
  Compare(ints, item, want, snprintf(want, sizeof want, intPattern, x));
  Compare(reals, item, want,
          snprintf(want, sizeof want, realPattern, static_cast<double>(f)));
}

static void CheckFloat(float f) { Check32(std::bit_cast<uint32_t>(f)); }

static void Check32BitSample() {
  static const uint32_t kSpecial[] = {
      0x00000000, 0x80000000,                          // zeros
      0x7F800000, 0xFF800000,                          // infinities
      0x7FC00000, 0xFFC00000, 0x7F800001, 0xFF800001,  // quiet, signalling NaNs
      0x7FFFFFFF, 0xFFFFFFFF, 0x7FA5A5A5, 0xFFA5A5A5,  // NaNs with payloads
      0x00000001, 0x80000001, 0x007FFFFF, 0x807FFFFF,  // subnormals
      0x00800000, 0x80800000,                          // smallest normals
      0x7F7FFFFF, 0xFF7FFFFF, 0x7F7FFFFE, 0xFF7FFFFE,  // largest finite
      0x4F414943, 0x4F414944, 0x44434241, 0x3F800000,  // sample files; 1.0
      0x7FFFFFFE, 0x80000002, 0x3F7FFFFF, 0xBF800000,
  };
  for (uint32_t bits : kSpecial)
    Check32(bits);

  // Every sign and exponent, with mantissas at both ends and in between.
  uint32_t seed = 0x2545F491;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  };
  static const uint32_t kMantissa[] = {
      0, 1, 2, 3, 0x400000, 0x3FFFFF, 0x7FFFFE, 0x7FFFFF, 0x555555, 0x2AAAAA};
  for (uint32_t top = 0; top < 512; ++top) {
    for (uint32_t mantissa : kMantissa)
      Check32(top << 23 | mantissa);
    for (int k = 0; k < 16; ++k)
      Check32(top << 23 | (next() & 0x7FFFFF));
  }

  // Values that end on a 5 in the seventh decimal: the rounding of ties.
  for (int shift = 1; shift <= 24; ++shift) {
    for (int j = 0; j < 4096; ++j)
      CheckFloat(std::ldexp(static_cast<float>(j), -shift));
  }

  // Integers round the powers of ten.
  for (int64_t p = 1; p <= 1000000000; p *= 10) {
    for (int64_t d = -2; d <= 2; ++d) {
      Check32(static_cast<uint32_t>(p + d));
      Check32(static_cast<uint32_t>(-p + d));
    }
  }

  for (int k = 0; k < 1000000; ++k)
    Check32(next());
}

int main() {
  CheckBytes();
  CheckShorts();
  Check32BitSample();
  printf("%ld items, %ld differ from printf\n", checked, failures);
  return failures == 0 ? 0 : 1;
}
