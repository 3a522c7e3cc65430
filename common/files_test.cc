/*
 * Checks numbered files from opening through text output, input, appending and record access,
 * first on a fake file system and at the end on the real one. A test seeds the fake with Put, acts
 * through Files, then compares Contents, which shows what has reached the file and not what is
 * still buffered. That is why text is closed or synced before its content is compared. Failures
 * are armed on the fake with FailNext or LimitFileSize and expected as ErrorNumber values. An open
 * number stays taken until it is closed, so a test that uses one again must release it first.
 */
#include "common/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "common/text_file.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs {
namespace {

using namespace std::string_literals;

// GoogleTest builds a new fixture object for each test, so open numbers, seeded files and armed
// failures do not carry over from one test to the next.
class FilesTest : public testing::Test {
 protected:
  // Writes `text` to a new output file and closes it; returns what it holds.
  std::string Written(const std::function<void(int)>& write) {
    // Number 1 must be free here, and whatever OUT held is lost. Contents is read after Close,
    // because short text would still be waiting in the buffer.
    files_.OpenOutput("OUT", 1);
    write(1);
    files_.Close(1);
    return fs_.Contents("OUT");
  }

  // The string starts out filled, so a ReadField that appended, or left old text behind a shorter
  // field, would show in the result.
  std::string Field(int number) {
    std::string text = "room reused";
    files_.ReadField(number, text);
    return text;
  }

  // Declared before files_, which works on it: members are destroyed in reverse order, so the file
  // system outlives the files.
  FakeFileSystem fs_;
  Files files_{fs_};
};

// ---- Opening ----

TEST_F(FilesTest, OpeningErrors) {
  // An ordinary file, a directory and a read-only file; names such as MISSING and NODIR are
  // deliberately never created.
  fs_.Put("IN", "x");
  fs_.AddDirectory("DIR");
  fs_.SetReadOnly("LOCKED");
  struct Case {
    const char* what;
    std::function<void(Files&)> open;
    ErrorNumber expected;
  };
  // Numbers 0 and 256 are refused although their names would do, and names with * or ? are refused
  // when opening for output and for random access alike.
  const Case cases[] = {
      {"missing file", [](Files& f) { f.OpenInput("MISSING", 1); }, ErrorNumber::kFileNotFound},
      {"missing directory", [](Files& f) { f.OpenInput("NODIR/IN", 1); },
       ErrorNumber::kPathNotFound},
      {"output in a missing directory", [](Files& f) { f.OpenOutput("NODIR/OUT", 1); },
       ErrorNumber::kPathNotFound},
      {"empty name", [](Files& f) { f.OpenInput("", 1); }, ErrorNumber::kBadFileNameOrNumber},
      {"number 0", [](Files& f) { f.OpenInput("IN", 0); }, ErrorNumber::kBadFileNameOrNumber},
      {"number 256", [](Files& f) { f.OpenOutput("OUT", 256); }, ErrorNumber::kBadFileNameOrNumber},
      {"star", [](Files& f) { f.OpenOutput("*.TXT", 1); }, ErrorNumber::kBadFileName},
      {"question mark", [](Files& f) { f.OpenRandom("USER?", 1); }, ErrorNumber::kBadFileName},
      {"directory as a file", [](Files& f) { f.OpenInput("DIR", 1); },
       ErrorNumber::kPathFileAccessError},
      {"read-only for output", [](Files& f) { f.OpenOutput("LOCKED", 1); },
       ErrorNumber::kPathFileAccessError},
      {"read-only for appending", [](Files& f) { f.OpenAppend("LOCKED", 1); },
       ErrorNumber::kPathFileAccessError},
      {"whole output in a missing directory", [](Files& f) { f.OpenOutputWhole("NODIR/OUT", 1); },
       ErrorNumber::kPathNotFound},
      {"read-only for whole output", [](Files& f) { f.OpenOutputWhole("LOCKED", 1); },
       ErrorNumber::kPathFileAccessError},
      {"directory for whole output", [](Files& f) { f.OpenOutputWhole("DIR", 1); },
       ErrorNumber::kPathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_RAISES(c.expected, c.open(files_));
    // The number stays free.
    files_.OpenInput("IN", 1);
    // Without this the next case would meet a number in use and raise kFileAlreadyOpen in place of
    // the error it expects.
    files_.Close(1);
  }
}

TEST_F(FilesTest, NumberInUseIsFileAlreadyOpen) {
  fs_.Put("IN", "x");
  files_.OpenInput("IN", 3);
  EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen, files_.OpenOutput("OTHER", 3));
  // MISSING does not exist, yet the number in use is what gets reported: that check comes before
  // the file is looked for.
  EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen, files_.OpenInput("MISSING", 3));
}

TEST_F(FilesTest, OutputOrAppendOfAFileOpenElsewhereIsFileAlreadyOpen) {
  fs_.Put("USERS", "x");
  files_.OpenRandom("USERS", 1);
  EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen, files_.OpenOutput("USERS", 2));
  // The other spelling of the name must not help: files are compared by what they are, not by the
  // text of their names.
  EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen, files_.OpenAppend("./USERS", 2));
  files_.OpenInput("USERS", 2);  // reading it twice is allowed
  files_.OpenRandom("USERS", 3);
  // The refused output must raise before it empties the file.
  EXPECT_EQ("x", fs_.Contents("USERS"));
}

TEST_F(FilesTest, OperationsOnANumberNotOpenAreBadFileNumber) {
  EXPECT_RAISES(ErrorNumber::kBadFileNameOrNumber, files_.WriteText(1, "x"));
  EXPECT_RAISES(ErrorNumber::kBadFileNameOrNumber, files_.ReadLine(1));
  // Numbers outside the accepted range, 0 and 300 here, give the same error as a number that is
  // merely not open.
  EXPECT_RAISES(ErrorNumber::kBadFileNameOrNumber, files_.AtEnd(0));
  EXPECT_RAISES(ErrorNumber::kBadFileNameOrNumber, files_.RecordRead(300, 1));
  files_.Close(7);  // closing a number not open does nothing
}

