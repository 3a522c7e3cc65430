#include "common/command_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs {
namespace {

// Copies each text into a string of its own: the view may point into a temporary, such as the
// 125-byte string below, which is gone once the statement ends.
class RecordingInterpreter : public CommandInterpreter {
 public:
  void Run(std::string_view command_text) override { texts.emplace_back(command_text); }
  std::vector<std::string> texts;
};

TEST(RunCommandTest, HandsOverTextsUpTo124Bytes) {
  RecordingInterpreter interpreter;
  std::string longest(124, 'x');
  RunCommand(interpreter, longest);
  EXPECT_EQ(interpreter.texts, std::vector<std::string>{longest});
}

// One byte over the limit is enough. The empty list shows that the length is checked before the
// interpreter is called, not after.
TEST(RunCommandTest, TextOver124BytesRaisesIllegalFunctionCallWithoutRunning) {
  RecordingInterpreter interpreter;
  EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, RunCommand(interpreter, std::string(125, 'x')));
  EXPECT_TRUE(interpreter.texts.empty());
}

// Reads in binary so that line ends arrive unchanged. A file that cannot be opened reads as an
// empty string, so a script that never ran shows up as a mismatch, not as an error here.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A scratch directory for the interpreter programs.
class ExternalInterpreterTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "command_run_XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so the string must be writable, and
    // dir_ can be set only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // An interpreter that writes its argument count and arguments, one a line,
  // into the file `args`, and ends with exit status 3.
  std::filesystem::path WriteRecordingScript() {
    std::filesystem::path script = dir_ / "interpreter.sh";
    // The stream is a temporary that closes at the end of this statement. The script is then
    // complete, and no longer open for writing, when it is started; Linux refuses to execute a
    // file that is still open for writing.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '"
                          << (dir_ / "args").string() << "'\nexit 3\n";
    chmod(script.c_str(), 0755);
    return script;
  }

  std::filesystem::path dir_;
};

TEST_F(ExternalInterpreterTest, GetsSwitchAndWholeTextAsTwoArgumentsAndItsStatusIsIgnored) {
  ExternalInterpreter interpreter(WriteRecordingScript());
  RunCommand(interpreter, "sort  <tmpuser >tmpuser2");
  // The script prints its argument count first: 2, for /C and the text. The two spaces and the
  // redirection signs arrive unsplit because the text is one argument, and the script's exit
  // status 3 raises nothing.
  EXPECT_EQ(ReadFile(dir_ / "args"), "2\n/C\nsort  <tmpuser >tmpuser2\n");
}

TEST_F(ExternalInterpreterTest, ProgramThatCannotBeStartedRaisesIllegalFunctionCall) {
#if defined(BBS_TESTS_UNDER_EMULATOR)
  GTEST_SKIP() << "under qemu-user a program that cannot be started is not reported to its parent";
#endif
  std::filesystem::path not_executable = dir_ / "plain.txt";
  std::ofstream(not_executable) << "echo\n";
  // Two ways a start can fail: no file at that path, and a file that exists but was created
  // without execute permission.
  for (const std::filesystem::path& program : {dir_ / "missing.com", not_executable}) {
    SCOPED_TRACE(program);
    ExternalInterpreter interpreter(program);
    EXPECT_RAISES(ErrorNumber::kIllegalFunctionCall, RunCommand(interpreter, "del x"));
  }
}

class BuiltInInterpreterTest : public testing::Test {
 protected:
  // Calls the interpreter directly, so the 124-byte check of RunCommand plays no part. The input
  // stays in tmpuser, and the result is read back from tmpuser2.
  std::string Sorted(const std::string& input) {
    fs_.Put("tmpuser", input);
    interpreter_.Run("sort <tmpuser >tmpuser2");
    return fs_.Contents("tmpuser2");
  }

  // Declared before interpreter_, which keeps a reference to it: members are built in this order
  // and destroyed in reverse.
  FakeFileSystem fs_;
  BuiltInInterpreter interpreter_{fs_};
};

