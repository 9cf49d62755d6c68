// Holds the viewer's own tables equal to catalog.json, which the suite and
// the web page read: the selections and their files (kFiles, and the lines
// of kUsage), the table's number, the dump's fixed texts, and each section's
// label, item width, items per line, the selections that show it, and the
// printf template and reading that its formatter matches. The build writes
// the catalog's data as C++ into catalog.inc (see tests/CMakeLists.txt),
// together with the names of golden/samples.list, which must be the files
// that Preparadati writes, in its order.

#define main MostrabyteMain
#include "../Supporto/Mostrabyte.cpp"
#undef main

#include <string>

struct CatalogSelection {
  int number;
  const char *file;
  const char *writtenBy;  // "Preparadati" or "user"
};
struct CatalogSection {
  const char *label;
  const char *reading;  // u8, i8, char, i16, i32, f32: little-endian
  size_t width;
  int perLine;
  const char *shownFor;  // "all", or the writer of the selections shown
  const char *pattern;
};
#include "catalog.inc"

static int failures;

static void Differ(const std::string &what, const std::string &viewer,
                   const std::string &catalog) {
  ++failures;
  fprintf(stderr, "%s: the viewer has \"%s\", the catalog \"%s\"\n",
          what.c_str(), viewer.c_str(), catalog.c_str());
}

static void Same(const std::string &what, const std::string &viewer,
                 const std::string &catalog) {
  if (viewer != catalog)
    Differ(what, viewer, catalog);
}

static void CheckSelections() {
  const size_t count = sizeof kFiles / sizeof kFiles[0];
  const size_t catalogCount =
      sizeof kCatalogSelections / sizeof kCatalogSelections[0];
  Same("the number of files", std::to_string(count),
       std::to_string(catalogCount));
  for (size_t i = 0; i < count && i < catalogCount; ++i) {
    const auto &mine = kFiles[i];
    const auto &theirs = kCatalogSelections[i];
    const std::string row = "file row " + std::to_string(i + 1);
    Same(row + ", selection", std::to_string(mine.selection),
         std::to_string(theirs.number));
    Same(row + ", path", mine.path,
         std::string(kCatalogPathPrefix) + theirs.file);
  }
  Same("the table's selection", std::to_string(kAsciiTable),
       std::to_string(kCatalogTable));
}

// The usage text's lines "N => NAME", in order, against the selections and
// then the table.
static void CheckUsage() {
  std::string lines, want;
  const char *text = kUsage;
  while (*text != '\0') {
    const char *end = strchr(text, '\n');
    std::string line(text,
                     end ? static_cast<size_t>(end - text) : strlen(text));
    if (line.find(" => ") != std::string::npos)
      lines += line + "|";
    text = end ? end + 1 : text + line.size();
  }
  for (const auto &selection : kCatalogSelections)
    want += std::to_string(selection.number) + " => " + selection.file + "|";
  want += std::to_string(kCatalogTable) + " => " + kCatalogTableName + "|";
  Same("the usage text's selections", lines, want);
}

static void CheckTexts() {
  Same("the header's rule", kHeaderRule, kCatalogHeaderRule);
  Same("the file line's start", kFileLine, kCatalogFilePrefix);
  Same("the section end", kSectionEnd, kCatalogSectionEnd);
  Same("the continuation", kContinuation, kCatalogContinuation);
}

// What printf makes of the item with the catalog's template, the item read
// as the catalog says.
static std::string Printed(const CatalogSection &section,
                           const unsigned char *d) {
  char text[kMaxItem + 1];
  const std::string reading = section.reading;
  const uint32_t bits =
      static_cast<uint32_t>(d[0]) |
      (section.width > 1 ? static_cast<uint32_t>(d[1]) << 8 : 0) |
      (section.width > 2 ? static_cast<uint32_t>(d[2]) << 16 : 0) |
      (section.width > 3 ? static_cast<uint32_t>(d[3]) << 24 : 0);
  int size = -1;
  if (reading == "u8" || reading == "char")
    size = snprintf(text, sizeof text, section.pattern,
                    static_cast<unsigned>(d[0]));
  else if (reading == "i8")
    size = snprintf(text, sizeof text, section.pattern,
                    d[0] < 128 ? d[0] : d[0] - 256);
  else if (reading == "i16")
    size = snprintf(text, sizeof text, section.pattern,
                    static_cast<short>(bits < 0x8000
                                           ? static_cast<int>(bits)
                                           : static_cast<int>(bits) - 0x10000));
  else if (reading == "i32")
    size = snprintf(text, sizeof text, section.pattern,
                    std::bit_cast<int32_t>(bits));
  else if (reading == "f32")
    size = snprintf(text, sizeof text, section.pattern,
                    static_cast<double>(std::bit_cast<float>(bits)));
  else
    return "(no such reading: " + reading + ")";
  return size < 0 ? "(printf failed)"
                  : std::string(text, static_cast<size_t>(size));
}