TEST_F(FilesTest, OperationsOfTheWrongModeRaise) {
  fs_.Put("IN", "x\r\n");
  // Numbers 1 to 4 stand for input, output, append and random access in the expectations below.
  files_.OpenInput("IN", 1);
  files_.OpenOutput("OUT", 2);
  files_.OpenAppend("LOG", 3);
  files_.OpenRandom("USERS", 4);
  EXPECT_RAISES(ErrorNumber::kBadFileMode, files_.WriteText(1, "x"));
  EXPECT_RAISES(ErrorNumber::kBadFileMode, files_.EndLine(4));
  // Reading text from an output or append file counts as reading past its end, while the same read
  // on a random file is a wrong mode. AtEnd makes no such distinction and reports a wrong mode for
  // output and append.
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, files_.ReadLine(2));
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, Field(3));
  EXPECT_RAISES(ErrorNumber::kBadFileMode, files_.ReadLine(4));
  EXPECT_RAISES(ErrorNumber::kBadFileMode, files_.AtEnd(2));
  EXPECT_RAISES(ErrorNumber::kBadFileMode, files_.AtEnd(3));
  EXPECT_RAISES(ErrorNumber::kBadFileMode, files_.RecordRead(1, 1));
  EXPECT_RAISES(ErrorNumber::kBadFileMode, files_.RecordWrite(2, 1));
  EXPECT_RAISES(ErrorNumber::kBadFileMode, files_.MapFields(3, {10}));
}

// ---- Writing ----

TEST_F(FilesTest, OutputDiscardsTheFormerContent) {
  // The old content is longer than the new, so a file that was overwritten but not emptied would
  // show a leftover tail.
  fs_.Put("OUT", "a much longer former content");
  EXPECT_EQ("NEW", Written([&](int n) { files_.WriteText(n, "NEW"); }));
}

TEST_F(FilesTest, WritesNumbersQuotedFieldsAndLineEnds) {
  std::string text = Written([&](int n) {
    // NumberText puts a blank where a minus sign would stand and another after the number: 7
    // becomes " 7 " and -0.25 becomes "-.25 ", with no zero before the point.
    files_.WriteText(n, NumberText(std::int16_t{7}));
    files_.WriteText(n, NumberText(-0.25f));
    files_.EndLine(n);
    // WriteQuoted puts the commas between the fields and ends the line itself, so no EndLine
    // follows. The comma inside the name stays within its quotes.
    files_.WriteQuoted(n, {"SMITH, ANN", "SPRINGFIELD"});
  });
  EXPECT_EQ(" 7 -.25 \r\n\"SMITH, ANN\",\"SPRINGFIELD\"\r\n", text);
}

TEST_F(FilesTest, ColumnTabForwardBackwardAndToTheCurrentColumn) {
  // Columns count from 1, so a tab to column n leaves n - 1 characters on the line. After AB,
  // column 5 needs two blanks; after C the next column is already 6. Column 3 is then behind, so a
  // new line starts with two blanks. Column 0 is taken as 1, which needs a new line but no blanks.
  std::string text = Written([&](int n) {
    files_.WriteText(n, "AB");
    files_.ColumnTab(n, 5);  // two blanks
    files_.WriteText(n, "C");
    files_.ColumnTab(n, 6);  // already there
    files_.ColumnTab(n, 3);  // passed: line end and two blanks
    files_.WriteText(n, "D");
    files_.ColumnTab(n, 0);  // column 1, passed
    files_.WriteText(n, "E");
  });
  EXPECT_EQ("AB  C\r\n  D\r\nE", text);
}

TEST_F(FilesTest, ColumnCounterWrapsAt256AndTabsTakeColumnsModulo255) {
  std::string text = Written([&](int n) {
    files_.WriteText(n, std::string(300, 'x'));  // counter 300 - 256 = 44
    // Column 50 means 49 characters before it, and 49 - 44 = 5. Without the wrap at 256 the
    // counter would be 300, column 50 would be passed and a line end would come out.
    files_.ColumnTab(n, 50);                     // 5 blanks
    files_.EndLine(n);
    files_.WriteText(n, "\t\x01y");  // only y counts
    // 259 modulo 255 is 4. The counter stands at 1 after y, so two blanks bring it to 3 and the
    // next character would fall in column 4.
    files_.ColumnTab(n, 255 + 4);    // column 4
  });
  EXPECT_EQ(std::string(300, 'x') + "     \r\n\t\x01y  ", text);
}

// The counter takes in the bytes of every buffer, before and after it goes out.
TEST_F(FilesTest, ColumnCounterCountsAcrossBuffers) {
  // The x's and the line end take kTextBufferSize - 1 bytes, so a completes one buffer's length
  // and b begins the next. The counter must still reach 2, which makes the tab to column 5 write
  // two blanks.
  const std::string first = std::string(kTextBufferSize - 3, 'x') + "\r\nab";
  const std::string second(kTextBufferSize + 5, 'y');  // counter (32768 + 5) % 256 = 5
  std::string text = Written([&](int n) {
    files_.WriteText(n, first);
    files_.ColumnTab(n, 5);
    files_.EndLine(n);
    files_.WriteText(n, second);
    files_.ColumnTab(n, 10);
  });
  EXPECT_EQ(first + "  \r\n" + second + "    ", text);
}