// The three spellings of SMITH fold to the same text, so raw bytes decide: capitals come before
// small letters. Folding also puts zed before _UNDER, since Z is 90 and the underscore 95, though
// a raw z is 122. Octal 216 is byte 142 and comes last, which holds only if bytes compare as
// unsigned.
TEST_F(BuiltInInterpreterTest, SortFoldsCaseThenBreaksTiesByRawBytes) {
  EXPECT_EQ(Sorted("SMYTH\r\n"
                   "smith\r\n"
                   "\216ABEL\r\n"
                   "SMITHSON\r\n"
                   "Smith\r\n"
                   "_UNDER\r\n"
                   "SMITH\r\n"
                   "zed\r\n"
                   "\r\n"
                   "ADAMS\r\n"),
            "\r\n"
            "ADAMS\r\n"
            "SMITH\r\n"
            "Smith\r\n"
            "smith\r\n"
            "SMITHSON\r\n"
            "SMYTH\r\n"
            "zed\r\n"
            "_UNDER\r\n"
            "\216ABEL\r\n");
}

// After the shared start "SMITH the next byte decides: a space (32) comes before a comma (44), so
// SMITH JR is listed ahead of SMITH, ANN.
TEST_F(BuiltInInterpreterTest, SortSortsWorkFileLinesByListedName) {
  EXPECT_EQ(Sorted("\"SMITH, ANN\",\"SPRINGFIELD\"\r\n"
                   "\"JONES, BOB\",\"\"\r\n"
                   "\"SMITH JR, AL\",\"X\"\r\n"),
            "\"JONES, BOB\",\"\"\r\n"
            "\"SMITH JR, AL\",\"X\"\r\n"
            "\"SMITH, ANN\",\"SPRINGFIELD\"\r\n");
}

// With the opening quote, these lines agree in their first 24 bytes once folded, so the order
// hangs on what follows: the end of the line first, then a quote (34), then E (69). The two lines
// that fold alike to their end are ordered by raw bytes.
TEST_F(BuiltInInterpreterTest, SortComparesLongLinesToTheirEnd) {
  EXPECT_EQ(Sorted("\"WORTHINGTON-SMYTHE, ANNE\",\"X\"\r\n"
                   "\"Worthington-Smythe, ann\",\"X\"\r\n"
                   "\"WORTHINGTON-SMYTHE, ANN\",\"X\"\r\n"
                   "\"WORTHINGTON-SMYTHE, ANN\r\n"),
            "\"WORTHINGTON-SMYTHE, ANN\r\n"
            "\"WORTHINGTON-SMYTHE, ANN\",\"X\"\r\n"
            "\"Worthington-Smythe, ann\",\"X\"\r\n"
            "\"WORTHINGTON-SMYTHE, ANNE\",\"X\"\r\n");
}

// Changes only a to z; bytes above 127 keep their value. It works on a copy, so the caller still
// has the raw text to break ties.
std::string FoldedToCapitals(std::string text) {
  for (char& byte : text) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return text;
}

// The order written out plainly: folded text first, raw bytes for ties
// (std::string compares its bytes as unsigned values).
bool ReferenceLess(const std::string& a, const std::string& b) {
  std::string folded_a = FoldedToCapitals(a);
  std::string folded_b = FoldedToCapitals(b);
  return folded_a != folded_b ? folded_a < folded_b : a < b;
}

// With and without bytes that every line shares at its start.
TEST_F(BuiltInInterpreterTest, SortMatchesThePlainOrderOnManyLines) {
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // CR, LF and byte 26 are left out, since they would split a line or end the input.
  const std::string alphabet("aAbB \0\x8e\xe9", 8);
  // A fixed seed gives the same lines on each run, so a failure can be repeated.
  std::mt19937 random(20261220);
  for (const std::string shared : {"", "\"", "\"SMITH"}) {
    std::vector<std::string> lines(3000);
    std::string input;
    for (std::string& line : lines) {
      line = shared;
      // Gives 0 to 32 random bytes after the shared start, so some lines are empty or end before
      // byte 24 and others differ only beyond it.
      std::size_t length = random() % 33;  // around the 24 bytes compared first
      for (std::size_t i = 0; i < length; ++i) line.push_back(alphabet[random() % alphabet.size()]);
      input += line + "\r\n";
    }
    // Lines that tie in both folded and raw bytes are identical, so it does not matter that
    // std::sort may reorder equals.
    std::sort(lines.begin(), lines.end(), ReferenceLess);
    std::string expected;
    for (const std::string& line : lines) expected += line + "\r\n";
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of lines.
    EXPECT_TRUE(Sorted(input) == expected) << "shared start: " << shared;
  }
}