static std::string Hex(const unsigned char *d, size_t width) {
  std::string hex;
  for (size_t i = 0; i < width; ++i) {
    char two[4];
    snprintf(two, sizeof two, i ? " %02X" : "%02X", d[i]);
    hex += two;
  }
  return hex;
}

// Each section's items against the catalog's template and reading: every
// byte value for the byte readings; for the wider ones, patterns that tell
// the byte order, the sign and the width of each field apart.
static void CheckItems(const Section &section, const CatalogSection &theirs) {
  static const uint32_t kPatterns[] = {
      0x00000000, 0x00000001, 0x00000080, 0x000000FF, 0x00000100, 0x00007FFF,
      0x00008000, 0x0000FFFE, 0x0000FFFF, 0x4F414943, 0x80000000, 0xFFFFFFFE,
      0x3F800000, 0xC0490FDB, 0x7F7FFFFF, 0x00800000, 0x12345678, 0xDEADBEEF};
  unsigned char d[4];
  auto compare = [&] {
    char got[kMaxItem];
    const std::string mine(
        got, static_cast<size_t>(section.format(got, d, kRawCharCells) - got));
    const std::string want = Printed(theirs, d);
    if (mine != want) {
      Differ(std::string(section.label) + " item " + Hex(d, section.width),
             mine, want);
      return false;
    }
    return true;
  };
  if (section.width == 1) {
    for (int b = 0; b < 256; ++b) {
      d[0] = static_cast<unsigned char>(b);
      if (!compare())
        return;
    }
    return;
  }
  for (uint32_t bits : kPatterns) {
    for (size_t i = 0; i < 4; ++i)
      d[i] = static_cast<unsigned char>(bits >> (8 * i));
    if (!compare())
      return;
  }
}

static void CheckSections() {
  const size_t count = sizeof kSections / sizeof kSections[0];
  const size_t catalogCount =
      sizeof kCatalogSections / sizeof kCatalogSections[0];
  Same("the number of sections", std::to_string(count),
       std::to_string(catalogCount));
  for (size_t i = 0; i < count && i < catalogCount; ++i) {
    const Section &mine = kSections[i];
    const CatalogSection &theirs = kCatalogSections[i];
    const std::string row = "section " + std::to_string(i + 1);
    Same(row + ", label", mine.label, theirs.label);
    Same(row + ", width", std::to_string(mine.width),
         std::to_string(theirs.width));
    Same(row + ", items per line", std::to_string(mine.perLine),
         std::to_string(theirs.perLine));
    for (const auto &selection : kCatalogSelections) {
      s = selection.number;
      const bool shown = strcmp(theirs.shownFor, "all") == 0 ||
                         strcmp(theirs.shownFor, selection.writtenBy) == 0;
      Same(row + ", shown for " + std::to_string(selection.number),
           mine.shown() ? "shown" : "not shown", shown ? "shown" : "not shown");
    }
    if (mine.width == theirs.width)
      CheckItems(mine, theirs);
  }
  s = 0;
}

// golden/samples.list holds the files that Preparadati writes, in its order.
static void CheckSampleList() {
  std::string listed, written;
  for (const char *name : kSampleListNames)
    listed += std::string(name) + " ";
  for (const auto &selection : kCatalogSelections) {
    if (strcmp(selection.writtenBy, "Preparadati") == 0)
      written += std::string(selection.file) + " ";
  }
  if (listed != written)
    Differ("the files of golden/samples.list (the viewer's column: the list)",
           listed, written);
}

int main() {
  CheckSelections();
  CheckUsage();
  CheckTexts();
  CheckSections();
  CheckSampleList();
  if (failures == 0)
    printf("the viewer's tables agree with the catalog\n");
  return failures == 0 ? 0 : 1;
}