TEST_F(FilesTest, TextGoesOutInWholeBuffers) {
  // 24 bytes short of two buffers: the first full buffer goes out by itself, and the remaining
  // kTextBufferSize - 24 bytes wait for Close, which makes the second transfer.
  const std::size_t count = 2 * kTextBufferSize - 24;
  files_.OpenOutput("OUT", 1);
  for (std::size_t i = 0; i < count; ++i) files_.WriteText(1, "z");
  EXPECT_EQ(1, fs_.Transfers("OUT"));
  EXPECT_EQ(kTextBufferSize, fs_.Contents("OUT").size());
  files_.Close(1);
  EXPECT_EQ(2, fs_.Transfers("OUT"));
  EXPECT_EQ(std::string(count, 'z'), fs_.Contents("OUT"));
}

TEST_F(FilesTest, AFailedWriteFreesTheNumberAndIsNotRepeatedByClosing) {
  files_.OpenOutput("OUT", 1);
  files_.WriteText(1, "x");
  // The x is still in the buffer, so the armed failure strikes when Close writes it out, not at
  // WriteText.
  fs_.FailNext("OUT", Operation::kWrite, ENOSPC);
  EXPECT_RAISES(ErrorNumber::kDiskFull, files_.Close(1));
  // Opening number 1 again proves that the failed Close released it. The CloseAll below would
  // raise if the lost x were still pending under some number.
  files_.OpenOutput("OTHER", 1);
  files_.WriteText(1, "y");
  files_.CloseAll();
  EXPECT_EQ("y", fs_.Contents("OTHER"));
}

TEST_F(FilesTest, CloseAllClosesEveryFileEvenWhenOneFails) {
  files_.OpenOutput("A", 1);
  files_.OpenOutput("B", 2);
  files_.WriteText(1, "a");
  files_.WriteText(2, "b");
  fs_.FailNext("A", Operation::kWrite, EIO);
  // The failure of A is raised after the other files have been dealt with, which is why B holds
  // its text in the next check.
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, files_.CloseAll());
  EXPECT_EQ("b", fs_.Contents("B"));
  // Raises if the failed close left number 1 in use or A counted as open.
  files_.OpenOutput("A", 1);
}

TEST_F(FilesTest, SyncWritesTheBufferAndMakesItDurable) {
  files_.OpenOutput("OUT", 1);
  files_.WriteText(1, "kept");
  files_.Sync(1);
  // Checked while the number is still open, so the text got there through Sync and not through
  // closing.
  EXPECT_EQ("kept", fs_.Contents("OUT"));
  EXPECT_EQ(1, fs_.Syncs("OUT"));
}

TEST_F(FilesTest, FileLengthCountsTheBufferedBytes) {
  files_.OpenOutput("OUT", 1);
  files_.WriteText(1, "0123456789");
  // Ten bytes do not fill a buffer, so the file itself is still empty; the length has to add what
  // is waiting.
  EXPECT_EQ(10, files_.FileLength(1));
}

// ---- Output replaced whole ----

// The text spans several buffers; until closing, the file keeps what it held.
TEST_F(FilesTest, WholeOutputReplacesTheContentAtClosing) {
  const std::string text = std::string(kTextBufferSize + 10, 'n') + "\r\n";
  // Old contents that are empty, shorter than the new text, longer than it, and of the very same
  // length, so neither leftover bytes nor a comparison of lengths can hide a mistake.
  const std::string formers[] = {"", "short", std::string(3 * kTextBufferSize, 'o'),
                                 std::string(text.size(), 'o')};
  for (const std::string& former : formers) {
    SCOPED_TRACE(former.size());
    fs_.Put("OUT", former);
    files_.OpenOutputWhole("OUT", 1);
    files_.WriteText(1, text);
    EXPECT_EQ(former, fs_.Contents("OUT"));
    // Taken before closing, since replacing the file changes what the name refers to.
    const std::optional<FileIdentity> before = fs_.Identify("OUT");
    files_.Close(1);
    EXPECT_EQ(text, fs_.Contents("OUT"));
    EXPECT_NE(before, fs_.Identify("OUT"));  // a new file in the old one's place
  }
  // The same opening works for a name that does not exist yet.
  files_.OpenOutputWhole("NEW", 1);
  files_.WriteText(1, text);
  files_.Close(1);
  EXPECT_EQ(text, fs_.Contents("NEW"));
}