// The sorted lines go out in several writes; together they are the file.
TEST_F(BuiltInInterpreterTest, SortWritesALongOutputWhole) {
  std::string input;
  std::string expected;
  // The numbers run down from 119999 to 100000, the exact reverse of the expected order. All have
  // six digits, so text order and number order agree.
  for (int i = 0; i < 20000; ++i) {
    input += "LINE " + std::to_string(119999 - i) + "\n";
    expected += "LINE " + std::to_string(100000 + i) + "\r\n";
  }
  EXPECT_TRUE(Sorted(input) == expected);
  EXPECT_GT(fs_.Transfers("tmpuser2"), 2);
}

TEST_F(BuiltInInterpreterTest, SortLineEnds) {
  struct Case {
    std::string input;
    std::string sorted;
  };
  // Output lines end in CR LF whatever ended them in the input, and an empty input gives no line
  // at all. An octal escape stops after three digits, so "\032C" is byte 26 followed by C.
  const Case cases[] = {
      {"", ""},
      {"B\r\nA", "A\r\nB\r\n"},               // last line without line end
      {"B\nA\r\n", "A\r\nB\r\n"},             // a lone LF ends a line too
      {"B\r\nA\r\n\032C\r\n", "A\r\nB\r\n"},  // byte 26 ends the input
      {"B\rX\r\nA\r\n", "A\r\nB\rX\r\n"},     // a lone CR is a byte of the line
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sorted(c.input), c.sorted) << testing::PrintToString(c.input);
}

TEST_F(BuiltInInterpreterTest, SortRedirectionsAreFoundInAnySpelling) {
  for (std::string command :
       {"sort <in >out", "SORT<in>out", "Sort > out < in", "sort\t>out <in"}) {
    // A new file system for each spelling, so that an output left by the previous command cannot
    // pass for this one's.
    FakeFileSystem fs;
    fs.Put("in", "b\r\na\r\n");
    BuiltInInterpreter(fs).Run(command);
    EXPECT_EQ(fs.Contents("out"), "a\r\nb\r\n") << command;
  }
}

// The old text is the longer one: writing over it in place would leave its tail after the new
// line.
TEST_F(BuiltInInterpreterTest, SortReplacesAnOldOutput) {
  fs_.Put("tmpuser2", "OLD LINE THAT IS LONGER THAN THE NEW\r\n");
  EXPECT_EQ(Sorted("NEW\r\n"), "NEW\r\n");
}

TEST_F(BuiltInInterpreterTest, SortOfMissingInputLeavesOutputUntouched) {
  EXPECT_NO_THROW(interpreter_.Run("sort <tmpuser >tmpuser2"));
  EXPECT_FALSE(fs_.Exists("tmpuser2"));
}

// Not raised, but kept for the run to ask, until the next command.
TEST_F(BuiltInInterpreterTest, SortFailingToWriteIsNotRaisedButRemembered) {
  fs_.Put("tmpuser", "A\r\n");
  fs_.FailNext("tmpuser2", Operation::kWrite, ENOSPC);
  EXPECT_NO_THROW(interpreter_.Run("sort <tmpuser >tmpuser2"));
  // Must stop the test when it fails, because the next line dereferences the optional.
  ASSERT_TRUE(interpreter_.LastFailure());
  EXPECT_EQ(ErrorNumber::kDiskFull, interpreter_.LastFailure()->number());
  interpreter_.Run("sort <tmpuser >tmpuser2");
  EXPECT_FALSE(interpreter_.LastFailure());
}

// A command with no input redirection differs from one whose named input is missing: here the
// output is still made.
TEST_F(BuiltInInterpreterTest, SortWithoutInputWritesAnEmptyOutput) {
  interpreter_.Run("sort >tmpuser2");
  EXPECT_EQ(fs_.Contents("tmpuser2"), "");
}

