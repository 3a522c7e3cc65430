/*
 * Builds small user files in memory, record after record, and compares the texts CheckUserFile
 * finds in them, word for word and in order. The record number is compared too, since each
 * expected text begins with it. The last test goes another way: it gives the same name fields to
 * ReasonsMorvaneNeverMatches and to the code that reads and normalises names for morvane, and the
 * two must agree.
 */
#include "examples/userfile/user_file_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/reading_rules.h"
#include "common/user_record.h"
#include "morvane/session.h"

namespace bbs::userfile {
namespace {

// Pads to the full field, as the checker's functions take it: "ANN SMITH" gets 22 blanks to reach
// 31 bytes. A longer name would be cut; a zero byte inside is kept.
std::string NameField(std::string name) {
  name.resize(user_record::kName.width, ' ');
  return name;
}

std::vector<std::string> Texts(const std::vector<Finding>& findings) {
  std::vector<std::string> texts;
  for (const Finding& finding : findings) texts.push_back(finding.text);
  return texts;
}

std::vector<std::string> FindingsOf(const std::string& user_file) {
  return Texts(CheckUserFile(user_file));
}

TEST(UserFileCheckTest, FindsNothingInAnOrdinaryFile) {
  // The unused records, of blanks or of zero bytes, share an empty name without counting as
  // doubles, and a name may fill all 31 bytes. The literal after "\x8E" is split because a hex
  // escape takes in every hex digit that follows, here D and E.
  const std::string user_file = BuildUserRecord("CAROL ADAMS", 20, "ALDERGROVE, KS") +
                                BuildUserRecord(
                                    "\x8E"
                                    "DE \x99LM",
                                    20, "M\x81NSTER") +
                                BuildUserRecord(std::string(31, 'X'), 20, "TOWN") +
                                BuildUserRecord("", 0, "") + BuildUserRecord("", 0, "") +
                                std::string(128, '\0');
  EXPECT_EQ(std::vector<std::string>{}, FindingsOf(user_file));
  EXPECT_EQ(std::vector<std::string>{}, FindingsOf(""));
}

TEST(UserFileCheckTest, ReportsNamesTheProgramsTreatOtherwise) {
  struct Case {
    std::string name;
    std::vector<std::string> findings;
  };
  // The name reorder splits at the first blank and puts the rest in front: "JOHN  SMITH", with two
  // blanks, becomes " SMITH, JOHN", which begins with a blank. The order of findings matters to
  // the comparison: the bulletin's reason, then morvane's, then the bytes replaced.
  const Case cases[] = {
      {"heather ingram",
       {"record 1: morvane never matches name \"heather ingram\": it holds lower-case letters"}},
      {"NOMAD", {"record 1: the bulletin leaves out name \"NOMAD\": it is one word"}},
      {"JOHN  SMITH",
       {"record 1: the bulletin leaves out name \"JOHN  SMITH\": it is listed as \" SMITH, "
        "JOHN\", which begins with a blank"}},
      {"FIRST 2ND",
       {"record 1: the bulletin leaves out name \"FIRST 2ND\": it is listed as \"2ND, FIRST\", "
        "which begins with a digit"}},
      {"JOHN ,SMITH",
       {"record 1: the bulletin leaves out name \"JOHN ,SMITH\": it is listed as \",SMITH, "
        "JOHN\", which begins with a comma"}},
      {" ANN SMITH",
       {"record 1: the bulletin leaves out name \" ANN SMITH\": it begins with a blank"}},
      {"1ST USER", {"record 1: the bulletin leaves out name \"1ST USER\": it begins with a digit"}},
      {"@ANN SMITH", {"record 1: the bulletin leaves out name \"@ANN SMITH\": it begins with '@'"}},
      {"Ann Smith",
       {"record 1: morvane never matches name \"Ann Smith\": it holds lower-case letters"}},
      // A double quote reaches the work file as an apostrophe.
      {"JOHN \"JJ\"",
       {"record 1: the bulletin leaves out name \"JOHN \"JJ\"\": it is listed as \"'JJ', JOHN\", "
        "which begins with an apostrophe",
        "record 1: name \"JOHN \"JJ\"\" holds a double quote: tov lists it as an apostrophe"}},
      {"JOHN \"JJ\" SMITH",
       {"record 1: the bulletin leaves out name \"JOHN \"JJ\" SMITH\": it is listed as \"'JJ' "
        "SMITH, JOHN\", which begins with an apostrophe",
        "record 1: name \"JOHN \"JJ\" SMITH\" holds a double quote: tov lists it as an "
        "apostrophe"}},
      {"\"JJ\" SMITH",
       {"record 1: the bulletin leaves out name \"\"JJ\" SMITH\": it begins with a double quote",
        "record 1: morvane never matches name \"\"JJ\" SMITH\": no field of morvane.dat can hold "
        "it (a double quote together with a comma, a line end, or a blank, tab or double quote "
        "in front)",
        "record 1: name \"\"JJ\" SMITH\" holds a double quote: tov lists it as an apostrophe"}},
      // The load reads the work file by the field-reading rule, which drops
      // zero bytes: this name is listed.
      {std::string("ANN \0SMITH", 10),
       {"record 1: morvane never matches name \"ANN \\x00SMITH\": it holds a zero byte"}},
      // Byte 26 is no blank for the name reorder; it becomes one after it.
      {"ANN\x1aSMITH",
       {"record 1: the bulletin leaves out name \"ANN\\x1ASMITH\": it is one word",
        "record 1: morvane never matches name \"ANN\\x1ASMITH\": it holds byte 26",
        "record 1: name \"ANN\\x1ASMITH\" holds byte 26: tov lists it as a blank and morvane "
        "logs it as a blank"}},
      {"ANN \x1aSMITH",
       {"record 1: the bulletin leaves out name \"ANN \\x1ASMITH\": it is listed as \" SMITH, "
        "ANN\", which begins with a blank",
        "record 1: morvane never matches name \"ANN \\x1ASMITH\": it holds byte 26",
        "record 1: name \"ANN \\x1ASMITH\" holds byte 26: tov lists it as a blank and morvane "
        "logs it as a blank"}},
      {"ANN SMITH\r\n",
       {"record 1: morvane never matches name \"ANN SMITH\\x0D\\x0A\": it holds a line end, "
        "which no field of morvane.dat can hold",
        "record 1: name \"ANN SMITH\\x0D\\x0A\" holds a carriage return: tov lists it as a blank",
        "record 1: name \"ANN SMITH\\x0D\\x0A\" holds a line feed: tov lists it as a blank"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.findings, FindingsOf(BuildUserRecord(c.name, 20, "TOWN"))) << c.name;
  }
}

TEST(UserFileCheckTest, ReportsTheBytesTheProgramsReplaceInACity) {
  // One finding comes per kind of byte, each showing the whole city. The extra parentheses keep
  // the macro from taking the commas within the braces as ends of its arguments.
  EXPECT_EQ((std::vector<std::string>{
                "record 1: city \"OAK\"HAVEN\\x0D\\x0A\\x1A\" holds a double quote: tov lists it "
                "as an apostrophe",
                "record 1: city \"OAK\"HAVEN\\x0D\\x0A\\x1A\" holds a carriage return: tov lists "
                "it as a blank",
                "record 1: city \"OAK\"HAVEN\\x0D\\x0A\\x1A\" holds a line feed: tov lists it as "
                "a blank",
                "record 1: city \"OAK\"HAVEN\\x0D\\x0A\\x1A\" holds byte 26: tov lists it as a "
                "blank and morvane logs it as a blank",
            }),
            FindingsOf(BuildUserRecord("ANN SMITH", 20, "OAK\"HAVEN\r\n\x1a")));
}

// Bytes that are valid UTF-8 beyond ASCII were most likely stored from a
// UTF-8 file unconverted; single code page 437 letters are not UTF-8.
TEST(UserFileCheckTest, ReportsNamesAndCitiesThatLookLikeUtf8) {
  // C3 8B is "Ë" in UTF-8 but "├ï" in code page 437, and the finding shows both readings. In
  // record 3 the bytes 81 and 8E have no lead byte before them, so they are not valid UTF-8 and
  // give no finding.
  EXPECT_EQ((std::vector<std::string>{
                "record 1: name \"ZO├ï M├£LLER\" looks like UTF-8 stored without conversion (it "
                "reads \"ZOË MÜLLER\" in UTF-8); names and cities are code page 437",
                "record 2: city \"Z├£RICH\" looks like UTF-8 stored without conversion (it reads "
                "\"ZÜRICH\" in UTF-8); names and cities are code page 437",
            }),
            FindingsOf(BuildUserRecord("ZO\xC3\x8B M\xC3\x9CLLER", 20, "TOWN") +
                       BuildUserRecord("TOM BAKER", 20, "Z\xC3\x9CRICH") +
                       BuildUserRecord("ANN SMITH", 20, "M\x81NSTER \x8E")));
}

TEST(UserFileCheckTest, ReportsEveryLaterRecordOfANameMorvaneCanMatch) {
  // Records 1, 3 and 8 differ in level or city, so the name alone decides, and both later ones
  // point to record 1. Records 6 and 7 also share a name, but morvane cannot match it: record 7
  // gets that reason and is not reported as a double.
  const std::string user_file =
      BuildUserRecord("TOM BAKER", 20, "A") + BuildUserRecord("ANN SMITH", 20, "B") +
      BuildUserRecord("TOM BAKER", 30, "C") + BuildUserRecord("", 0, "") +
      BuildUserRecord("", 0, "") + BuildUserRecord("tom baker", 20, "D") +
      BuildUserRecord("tom baker", 20, "E") + BuildUserRecord("TOM BAKER", 20, "F");
  EXPECT_EQ((std::vector<std::string>{
                "record 3: name \"TOM BAKER\" is also the name of record 1, the only one that "
                "morvane updates",
                "record 6: morvane never matches name \"tom baker\": it holds lower-case letters",
                "record 7: morvane never matches name \"tom baker\": it holds lower-case letters",
                "record 8: name \"TOM BAKER\" is also the name of record 1, the only one that "
                "morvane updates",
            }),
            FindingsOf(user_file));
}

// The second file has 128 + 20 = 148 bytes. Its last 20 are "NOMAD" and 15 blanks: the reorder
// splits at the first blank, so the other 14 stand before the comma in the listed text.
TEST(UserFileCheckTest, ReportsAShortLastRecordWhichMorvaneNeverReads) {
  // Record 3 holds 44 bytes: its name, and no security level or city.
  const std::string user_file = BuildUserRecord("TOM BAKER", 20, "A") +
                                BuildUserRecord("ANN SMITH", 20, "B") +
                                BuildUserRecord("tom baker", 20, "C").substr(0, 44);
  // The lower-case name adds no finding: how morvane would match it does not matter in a record
  // that morvane never reads.
  const std::vector<Finding> findings = CheckUserFile(user_file);
  // Ends the test on a wrong count, before findings[0] is read from a vector that may be empty.
  ASSERT_EQ(1u, findings.size());
  EXPECT_EQ(3u, findings[0].record);
  EXPECT_EQ(
      "record 3: short: only 44 of its 128 bytes are in the file (300 bytes are not a multiple "
      "of 128); tov reads the missing bytes as zero bytes, and morvane never reads the record",
      findings[0].text);

  // tov reads it, so what the bulletin makes of its name still counts: the
  // zero bytes after its blanks are no trailing blanks for the name reorder.
  EXPECT_EQ(
      (std::vector<std::string>{
          "record 2: short: only 20 of its 128 bytes are in the file (148 bytes are not a "
          "multiple of 128); tov reads the missing bytes as zero bytes, and morvane never reads "
          "the record",
          "record 2: the bulletin leaves out name \"NOMAD\": it is listed as \"              , "
          "NOMAD\", which begins with a blank",
      }),
      FindingsOf(BuildUserRecord("ANN SMITH", 20, "B") +
                 BuildUserRecord("NOMAD", 20, "C").substr(0, 20)));
}

// The lines of morvane.dat that could name the user: the name quoted, or
// bare (a double quote can stand only there).
std::vector<std::string> Spellings(std::string_view name_field) {
  // For a field of blanks only, find_last_not_of gives npos and npos + 1 wraps to 0, so the name
  // is empty. NormaliseName puts the dropped blanks back.
  const std::string name(name_field.substr(0, name_field.find_last_not_of(' ') + 1));
  return {"\"" + name + "\",CITY\r\n", name + ",CITY\r\n"};
}

// Plays the part of morvane: reads each spelling as the first field of a line, normalises it and
// compares it with the whole field. One match is enough, so a spelling that cannot be read gives
// way to the next.
bool SomeSpellingMatches(const std::string& name_field) {
  for (const std::string& line : Spellings(name_field)) {
    TextSource session_data(line, LineEnds::kCrLfOrLf);
    std::string name;
    try {
      name = ReadField(session_data);
    } catch (const Failure&) {
      continue;  // a quoted text not closed on its line
    }
    morvane::NormaliseName(name);
    if (name == name_field) return true;
  }
  return false;
}

TEST(UserFileCheckTest, AgreesWithHowMorvaneReadsAndComparesNames) {
  // "A, B" matches only when quoted, as a bare field ends at the comma, and "A \"B\"" only when
  // bare. "A, \"B\"" has both a comma and double quotes, so neither spelling works.
  const std::string names[] = {
      "ANN SMITH",
      "heather ingram",
      "  LEADING",
      "\tTAB",
      "A, B",
      "A \"B\"",
      "\"A\" B",
      "A, \"B\"",
      " \"A\"",
      "A\r\nB",
      "A\r\n\"B\"",
      "A\nB",
      "A B\r",
      std::string("A\0B", 3),
      "A\x1a"
      "B",
      "\x8E"
      "DE",
      "O'NEIL, \x81"
      "BER",
      "X@#$%^&*()",
  };
  for (const std::string& name : names) {
    const std::string field = NameField(name);
    // Fails both ways: when the checker gives a reason for a name that a spelling matches, and
    // when it gives none for a name that no spelling matches.
    EXPECT_EQ(SomeSpellingMatches(field), ReasonsMorvaneNeverMatches(field).empty()) << name;
  }
}

}  // namespace
}  // namespace bbs::userfile