// Whatever fails, and however far the new text got, not one byte of the
// former content changes, and a file that did not exist is not left behind.
TEST_F(FilesTest, WholeOutputThatFailsLeavesTheFileAsItWas) {
  // The old text has 100 bytes and the new one 300; the limit of 150 lies between them, so the old
  // text fits and the new one is cut off partway.
  const std::string former(100, 'o');
  struct Case {
    const char* what;
    bool existed;
    std::function<void(FakeFileSystem&)> arm;
    ErrorNumber expected;
  };
  const Case cases[] = {
      {"size limit halfway", true, [](FakeFileSystem& fs) { fs.LimitFileSize(150); },
       ErrorNumber::kDiskFull},
      {"size limit, new file", false, [](FakeFileSystem& fs) { fs.LimitFileSize(150); },
       ErrorNumber::kDiskFull},
      {"disk full", true, [](FakeFileSystem& fs) { fs.FailNext("OUT", Operation::kWrite, ENOSPC); },
       ErrorNumber::kDiskFull},
      {"I/O error, new file", false,
       [](FakeFileSystem& fs) { fs.FailNext("OUT", Operation::kWrite, EIO); },
       ErrorNumber::kDeviceIoError},
      {"length unknown", true,
       [](FakeFileSystem& fs) { fs.FailNext("OUT", Operation::kFileLength, EIO); },
       ErrorNumber::kDeviceIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own file system, because a limit or an armed failure left over would
    // disturb the next one. The failure is armed after the old text is in place, so it cannot
    // strike the seeding.
    FakeFileSystem fs;
    Files files(fs);
    if (c.existed) fs.Put("OUT", former);
    c.arm(fs);
    files.OpenOutputWhole("OUT", 1);
    files.WriteText(1, std::string(300, 'n'));
    // Opening and writing pass without complaint; the failure surfaces at Close, where the new
    // text is put in place.
    EXPECT_RAISES(c.expected, files.Close(1));
    EXPECT_EQ(c.existed, fs.Exists("OUT"));
    // Contents gives an empty string for a missing file too, so it is the Exists check before it
    // that tells a missing file from an empty one.
    EXPECT_EQ(c.existed ? former : "", fs.Contents("OUT"));
    files.OpenOutputWhole("OTHER", 1);  // the number is free
  }
}

// A file with a second name keeps it: the text is written in place, and a
// write or cut that fails there has the old text written back.
TEST_F(FilesTest, WholeOutputInPlaceThatFailsPutsTheOldTextBack) {
  const std::string former(100, 'o');
  struct Case {
    const char* what;
    std::size_t length;  // of the new text
    int writes_passed;   // before the failing write, resize or sync
  };
  // The count says how many operations pass before the one that fails. A text longer than the old
  // 100 bytes is expected to go out tail first and then head; a shorter one is written and the
  // file then cut to its length.
  const Case cases[] = {
      {"longer text, its tail", 300, 0},
      {"longer text, its head", 300, 1},
      {"shorter text, its head", 50, 0},
      {"shorter text, the cut", 50, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem fs;
    Files files(fs);
    fs.Put("OUT", former);
    // The second name is what forces writing in place: a new file under OUT would leave SECOND
    // with the old one.
    fs.Link("OUT", "SECOND");
    fs.FailNext("OUT", Operation::kWrite, EIO, c.writes_passed);
    files.OpenOutputWhole("OUT", 1);
    files.WriteText(1, std::string(c.length, 'n'));
    EXPECT_RAISES(ErrorNumber::kDeviceIoError, files.Close(1));
    EXPECT_EQ(former, fs.Contents("OUT"));
    // Both names must still lead to one file after the failure.
    EXPECT_EQ(fs.Identify("OUT"), fs.Identify("SECOND"));
  }
}

// Text held whole is what writing it in order gives, a text longer than the
// buffer and shorter or longer than the room taken for it included; the
// column counter goes on from it.
TEST_F(FilesTest, WholeTextIsWrittenLikeAnyText) {
  // Longer than one buffer, and ending in two characters on a line of their own, so the counter
  // stands at 2 whatever came before.
  const std::string composed = std::string(kTextBufferSize + 10, 'n') + "\r\nab";
  for (const bool whole : {true, false}) {
    for (const bool text_before : {false, true}) {
      SCOPED_TRACE(std::string(whole ? "whole" : "as written") + (text_before ? ", after" : ""));
      fs_.Put("OUT", "former content");
      whole ? files_.OpenOutputWhole("OUT", 1) : files_.OpenOutput("OUT", 1);
      // The expected length is a hint, not a bound: 4 is far too small for the text that follows
      // and two buffers is more than it needs, yet the file must come out exact, neither cut nor
      // padded.
      files_.ExpectLength(1, text_before ? 4 : 2 * kTextBufferSize);
      if (text_before) files_.WriteText(1, "x");
      files_.WriteText(1, composed);
      // From counter 2, the tab to column 5 gives two blanks. A counter not carried on from the
      // long text would give another number of blanks or a line end.
      files_.ColumnTab(1, 5);
      files_.WriteText(1, "|");
      files_.Close(1);
      EXPECT_EQ((text_before ? "x" : "") + composed + "  |", fs_.Contents("OUT"));
    }
  }
}

TEST_F(FilesTest, AbandonedWholeOutputLeavesTheFileAsItWas) {
  fs_.Put("OLD", "former");
  files_.OpenOutputWhole("OLD", 1);
  files_.OpenOutputWhole("NEW", 2);
  files_.WriteText(1, "part");
  files_.WriteText(2, "part");
  files_.Abandon(1);
  files_.Abandon(2);
  // Closing everything afterwards must not bring the abandoned text back, either into OLD or as a
  // new file NEW.
  files_.CloseAll();
  EXPECT_EQ("former", fs_.Contents("OLD"));
  EXPECT_FALSE(fs_.Exists("NEW"));
}

// ---- Files that cannot be positioned ----

// A pipe refuses reads and writes at an offset, as the system does. The
// files are longer than a buffer.
TEST_F(FilesTest, PipesAreReadAndWrittenInOrder) {
  // Two such lines come to kTextBufferSize + 20 bytes, so both reading and writing have to go
  // beyond one buffer without seeking.
  const std::string long_line(kTextBufferSize / 2 + 10, 'p');
  fs_.Put("PRM", "USERS\r\n" + long_line + "\r\n" + long_line + "\r\n 5 \r\n");
  for (const char* name : {"PRM", "OUT", "WHOLE", "LOG"}) fs_.MakePipe(name);
  files_.OpenInput("PRM", 1);
  EXPECT_EQ("USERS", files_.ReadLine(1));
  EXPECT_EQ(long_line, files_.ReadLine(1));
  EXPECT_EQ(long_line, files_.ReadLine(1));
  EXPECT_EQ(5.0f, files_.ReadNumericField(1));
  EXPECT_TRUE(files_.AtEnd(1));
  files_.OpenOutput("OUT", 2);
  files_.OpenOutputWhole("WHOLE", 3);
  files_.OpenAppend("LOG", 4);
  for (int number : {2, 3, 4}) {
    files_.WriteText(number, long_line + long_line);
    // The counter is (32768 + 20) % 256 = 20, past column 3, so the tab writes a line end and two
    // blanks.
    files_.ColumnTab(number, 3);
    files_.WriteText(number, "end");
  }
  files_.CloseAll();
  for (const char* name : {"OUT", "WHOLE", "LOG"}) {
    EXPECT_EQ(long_line + long_line + "\r\n  end", fs_.Contents(name)) << name;
  }
}

// ---- Appending ----

TEST_F(FilesTest, AppendingRule) {
  // A file's content before the opening, the text appended, and the content expected after
  // closing.
  struct Case {
    std::string before;
    std::string appended;
    std::string after;
  };
  const std::string dashes(200, '-');
  // Writing begins at an end-of-file mark found in the last 128 bytes, else at the end, and a line
  // end is added first if the text before lacks one. For AB, the mark and CDEFGH, the four bytes
  // CR, LF, x, y cover the mark and CDE, leaving FGH. With "--", the mark and 127 dashes, three
  // bytes cover the mark and two dashes, leaving 125. Some literals are split because C after \x1a
  // would be read as another hex digit.
  const Case cases[] = {
      {"OLD\r\n\x1a", "NEW\r\n", "OLD\r\nNEW\r\n"},  // the mark is replaced
      {"OLD\r\n", "NEW\r\n", "OLD\r\nNEW\r\n"},
      {"", "NEW\r\n", "NEW\r\n"},
      {"\x1a", "NEW\r\n", "NEW\r\n"},
      {"LF ONLY\n", "NEW\r\n", "LF ONLY\nNEW\r\n"},
      // A torn last line gets the line end it lacks before the new text.
      {"OLD\r\nTOR", "NEW\r\n", "OLD\r\nTOR\r\nNEW\r\n"},
      {"OLD\r\nTORN\r", "NEW\r\n", "OLD\r\nTORN\r\nNEW\r\n"},
      {"AB\x1a"
       "CDEFGH",
       "xy", "AB\r\nxyFGH"},  // only overwritten as far as reached
      {"AB\x1a"
       "CD",
       "123456", "AB\r\n123456"},
      // A mark outside the last 128 bytes is not looked for.
      {"\x1a" + dashes, "+", "\x1a" + dashes + "\r\n+"},
      // A mark at the first of the last 128 bytes: the byte before it counts.
      {"-\r\n\x1a" + std::string(127, '-'), "+", "-\r\n+" + std::string(127, '-')},
      {"--\x1a" + std::string(127, '-'), "+", "--\r\n+" + std::string(125, '-')},
  };
  for (const Case& c : cases) {
    fs_.Put("LOG", c.before);
    files_.OpenAppend("LOG", 1);
    files_.WriteText(1, c.appended);
    files_.Close(1);
    EXPECT_EQ(c.after, fs_.Contents("LOG")) << testing::PrintToString(c.before);
  }
}

TEST_F(FilesTest, AppendingCreatesAMissingFileAndCountsColumnsFromZero) {
  fs_.Put("OLD", "no line end");
  files_.OpenAppend("NEW", 1);
  files_.OpenAppend("OLD", 2);
  files_.WriteText(1, "first");
  // The 11 characters already in OLD do not count. The line end comes first, then two blanks from
  // column 1; had they counted, column 3 would be passed and a second line end would appear.
  files_.ColumnTab(2, 3);
  files_.CloseAll();
  EXPECT_EQ("first", fs_.Contents("NEW"));
  EXPECT_EQ("no line end\r\n  ", fs_.Contents("OLD"));
}

// A pipe is written from where it stands, its bytes not looked at.
TEST_F(FilesTest, AppendingToAPipeAddsNoLineEnd) {
  fs_.MakePipe("LOG");
  // On an ordinary file this torn line would get a line end before the new text, as in
  // AppendingRule.
  fs_.Put("LOG", "TORN");
  files_.OpenAppend("LOG", 1, Delivery::kEachLine);
  files_.WriteText(1, "NEW\r\n");
  files_.Close(1);
  EXPECT_EQ("TORNNEW\r\n", fs_.Contents("LOG"));
}

// ---- Reading ----

// The first line's carriage return ends the first buffer; its line feed
// begins the next.
TEST_F(FilesTest, ReadsLinesAcrossBufferEnds) {
  // One byte short of a buffer, so that the carriage return fills its last place.
  std::string first(kTextBufferSize - 1, 'a');
  std::string second(400, 'b');
  fs_.Put("IN", first + "\r\n" + second + "\r\n");
  files_.OpenInput("IN", 1);
  EXPECT_EQ(first, files_.ReadLine(1));
  EXPECT_EQ(second, files_.ReadLine(1));
  EXPECT_TRUE(files_.AtEnd(1));
}

TEST_F(FilesTest, ReadsTheParameterFileShape) {
  fs_.Put("tov.prm", "USERS\r\nBULLET7\r\n  TITLE  \r\n 10 \r\n 100 \r\n");
  files_.OpenInput("tov.prm", 1);
  EXPECT_EQ("USERS", files_.ReadLine(1));
  EXPECT_EQ("BULLET7", files_.ReadLine(1));
  // ReadLine keeps the blanks around the text, while ReadNumericField below ignores those around
  // its numbers.
  EXPECT_EQ("  TITLE  ", files_.ReadLine(1));
  EXPECT_EQ(10.0f, files_.ReadNumericField(1));
  EXPECT_EQ(100.0f, files_.ReadNumericField(1));
  EXPECT_TRUE(files_.AtEnd(1));
}

TEST_F(FilesTest, LastLineWithoutLineEndThenInputPastEndOfFile) {
  fs_.Put("IN", "\"A\",\"B\"\r\nLAST");
  files_.OpenInput("IN", 1);
  EXPECT_EQ("A", Field(1));
  EXPECT_EQ("B", Field(1));
  // Reading B also consumed the line end after it, and LAST still counts as unread although no
  // line end follows it.
  EXPECT_FALSE(files_.AtEnd(1));
  EXPECT_EQ("LAST", Field(1));
  EXPECT_TRUE(files_.AtEnd(1));
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, Field(1));
}

TEST_F(FilesTest, EmptyFileRaisesInputPastEndOfFileOnItsFirstRead) {
  fs_.Put("EMPTY", "");
  files_.OpenInput("EMPTY", 1);
  // True before anything has been read, so a loop that tests AtEnd first never reads an empty
  // file.
  EXPECT_TRUE(files_.AtEnd(1));
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, files_.ReadLine(1));
}

