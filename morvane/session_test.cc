/*
 * Checks how names and cities are read and brought into the form that is searched for or stored.
 * The first tests call the normalising functions on plain strings; the later ones put bytes into a
 * fake file system and read them through Files. Reading and normalising are separate steps: a text
 * just read may have had its code page changed, but not yet its case or length.
 */
#include "morvane/session.h"

#include <gtest/gtest.h>

#include <string>

#include "common/files.h"
#include "morvane/file_plan.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::morvane {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

std::string NormalisedName(std::string name) {
  NormaliseName(name);
  return name;
}

std::string NormalisedCity(std::string city, std::string_view default_city) {
  NormaliseCity(city, default_city);
  return city;
}

TEST(NormalisedNameTest, PadsToThirtyOneAndUpperCasesOnlyAsciiLetters) {
  struct Case {
    std::string read;
    std::string searched;
  };
  // The last row has 14 characters, byte 0x81 among them, hence 17 blanks up to 31; that byte
  // stays as it is because only a-z changes case.
  const Case cases[] = {
      {"john Sample", "JOHN SAMPLE" + Blanks(20)},
      {"", Blanks(31)},
      {"abcdefghijklmnopqrstuvwxyzabcde", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDE"},
      // Not cut: a 32-character name can never equal a 31-byte name field.
      {"abcdefghijklmnopqrstuvwxyzabcdef", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"},
      {"\x81mile o'neil-2", "\x81MILE O'NEIL-2" + Blanks(17)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.searched, NormalisedName(c.read)) << c.read;
}

TEST(NormalisedCityTest, StarStandsForTheDefaultCity) {
  struct Case {
    std::string read;
    std::string stored;
  };
  // The default city keeps its two leading blanks: 12 characters as given, then 12 blanks to reach
  // 24.
  const Case cases[] = {
      {"Greenvale", "GREENVALE" + Blanks(15)},
      {"*", "  NORTH WICK" + Blanks(12)},
      // Only the exact text "*" (as a quoted field may keep blanks around it).
      {"* ", "* " + Blanks(22)},
      {"**", "**" + Blanks(22)},
      {"a city name that is far too long", "A CITY NAME THAT IS FAR TOO LONG"},
      {"", Blanks(24)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.stored, NormalisedCity(c.read, "  North wick")) << c.read;
}

TEST(NormalisedCityTest, LongDefaultCityStaysWhole) {
  EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ", NormalisedCity("*", "abcdefghijklmnopqrstuvwxyz"));
}

// morvane.prm and morvane.dat may be UTF-8, with a byte-order mark: the texts
// are read as code page 437, the user file name as it stands; a text that is
// not UTF-8 is taken as code page 437 already.
TEST(SessionReadingTest, TakesUtf8TextsAsCodePage437) {
  FakeFileSystem file_system;
  file_system.Put("morvane.prm", "\xEF\xBB\xBFUSERS\xC3\xA9\nSaint-\xC3\x89tienne\n");
  // The second entry holds a lone byte 0x81, which is not valid UTF-8, so it is kept. Both entries
  // give the same city, which shows that the encoding is judged text by text, not once for the
  // file.
  file_system.Put("morvane.dat",
                  "\xEF\xBB\xBFzo\xC3\xAB m\xC3\xBCller,Z\xC3\xBCrich\nann,Z\x81rich\n");
  Files files(file_system);
  files.OpenInput(kParameterFileName, kParameterFileNumber, LineEnds::kCrLfOrLf);
  const Parameters parameters = ReadParameters(files, kParameterFileNumber);
  // The name keeps its two UTF-8 bytes, since ReadParameters converts the default city only.
  EXPECT_EQ("USERS\xC3\xA9", parameters.user_file_name);
  EXPECT_EQ("Saint-\x90tienne", parameters.default_city);
  files.OpenInput(kSessionFileName, kSessionFileNumber, LineEnds::kCrLfOrLf);
  SessionEntry entry;
  ReadSessionEntry(files, kSessionFileNumber, entry);
  EXPECT_EQ("zo\x89 m\x81ller", entry.name);
  EXPECT_EQ("Z\x81rich", entry.city);
  EXPECT_EQ("ZO\x89 M\x81LLER" + Blanks(21), NormalisedName(entry.name));
  ReadSessionEntry(files, kSessionFileNumber, entry);
  EXPECT_EQ("Z\x81rich", entry.city);
}

TEST(SessionReadingTest, ADefaultCityWithoutACodePage437FormIsNamed) {
  FakeFileSystem file_system;
  // The literal is split because the b and e after the escape are hexadecimal digits and would be
  // read as part of it.
  file_system.Put("morvane.prm",
                  "USERS\nK\xC3\xB8"
                  "benhavn\n");  // ø
  Files files(file_system);
  files.OpenInput(kParameterFileName, kParameterFileNumber, LineEnds::kCrLfOrLf);
  try {
    ReadParameters(files, kParameterFileNumber);
    // Reached only when nothing was thrown; without it the test would then pass with no check
    // made.
    ADD_FAILURE() << "nothing raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(
        "error 5: Illegal function call (morvane.prm, line 2: '\xC3\xB8' (U+00F8) in the default "
        "city has no code page 437 form)",
        FailureText(failure));
  }
}

}  // namespace
}  // namespace bbs::morvane