TEST_F(BuiltInInterpreterTest, EraseAndDelRemoveTheNamedFile) {
  for (std::string command : {"erase morvane.dat", "del morvane.dat", "DEL  morvane.dat"}) {
    fs_.Put("morvane.dat", "x");
    interpreter_.Run(command);
    EXPECT_FALSE(fs_.Exists("morvane.dat")) << command;
  }
}

TEST_F(BuiltInInterpreterTest, EraseOfMissingFileIsIgnored) {
  EXPECT_NO_THROW(interpreter_.Run("erase morvane.dat"));
}

// Erasing tmp* would take both files if it were expanded. The second command names an existing
// file exactly, and that file stays too: a name with a wildcard is not taken literally either.
TEST_F(BuiltInInterpreterTest, EraseDoesNotExpandWildcards) {
  fs_.Put("tmpuser", "x");
  fs_.Put("tmp?ser", "x");
  interpreter_.Run("erase tmp*");
  interpreter_.Run("del tmp?ser");
  EXPECT_TRUE(fs_.Exists("tmpuser"));
  EXPECT_TRUE(fs_.Exists("tmp?ser"));
}

// "sorted" begins with a known command and has valid redirections, so it would create out if only
// the first letters were compared.
TEST_F(BuiltInInterpreterTest, UnknownOrEmptyCommandDoesNothing) {
  fs_.Put("in", "b\r\na\r\n");
  for (std::string command : {"copy in out", "sorted <in >out", "", "   "}) {
    EXPECT_NO_THROW(interpreter_.Run(command)) << command;
  }
  EXPECT_FALSE(fs_.Exists("out"));
  EXPECT_EQ(fs_.Contents("in"), "b\r\na\r\n");
}

// The input is read whole before the output is created anew: a link at the
// output's name is replaced, never followed. The input spans several pieces
// of output, so that an input emptied too early would show. An input with a
// second name is no file the run made: it is refused, and nothing written.
TEST(BuiltInSortOnRealFilesTest, SortsIntoAnotherFileOrTheInputItself) {
  std::string pattern = (std::filesystem::temp_directory_path() / "sort_test.XXXXXX").string();
  const std::filesystem::path root = mkdtemp(pattern.data());
  std::filesystem::path dir;
  std::string input;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    input += "LINE " + std::to_string(119999 - i) + "\r\n";
    expected += "LINE " + std::to_string(100000 + i) + "\r\n";
  }
  auto write = [&](const std::string& name) {
    std::ofstream(dir / name, std::ios::binary) << input;
  };
  auto read = [&](const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  struct Case {
    const char* what;
    const char* input;
    const char* output;
    void (*prepare)(const std::filesystem::path&);
    bool refused = false;
  };
  const Case cases[] = {
      {"another file", "in", "out", [](const std::filesystem::path&) {}},
      {"the input itself", "in", "in", [](const std::filesystem::path&) {}},
      {"a hard link to the input", "in", "link",
       [](const std::filesystem::path& d) {
         std::filesystem::create_hard_link(d / "in", d / "link");
       },
       true},
      {"a symbolic link to the input", "in", "symlink",
       [](const std::filesystem::path& d) {
         std::filesystem::create_symlink(d / "in", d / "symlink");
       }},
  };
  // One interpreter serves all the cases, so the symbolic link case, coming after the refused one,
  // also shows that the old failure is forgotten.
  BuiltInInterpreter interpreter(RealFileSystem());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory of its own: the file system knows the files it made by
    // name, and this test removes them behind its back.
    dir = root / std::to_string(&c - cases);
    std::filesystem::create_directory(dir);
    write(c.input);
    c.prepare(dir);
    // Goes past RunCommand because two full paths may exceed 124 bytes.
    interpreter.Run("sort <" + (dir / c.input).string() + " >" + (dir / c.output).string());
    EXPECT_EQ(c.refused, interpreter.LastFailure().has_value());
    // In the refused case the output is a second name of the input, so it must still read as the
    // unsorted lines.
    EXPECT_TRUE(read(c.output) == (c.refused ? input : expected));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / c.output));
    // Compared as text, since two char pointers would compare addresses. Where input and output
    // are one file, the input has rightly changed.
    if (std::string_view(c.output) != c.input) {
      EXPECT_TRUE(read(c.input) == input);
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace bbs