TEST_F(FilesTest, NothingAfterAnEndOfFileMarkIsRead) {
  // The mark lies in the second buffer.
  fs_.Put("IN", std::string(kTextBufferSize - 100, 'x') + "\r\n" + std::string(200, 'y') +
                    "\r\n\x1aHIDDEN\r\n");
  files_.OpenInput("IN", 1);
  files_.ReadLine(1);
  EXPECT_EQ(std::string(200, 'y'), files_.ReadLine(1));
  EXPECT_TRUE(files_.AtEnd(1));
  // The mark lies at offset kTextBufferSize - 100 + 2 + 200 + 2 = kTextBufferSize + 104. The bytes
  // of HIDDEN after it are in the file but count as beyond its end.
  EXPECT_RAISES(ErrorNumber::kInputPastEndOfFile, files_.ReadLine(1));
}

// ---- Record files ----

std::string Numbered(int records, int length) {
  // Pads each record's number with dots, so every record differs and a misplaced one shows:
  // Numbered(2, 4) is "1...2...". A number longer than the record would be cut by resize.
  std::string bytes;
  for (int r = 1; r <= records; ++r) {
    std::string record = std::to_string(r);
    record.resize(static_cast<std::size_t>(length), '.');
    bytes += record;
  }
  return bytes;
}

