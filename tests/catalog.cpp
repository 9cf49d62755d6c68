// Holds the viewer's own tables equal to catalog.json, which the suite and
// the web page read: the selections and their files (kFiles, and the lines
// of kUsage), the table's number, the dump's fixed texts, the home console's
// character for each byte (kHomeGlyphs), the table's layout, and each section's
// label, item width, items per line, the selections that show it, and the
// printf template and reading that its formatter matches. The build writes
// the catalog's data as C++ into catalog.inc (see tests/CMakeLists.txt),
// together with the names of golden/samples.list, which must be the files
// that Preparadati writes, in its order.

#define main MostrabyteMain
#include "../Supporto/Mostrabyte.cpp"
#undef main

#include <cstdarg>

struct CatalogSelection {
  int number;
  const char *file;
  const char *writtenBy;  // "Preparadati" or "user"
  long size;              // of Preparadati's file; 0 for the user's own
};
struct SampleListFile {
  const char *name;
  long size;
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

// A line of text built up with printf's templates: a test's own buffer (no
// std::string, whose inlined copies some g++ 12 targets warn about).
struct Text {
  char s[4096] = "";
  Text &Add(const char *format, ...) __attribute__((format(printf, 2, 3)));
};
Text &Text::Add(const char *format, ...) {
  const size_t used = strlen(s);
  va_list args;
  va_start(args, format);
  vsnprintf(s + used, sizeof s - used, format, args);
  va_end(args);
  return *this;
}

static void Same(const char *what, const char *viewer, const char *catalog) {
  if (strcmp(viewer, catalog) == 0)
    return;
  ++failures;
  fprintf(stderr, "%s: the viewer has \"%s\", the catalog \"%s\"\n", what,
          viewer, catalog);
}

static void SameNumber(const char *what, long viewer, long catalog) {
  Same(what, Text().Add("%ld", viewer).s, Text().Add("%ld", catalog).s);
}

static void CheckSelections() {
  const size_t count = sizeof kFiles / sizeof kFiles[0];
  const size_t catalogCount =
      sizeof kCatalogSelections / sizeof kCatalogSelections[0];
  SameNumber("the number of files", static_cast<long>(count),
             static_cast<long>(catalogCount));
  for (size_t i = 0; i < count && i < catalogCount; ++i) {
    const auto &mine = kFiles[i];
    const auto &theirs = kCatalogSelections[i];
    SameNumber(Text().Add("file row %d, selection", static_cast<int>(i + 1)).s,
               mine.selection, theirs.number);
    Same(Text().Add("file row %d, path", static_cast<int>(i + 1)).s, mine.path,
         Text().Add("%s%s", kCatalogPathPrefix, theirs.file).s);
  }
  SameNumber("the table's selection", kAsciiTable, kCatalogTable);
}

// The usage text's lines "N => NAME", in order, against the selections and
// then the table.
static void CheckUsage() {
  Text lines, want;
  for (const char *line = kUsage; *line != '\0';) {
    const char *end = strchr(line, '\n');
    const size_t size = end ? static_cast<size_t>(end - line) : strlen(line);
    const int width = static_cast<int>(size);
    if (strstr(Text().Add("%.*s", width, line).s, " => "))
      lines.Add("%.*s|", width, line);
    line += size + (end ? 1 : 0);
  }
  for (const auto &selection : kCatalogSelections)
    want.Add("%d => %s|", selection.number, selection.file);
  want.Add("%d => %s|", kCatalogTable, kCatalogTableName);
  Same("the usage text's selections", lines.s, want.s);
}

static void CheckTexts() {
  Same("the header's rule", kHeaderRule, kCatalogHeaderRule);
  Same("the file line's start", kFileLine, kCatalogFilePrefix);
  Same("the section end", kSectionEnd, kCatalogSectionEnd);
  Same("the continuation", kContinuation, kCatalogContinuation);
}

// What printf makes of the item with the catalog's template, the item read
// as the catalog says.
static Text Printed(const CatalogSection &section, const unsigned char *d) {
  Text text;
  const char *reading = section.reading;
  uint32_t bits = 0;
  for (size_t i = 0; i < section.width; ++i)
    bits |= static_cast<uint32_t>(d[i]) << (8 * i);
  if (strcmp(reading, "u8") == 0 || strcmp(reading, "char") == 0)
    snprintf(text.s, sizeof text.s, section.pattern,
             static_cast<unsigned>(d[0]));
  else if (strcmp(reading, "i8") == 0)
    snprintf(text.s, sizeof text.s, section.pattern,
             d[0] < 128 ? d[0] : d[0] - 256);
  else if (strcmp(reading, "i16") == 0)
    snprintf(text.s, sizeof text.s, section.pattern,
             static_cast<short>(bits < 0x8000
                                    ? static_cast<int>(bits)
                                    : static_cast<int>(bits) - 0x10000));
  else if (strcmp(reading, "i32") == 0)
    snprintf(text.s, sizeof text.s, section.pattern,
             std::bit_cast<int32_t>(bits));
  else if (strcmp(reading, "f32") == 0)
    snprintf(text.s, sizeof text.s, section.pattern,
             static_cast<double>(std::bit_cast<float>(bits)));
  else
    text.Add("(no such reading: %s)", reading);
  return text;
}

// Each section's items against the catalog's template and reading: every
// byte value for the byte readings; for the wider ones, patterns that tell
// the byte order, the sign and the width of each field apart. The ASCII
// section's bytes are compared as they are written, the zero byte among
// them, byte for byte.
static void CheckItems(const Section &section, const CatalogSection &theirs) {
  static const uint32_t kPatterns[] = {
      0x00000000, 0x00000001, 0x00000080, 0x000000FF, 0x00000100, 0x00007FFF,
      0x00008000, 0x0000FFFE, 0x0000FFFF, 0x4F414943, 0x80000000, 0xFFFFFFFE,
      0x3F800000, 0xC0490FDB, 0x7F7FFFFF, 0x00800000, 0x12345678, 0xDEADBEEF};
  const size_t count =
      section.width == 1 ? 256 : sizeof kPatterns / sizeof kPatterns[0];
  for (size_t n = 0; n < count; ++n) {
    const uint32_t bits =
        section.width == 1 ? static_cast<uint32_t>(n) : kPatterns[n];
    unsigned char d[4];
    for (size_t i = 0; i < 4; ++i)
      d[i] = static_cast<unsigned char>(bits >> (8 * i));
    char got[kMaxItem + 1];
    const size_t size =
        static_cast<size_t>(section.format(got, d, kRawCharCells) - got);
    const Text want = Printed(theirs, d);
    const size_t wantSize = d[0] == 0 && strcmp(theirs.reading, "char") == 0
                                ? size  // "%c" of 0: the zero byte itself
                                : strlen(want.s);
    if (size == wantSize && memcmp(got, want.s, size) == 0)
      continue;
    got[size] = '\0';
    Same(Text().Add("%s item %08X", section.label, bits).s, got, want.s);
    return;
  }
}

static void CheckSections() {
  const size_t count = sizeof kSections / sizeof kSections[0];
  const size_t catalogCount =
      sizeof kCatalogSections / sizeof kCatalogSections[0];
  SameNumber("the number of sections", static_cast<long>(count),
             static_cast<long>(catalogCount));
  for (size_t i = 0; i < count && i < catalogCount; ++i) {
    const Section &mine = kSections[i];
    const CatalogSection &theirs = kCatalogSections[i];
    Same(Text().Add("section %d, label", static_cast<int>(i + 1)).s, mine.label,
         theirs.label);
    SameNumber(Text().Add("section %d, width", static_cast<int>(i + 1)).s,
               static_cast<long>(mine.width), static_cast<long>(theirs.width));
    SameNumber(
        Text().Add("section %d, items per line", static_cast<int>(i + 1)).s,
        mine.perLine, theirs.perLine);
    for (const auto &selection : kCatalogSelections) {
      s = selection.number;
      const bool shown = strcmp(theirs.shownFor, "all") == 0 ||
                         strcmp(theirs.shownFor, selection.writtenBy) == 0;
      Same(Text()
               .Add("section %d, shown for %d", static_cast<int>(i + 1),
                    selection.number)
               .s,
           mine.shown() ? "shown" : "not shown", shown ? "shown" : "not shown");
    }
    if (mine.width == theirs.width)
      CheckItems(mine, theirs);
  }
  s = 0;
}

// The characters of the home console, which the viewer writes for each byte
// on a terminal that takes UTF-8 and the page explains.
static void CheckHomeGlyphs() {
  for (int b = 0; b < 256; ++b) {
    const Cell &glyph = kHomeGlyphs[static_cast<size_t>(b)];
    const Text mine =
        Text().Add("%.*s", static_cast<int>(glyph.size), glyph.text);
    Same(Text().Add("the character of byte %02X", b).s, mine.s,
         kCatalogHomeGlyphs[b]);
  }
}

// golden/samples.list holds the files that Preparadati writes, in its order,
// each of the catalog's size.
static void CheckSampleList() {
  Text listed, written;
  for (const auto &file : kSampleList)
    listed.Add("%s (%ld) ", file.name, file.size);
  for (const auto &selection : kCatalogSelections) {
    if (strcmp(selection.writtenBy, "Preparadati") == 0)
      written.Add("%s (%ld) ", selection.file, selection.size);
  }
  Same(
      "the files of golden/samples.list and their sizes (the viewer's column: "
      "the list)",
      listed.s, written.s);
}

// The table as the viewer writes it (its raw bytes, one a cell), against
// the catalog's layout: each row's cells where the catalog puts them, from
// its first code on, and no row past the last. Standard output goes to a
// file here, so this check comes last and the verdict goes to standard
// error.
static void CheckTableLayout() {
  const char *path = "catalog-table.out";
  if (!freopen(path, "w+b", stdout)) {
    ++failures;
    fprintf(stderr, "%s: cannot write it\n", path);
    return;
  }
  if (AsciiTable(kRawGlyphs) != 0 || fflush(stdout) != 0) {
    ++failures;
    fprintf(stderr, "the table could not be written to %s\n", path);
    return;
  }
  rewind(stdout);
  static char lines[64][256];
  int count = 0;
  while (count < 64 && fgets(lines[count], sizeof lines[0], stdout))
    ++count;
  for (int row = 0; row <= kCatalogTable_rows; ++row) {
    const int at = kCatalogTable_firstLine + row;
    const int first = kCatalogTable_firstCode + row * kCatalogTable_columns;
    const Text label = Text().Add(" %X|", first / kCatalogTable_columns);
    const bool isRow =
        at < count && strncmp(lines[at], label.s, strlen(label.s)) == 0;
    if (row == kCatalogTable_rows) {
      Same(Text().Add("the line after the table's last row (%d)", at).s,
           isRow ? "a row" : "no row", "no row");
      break;
    }
    Same(Text().Add("the table's line %d", at).s, isRow ? label.s : "no row",
         label.s);
    for (int column = 0; isRow && column < kCatalogTable_columns; ++column) {
      const size_t place = static_cast<size_t>(
          kCatalogTable_firstColumn + column * kCatalogTable_cellWidth);
      const int code = first + column;
      SameNumber(Text().Add("the table's cell %02X", code).s,
                 static_cast<unsigned char>(lines[at][place]), code);
    }
  }
}

int main() {
  CheckSelections();
  CheckUsage();
  CheckTexts();
  CheckSections();
  CheckHomeGlyphs();
  CheckSampleList();
  CheckTableLayout();
  if (failures == 0)
    fprintf(stderr, "the viewer's tables agree with the catalog\n");
  return failures == 0 ? 0 : 1;
}