TEST_F(FilesTest, RandomAccessCreatesAMissingFileEmpty) {
  files_.OpenRandom("USERS", 1);
  EXPECT_TRUE(fs_.Exists("USERS"));
  EXPECT_EQ(0, files_.FileLength(1));
  // On a random file AtEnd tells how the last record read went, so it is false before any read,
  // even for an empty file.
  EXPECT_FALSE(files_.AtEnd(1));
}

TEST_F(FilesTest, RecordReadsOfWholeShortAndMissingRecords) {
  // 300 bytes hold two whole records of 128 and 44 bytes of a third.
  std::string bytes = Numbered(3, 128).substr(0, 300);
  fs_.Put("USERS", bytes);
  files_.OpenRandom("USERS", 1);
  EXPECT_EQ(300, files_.FileLength(1));

  EXPECT_EQ(bytes.substr(128, 128), files_.RecordRead(1, 2));
  EXPECT_FALSE(files_.AtEnd(1));

  // The missing 128 - 44 = 84 bytes come back as zeros, and a short record sets the end state.
  EXPECT_EQ(bytes.substr(256) + std::string(84, '\0'), files_.RecordRead(1, 3));
  EXPECT_TRUE(files_.AtEnd(1));

  // A whole record clears the end state again. Record 9 would begin at byte 8 * 128 = 1024, so
  // nothing of it exists and all 128 bytes are zeros.
  files_.RecordRead(1, 1);
  EXPECT_FALSE(files_.AtEnd(1));
  EXPECT_EQ(std::string(128, '\0'), files_.RecordRead(1, 9));
  EXPECT_TRUE(files_.AtEnd(1));
}

TEST_F(FilesTest, RecordNumbersBelowOneAreBadRecordNumber) {
  files_.OpenRandom("USERS", 1);
  EXPECT_RAISES(ErrorNumber::kBadRecordNumber, files_.RecordRead(1, 0));
  EXPECT_RAISES(ErrorNumber::kBadRecordNumber, files_.RecordWrite(1, -1));
}

TEST_F(FilesTest, RecordsReadInOrderMatchTheFile) {
  // 2000 records of 128 bytes make 256000 bytes, several times the text buffer, so reading in
  // order is followed well beyond any single buffer of that size.
  const int kRecords = 2000;
  fs_.Put("USERS", Numbered(kRecords, 128));
  files_.OpenRandom("USERS", 1);
  std::string read;
  for (int r = 1; r <= kRecords; ++r) {
    read += files_.RecordRead(1, r);
  }
  EXPECT_EQ(fs_.Contents("USERS"), read);
}

TEST_F(FilesTest, FieldMapShowsAndChangesTheRecordBuffer) {
  fs_.Put("USERS", Numbered(2, 128));
  files_.OpenRandom("USERS", 1);
  // The widths add up to the record length, 128; the fields begin at 0, 31, 62 and 86, the offsets
  // used in the checks below.
  files_.MapFields(1, {31, 31, 24, 42});
  // A copy, since the assignments below change the record buffer itself.
  const std::string record(files_.RecordRead(1, 2));
  EXPECT_EQ(record.substr(62, 24), files_.FieldView(1, 2));

  files_.AssignField(1, 2, "PARIS");
  // Forty characters for a field of 31: the excess is dropped and must not run into field 1. The
  // shorter PARIS is filled up with blanks to 24.
  files_.AssignField(1, 0, std::string(40, 'N'));
  EXPECT_EQ(std::string(31, 'N'), files_.FieldView(1, 0));
  EXPECT_EQ(record.substr(31, 31), files_.FieldView(1, 1));
  EXPECT_EQ("PARIS" + std::string(19, ' '), files_.FieldView(1, 2));
  EXPECT_EQ(record.substr(86), files_.FieldView(1, 3));
}

TEST_F(FilesTest, FieldMapErrors) {
  files_.OpenRandom("USERS", 1, 10);
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, files_.MapFields(1, {4, -1}));
  // 6 + 5 = 11 exceeds the record length of 10, while 6 + 4 below fills it exactly. The refused
  // maps leave the number usable.
  EXPECT_RAISES(ErrorNumber::kFieldOverflow, files_.MapFields(1, {6, 5}));
  files_.MapFields(1, {6, 4});
}

TEST_F(FilesTest, RecordWriteReplacesOneRecordAndReadsSeeIt) {
  fs_.Put("USERS", Numbered(3, 128));
  files_.OpenRandom("USERS", 1);
  files_.OpenRandom("USERS", 2);
  files_.MapFields(1, {128});
  files_.RecordRead(1, 1);
  // Number 2 has its own record buffer and has read record 1 before the change, so its next read
  // in order would return old bytes if it relied on anything read ahead.
  files_.RecordRead(2, 1);
  files_.AssignField(1, 0, "CHANGED");
  // The buffer was filled from record 1 but goes to record 2: the record number given here decides
  // the place, not the last read.
  files_.RecordWrite(1, 2);

  std::string changed = "CHANGED" + std::string(121, ' ');
  EXPECT_EQ(changed, files_.RecordRead(1, 2));
  EXPECT_EQ(changed, files_.RecordRead(2, 2));  // in order for number 2
  EXPECT_EQ(Numbered(1, 128) + changed + Numbered(3, 128).substr(256), fs_.Contents("USERS"));
}

TEST_F(FilesTest, RecordWriteBeyondTheEndExtendsTheFile) {
  files_.OpenRandom("DATA", 1, 4);
  files_.MapFields(1, {4});
  files_.AssignField(1, 0, "ABCD");
  // Record 3 of length 4 begins at byte 8. The two records skipped are filled with zeros and the
  // file ends at 12.
  files_.RecordWrite(1, 3);
  EXPECT_EQ(std::string(8, '\0') + "ABCD", fs_.Contents("DATA"));
  EXPECT_EQ(12, files_.FileLength(1));
}

TEST_F(FilesTest, ShortRecordWriteIsDiskFull) {
  files_.OpenRandom("USERS", 1);
  fs_.FailNext("USERS", Operation::kWrite, ENOSPC);
  EXPECT_RAISES(ErrorNumber::kDiskFull, files_.RecordWrite(1, 1));
}

// A field write cut short (a file-size limit inside it) or failed is undone
// by writing back only the bytes it changed: the writing back stays within
// the limit and leaves the record as it was.
TEST_F(FilesTest, FailedFieldWriteIsPutBack) {
  struct Case {
    std::string name;
    std::function<void(FakeFileSystem&)> arrange;
  };
  // Record 2 begins at byte 128 and field 2 at 31 + 31 = 62 within it, so the field covers bytes
  // 190 to 213.
  constexpr std::uint64_t kCity = 128 + 62;  // record 2, field 2
  // The limits are 198, 190 and 213: eight bytes of the field get through, none, or all but the
  // last.
  const std::vector<Case> cases = {
      {"limit inside the field", [](FakeFileSystem& fs) { fs.LimitFileSize(kCity + 8); }},
      {"limit at the field's first byte", [](FakeFileSystem& fs) { fs.LimitFileSize(kCity); }},
      {"limit at its last byte", [](FakeFileSystem& fs) { fs.LimitFileSize(kCity + 23); }},
      {"write refused", [](FakeFileSystem& fs) { fs.FailNext("USERS", Operation::kWrite, EIO); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs;
    Files files(fs);
    const std::string before = Numbered(3, 128);
    fs.Put("USERS", before);
    files.OpenRandom("USERS", 1);
    files.MapFields(1, {31, 31, 24, 42});
    files.RecordRead(1, 2);
    // Kept before AssignField overwrites the buffer, for this is the text that the putting back
    // needs.
    const std::string city(files.FieldView(1, 2));
    files.AssignField(1, 2, "A NEW CITY NOT THE OLD");
    // Armed after the seeding and the first read, so it strikes the field write. A limit stays in
    // force during the putting back as well.
    c.arrange(fs);
    try {
      files.RecordWriteField(1, 2, 2);
      ADD_FAILURE() << "the write did not fail";
    } catch (const Failure&) {
      files.RecordPutBackField(1, 2, 2, city);
    }
    EXPECT_EQ(before, fs.Contents("USERS"));
  }
}

TEST_F(FilesTest, PutBackThatFailsRaises) {
  const std::string before = Numbered(3, 128);
  // Putting back first reads what the field now holds, then writes; a failure of either step must
  // be raised.
  for (const Operation failing : {Operation::kRead, Operation::kWrite}) {
    fs_.Put("USERS", before);
    Files files(fs_);
    files.OpenRandom("USERS", 1);
    files.MapFields(1, {31, 31, 24, 42});
    files.RecordRead(1, 2);
    const std::string city(files.FieldView(1, 2));
    files.AssignField(1, 2, "NEWCITY");
    // Room for three bytes of the field, so NEW gets written and CITY does not.
    fs_.LimitFileSize(128 + 62 + 3);
    EXPECT_RAISES(ErrorNumber::kDiskFull, files.RecordWriteField(1, 2, 2));
    fs_.FailNext("USERS", failing, EIO);
    EXPECT_RAISES(ErrorNumber::kDeviceIoError, files.RecordPutBackField(1, 2, 2, city));
    // The putting back changed nothing, so the three bytes that got through are still there.
    EXPECT_EQ("NEW", fs_.Contents("USERS").substr(128 + 62, 3));
    // The file system is shared by both rounds, so the limit is lifted before the file is seeded
    // again.
    fs_.LimitFileSize(std::numeric_limits<std::uint64_t>::max());
  }
}

TEST_F(FilesTest, ReadOnlyFileOpensForRandomAccessForReadingOnly) {
  fs_.Put("USERS", Numbered(1, 128));
  fs_.SetReadOnly("USERS");
  files_.OpenRandom("USERS", 1);
  EXPECT_EQ(Numbered(1, 128), files_.RecordRead(1, 1));
  // The missing right to write shows here, at the first write, and not at the opening.
  EXPECT_RAISES(ErrorNumber::kPathFileAccessError, files_.RecordWrite(1, 1));
}

TEST_F(FilesTest, RandomAccessFallsBackToWritingOnly) {
  // One opening is refused with EACCES and a later attempt succeeds; the number then takes writes,
  // but a read is refused.
  fs_.FailNext("USERS", Operation::kOpenRandom, EACCES);
  files_.OpenRandom("USERS", 1);
  files_.RecordWrite(1, 1);
  EXPECT_RAISES(ErrorNumber::kPathFileAccessError, files_.RecordRead(1, 1));
}

// ---- The real file system ----

class RealFilesTest : public testing::Test {
 protected:
  RealFilesTest() {
    // mkdtemp replaces the X's in the string it is given, so it needs a writable string and not a
    // literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "files_test.XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  // The body runs before files_ is destroyed, so files that a test leaves open are removed while
  // open, which POSIX allows.
  ~RealFilesTest() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const {
    // Binary, so line ends and end-of-file marks are compared byte for byte.
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::filesystem::path dir_;
  Files files_{RealFileSystem()};
};

TEST_F(RealFilesTest, SystemFailuresBecomeErrorNumbers) {
  std::filesystem::create_directory(Path("SUB"));
  EXPECT_RAISES(ErrorNumber::kFileNotFound, files_.OpenInput(Path("MISSING"), 1));
  EXPECT_RAISES(ErrorNumber::kPathNotFound, files_.OpenInput(Path("NODIR/IN"), 1));
  EXPECT_RAISES(ErrorNumber::kPathNotFound, files_.OpenOutput(Path("NODIR/OUT"), 1));
  EXPECT_RAISES(ErrorNumber::kPathFileAccessError, files_.OpenInput(Path("SUB"), 1));
  EXPECT_RAISES(ErrorNumber::kPathFileAccessError, files_.OpenOutput(Path("SUB"), 1));
  EXPECT_RAISES(ErrorNumber::kPathFileAccessError, files_.OpenRandom(Path("SUB"), 1));
  // A name of 300 characters is beyond the 255 bytes that common file systems allow.
  EXPECT_RAISES(ErrorNumber::kBadFileName, files_.OpenOutput(Path(std::string(300, 'L')), 1));
  EXPECT_RAISES(ErrorNumber::kFileNotFound, RealFileSystem().Remove(Path("MISSING")));
}

// A symbolic link into a missing directory is that directory's failure,
// whatever the opening.
TEST_F(RealFilesTest, LinkIntoAMissingDirectoryIsPathNotFound) {
  // The target is relative, so it is looked up in the directory that holds the link, where NODIR
  // does not exist. LINK2 reaches it through a second link, so a check of just the first target
  // would not be enough.
  std::filesystem::create_symlink("NODIR/FILE", Path("LINK"));
  std::filesystem::create_symlink("LINK", Path("LINK2"));
  for (const char* name : {"LINK", "LINK2"}) {
    SCOPED_TRACE(name);
    EXPECT_RAISES(ErrorNumber::kPathNotFound, files_.OpenInput(Path(name), 1));
    EXPECT_RAISES(ErrorNumber::kPathNotFound, files_.OpenOutput(Path(name), 1));
    EXPECT_RAISES(ErrorNumber::kPathNotFound, files_.OpenOutputWhole(Path(name), 1));
    EXPECT_RAISES(ErrorNumber::kPathNotFound, files_.OpenAppend(Path(name), 1));
    EXPECT_RAISES(ErrorNumber::kPathNotFound, files_.OpenRandom(Path(name), 1));
  }
}

// A device keeps nothing to make durable; its refusal of the sync is none.
TEST_F(RealFilesTest, SyncOfADeviceIsNoFailure) {
  files_.OpenAppend("/dev/null", 1);
  files_.WriteText(1, "LINE\r\n");
  files_.Sync(1);
  files_.Close(1);
}

TEST_F(RealFilesTest, WritesAppendsAndReadsBack) {
  files_.OpenOutput(Path("LOG"), 1);
  files_.WriteQuoted(1, {"SMITH, ANN", "SPRINGFIELD"});
  // An end-of-file mark written by hand as the last byte. The appending that follows must write
  // over it, which is why it is missing from the content expected below.
  files_.WriteText(1, "\x1a");
  files_.Close(1);
  files_.OpenAppend(Path("LOG"), 1);
  files_.WriteText(1, "NEXT\r\n");
  files_.Sync(1);
  files_.Close(1);
  EXPECT_EQ("\"SMITH, ANN\",\"SPRINGFIELD\"\r\nNEXT\r\n", Read("LOG"));

  files_.OpenInput(Path("LOG"), 2);
  std::string field;
  files_.ReadField(2, field);
  EXPECT_EQ("SMITH, ANN", field);
  files_.ReadField(2, field);
  EXPECT_EQ("SPRINGFIELD", field);
  // The second ReadField took the line end after its closing quote; otherwise this would give an
  // empty line.
  EXPECT_EQ("NEXT", files_.ReadLine(2));
  EXPECT_TRUE(files_.AtEnd(2));
}

TEST_F(RealFilesTest, RecordFileRoundTrip) {
  files_.OpenRandom(Path("USERS"), 1);
  files_.MapFields(1, {5});
  files_.AssignField(1, 0, "REC2");
  // Nothing was written for record 1, so the file grows to 2 * 128 = 256 bytes with zeros in
  // front.
  files_.RecordWrite(1, 2);
  EXPECT_EQ(256, files_.FileLength(1));
  // This read also replaces the assigned text in the buffer, so the REC2 seen after the next read
  // comes from the file.
  EXPECT_EQ(std::string(128, '\0'), files_.RecordRead(1, 1));
  files_.RecordRead(1, 2);
  EXPECT_EQ("REC2 ", files_.FieldView(1, 0));
  EXPECT_FALSE(files_.AtEnd(1));
  files_.RecordRead(1, 3);
  EXPECT_TRUE(files_.AtEnd(1));
}

}  // namespace
}  // namespace bbs
