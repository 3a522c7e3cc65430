/*
 * Runs the whole city updater against a fake file system, clock and console, then checks the
 * status it returns, the bytes left in the files and what standard error was told. TestPlatform
 * wires this up: the run's file calls go through BoardFileSystem, which hands them to the fake and
 * can call back after a write to USERS, and its commands go through RecordingInterpreter. Tests
 * put files and arm failures on the fake itself before the run starts. The table tests build a new
 * TestPlatform for each case, so no file or armed failure carries over. The last test makes a dry
 * run first and the real run after it on the same files, and compares the two.
 */
#include "morvane/morvane_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_run.h"
#include "common/console.h"
#include "common/screen.h"
#include "common/speaker.h"
#include "common/terminal.h"
#include "common/user_record.h"
#include "morvane/dry_run.h"
#include "tests/fakes/fake_board.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_file_system.h"
#include "tests/fakes/forwarding_file.h"
#include "tests/fakes/standard_error_capture.h"

namespace bbs::morvane {
namespace {

// Notes how often the user file was synced when each command came, then
// runs it with the built-in interpreter.
class RecordingInterpreter : public CommandInterpreter {
 public:
  explicit RecordingInterpreter(FakeFileSystem& file_system)
      : file_system_(file_system), built_in_(file_system) {}

  // The text and the sync count are noted before anything can raise, so a command that fails is
  // still on record and the two vectors stay in step: position 0 in both belongs to the first
  // command.
  void Run(std::string_view command_text) override {
    commands.emplace_back(command_text);
    user_file_syncs.push_back(file_system_.Syncs("USERS"));
    // Raising here, ahead of the built-in interpreter, leaves the command without effect: the
    // session file it would have erased is still there afterwards.
    if (fail_with) Raise(*fail_with);
    built_in_.Run(command_text);
  }

  std::vector<std::string> commands;
  std::vector<int> user_file_syncs;
  // Empty lets commands run; when set, it makes every command raise this error, not just the next
  // one.
  std::optional<ErrorNumber> fail_with;

 private:
  FakeFileSystem& file_system_;
  BuiltInInterpreter built_in_;
};

// The board writing the user file while a run goes on: after each write the
// run makes to USERS, `after_user_file_write` is called with the count of
// those writes so far.
class BoardFileSystem : public FileSystem {
 public:
  explicit BoardFileSystem(FakeFileSystem& fake) : fake_(fake) {}

  // Opens on the fake first, so an armed failure raises from here just as it would without the
  // wrapper.
  std::unique_ptr<SystemFile> Open(const std::string& name, Access access, Creation creation,
                                   Operation where) override {
    std::unique_ptr<SystemFile> file = fake_.Open(name, access, creation, where);
    // The name is compared as text, so only a file opened as exactly USERS is watched; a case
    // whose parameter file names another path gets the fake's file as it is.
    if (name != "USERS") return file;
    return std::make_unique<WatchedFile>(std::move(file), *this);
  }
  std::unique_ptr<SystemFile> OpenMadeFile(const std::string& name) override {
    return fake_.OpenMadeFile(name);
  }
  void Remove(const std::string& name) override { fake_.Remove(name); }
  std::optional<FileIdentity> Identify(const std::string& name) override {
    return fake_.Identify(name);
  }

  std::function<void(int)> after_user_file_write;

 private:
  class WatchedFile : public ForwardingFile {
   public:
    WatchedFile(std::unique_ptr<SystemFile> file, BoardFileSystem& board)
        : ForwardingFile(std::move(file)), board_(board) {}
    // Forwards first, so the callback finds the new bytes already in the file. A write that raises
    // never reaches the callback and is not counted.
    void WriteAt(std::uint64_t offset, std::span<const char> bytes) override {
      ForwardingFile::WriteAt(offset, bytes);
      // The count goes up only while a callback is set, so a test must set it before the run for 1
      // to mean the run's first write.
      if (board_.after_user_file_write) board_.after_user_file_write(++board_.writes_);
    }

   private:
    // The count is kept in the board and not in the file, so it would go on across a second
    // opening of USERS. The board must outlive the files it hands out.
    BoardFileSystem& board_;
  };

  FakeFileSystem& fake_;
  int writes_ = 0;
};

// The city updater reads no security level.
std::string Record(const std::string& name, const std::string& city, char filler) {
  return BuildUserRecord(name, 0, city, filler);
}

// The platform one run is given: the fake board and a parameter file naming
// USERS.
struct TestPlatform : FakeBoard {
  TestPlatform() { fs.Put("morvane.prm", "USERS\r\nNorthwick\r\n"); }

  ExitStatus RunUpdate() { return Run(platform); }
  std::string Log() const { return fs.Contents("morvane.log"); }
  // The board's own write of `bytes` into record `record` at byte `offset`.
  void BoardWrites(int record, std::size_t offset, const std::string& bytes) {
    // The text is replaced by one of the same length, so later records keep their places. Records
    // count from 1 and offsets from 0: record 2 at offset 62 starts at byte 1 * 128 + 62 = 190.
    std::string users = fs.Contents("USERS");
    users.replace(static_cast<std::size_t>(record - 1) * user_record::kLength + offset,
                  bytes.size(), bytes);
    // Goes to the fake and not through BoardFileSystem, so the board's own write neither adds to
    // the count nor calls the callback again from inside itself.
    fs.Put("USERS", users);
  }

  // Built on the `fs` of the base class, which is complete before these members are. The platform
  // comes last because it is made from the board and the interpreter above it.
  BoardFileSystem board{fs};
  RecordingInterpreter interpreter{fs};
  Platform platform{board, clock, console, interpreter};
};

// GoogleTest makes a new fixture for each TEST_F, and with it a new platform holding only the
// parameter file; a test adds the other files it needs.
class MorvaneRunTest : public ::testing::Test {
 protected:
  ExitStatus RunUpdate() { return t_.RunUpdate(); }

  TestPlatform t_;
};

TEST_F(MorvaneRunTest, UserFileIsSyncedBeforeTheSessionFileIsErased) {
  t_.fs.Put("USERS", Record("JOHN SAMPLE", "NORTHWICK", 'x'));
  t_.fs.Put("morvane.dat", "john sample,Greenvale\r\n");

  EXPECT_EQ(ExitStatus::kOk, RunUpdate());

  // An assertion that ends the test, because the next line reads element 0 of a vector that would
  // be empty if no command had come.
  ASSERT_EQ(std::vector<std::string>{"erase morvane.dat"}, t_.interpreter.commands);
  // At least one sync is asked for, not an exact number: what matters is that the changed record
  // was synced before the command that erases its source.
  EXPECT_GE(t_.interpreter.user_file_syncs[0], 1);
  EXPECT_FALSE(t_.fs.Exists("morvane.dat"));
}

// Each change's log line reaches the file before the next record write (a
// kill loses at most the line in flight), and the log is synced before the
// erase.
TEST_F(MorvaneRunTest, EachChangeIsLoggedBeforeTheNextRecordWrite) {
  t_.fs.Put("USERS", Record("ANN", "A", 'a') + Record("BOB", "B", 'b') + Record("CY", "C", 'c'));
  t_.fs.Put("morvane.dat", "ann,X\r\nbob,Y\r\ncy,Z\r\n");
  std::vector<std::string> log_at_write;
  // Takes a copy of the log right after a record is written, when that record's own line is not
  // there yet. So the copies run one behind: nothing at ANN's write, ANN's line at BOB's, and both
  // lines at CY's.
  t_.board.after_user_file_write = [&](int) { log_at_write.push_back(t_.Log()); };

  EXPECT_EQ(ExitStatus::kOk, RunUpdate());

  const std::string ann = "     ANN's city changed from A to X\r\n";
  const std::string bob = "     BOB's city changed from B to Y\r\n";
  EXPECT_EQ((std::vector<std::string>{"", ann, ann + bob}), log_at_write);
  // Three changes but one sync: the log is synced once for the run, not once for each line.
  EXPECT_EQ(1, t_.fs.Syncs("morvane.log"));
}

TEST_F(MorvaneRunTest, WarningFillsRowTwentyFromColumnTwentyTwo) {
  EXPECT_EQ(ExitStatus::kTrapped, RunUpdate());  // no morvane.dat

  const Screen& screen = t_.console.screen();
  // Columns count from 1 and the string from 0, so column 22 is position 21. The text is 37
  // characters long and ends in column 58, which is why 58 must still be red and 59 must not.
  EXPECT_EQ(" Error Encountered - See MORVANE.LOG ", screen.RowText(20).substr(21, 37));
  EXPECT_EQ(ColourAttribute(Colour::kBrightWhite, Colour::kRed), screen.At(20, 22).attribute);
  EXPECT_EQ(ColourAttribute(Colour::kBrightWhite, Colour::kRed), screen.At(20, 58).attribute);
  EXPECT_EQ(ColourAttribute(Colour::kWhite, Colour::kBlack), screen.At(20, 59).attribute);
  // After the warning the cursor waits at the start of the next row with the plain colours back,
  // so later output does not come out on red.
  EXPECT_EQ(21, screen.cursor_row());
  EXPECT_EQ(1, screen.cursor_column());
  EXPECT_EQ(ColourAttribute(Colour::kWhite, Colour::kBlack), screen.attribute());
}

// Failures that reach the trap, the status they end with, what the log holds
// afterwards and what standard error was told (nobody sees the screen).
TEST(MorvaneRunTrapTest, TrappedFailures) {
  struct Case {
    std::string name;
    // Called after the default files are in place, so a case states only how it departs from a run
    // that would change ANN's city from A to X.
    std::function<void(TestPlatform&)> arrange;
    ExitStatus status;
    std::string log;
    std::string standard_error;
  };
  const std::string change = "     ANN's city changed from A to X\r\n";
  const std::string see_log = "; see morvane.log\n";
  const std::vector<Case> cases = {
      {"parameter file missing", [](TestPlatform& t) { t.fs.Remove("morvane.prm"); },
       ExitStatus::kTrapped,
       "Parameter file (MORVANE.PRM) not found on 12-20-1989 at 02:01:37\r\n \r\n",
       "morvane: morvane.prm not found" + see_log},
      {"parameter file with one field",
       [](TestPlatform& t) { t.fs.Put("morvane.prm", "USERS\r\n"); }, ExitStatus::kTrapped,
       "Untrapped error number 62 encountered on 12-20-1989 at 02:01:37\r\n \r\n",
       "morvane: untrapped error 62: Input past end of file (morvane.prm, line 2: no default "
       "city)" +
           see_log},
      {"parameter file without a user file name",
       [](TestPlatform& t) { t.fs.Put("morvane.prm", "\nNorthwick\n"); }, ExitStatus::kTrapped,
       "Untrapped error number 52 encountered on 12-20-1989 at 02:01:37\r\n \r\n",
       "morvane: untrapped error 52: Bad file name or number (morvane.prm, line 1: no user file "
       "name)" +
           see_log},
      {"user file in a missing directory",
       [](TestPlatform& t) { t.fs.Put("morvane.prm", "NODIR/USERS\r\nNorthwick\r\n"); },
       ExitStatus::kTrapped,
       "Untrapped error number 76 encountered on 12-20-1989 at 02:01:37\r\n \r\n",
       "morvane: untrapped error 76: Path not found (NODIR/USERS: No such file or directory)" +
           see_log},
      {"disk full on the record write",
       [](TestPlatform& t) { t.fs.FailNext("USERS", Operation::kWrite, ENOSPC); },
       ExitStatus::kTrapped,
       "Untrapped error number 61 encountered on 12-20-1989 at 02:01:37\r\n \r\n",
       "morvane: untrapped error 61: Disk full (USERS: No space left on device)" + see_log},
      {"command interpreter that cannot start",
       [](TestPlatform& t) { t.interpreter.fail_with = ErrorNumber::kOutOfMemory; },
       ExitStatus::kTrapped,
       change + "Untrapped error number 7 encountered on 12-20-1989 at 02:01:37\r\n \r\n",
       "morvane: untrapped error 7: Out of memory" + see_log},
      {"session field longer than a text",
       [](TestPlatform& t) {
         // The first entry is good and is applied before the second one raises, so the log holds
         // ANN's change ahead of the error entry.
         t.fs.Put("morvane.dat", "ann,X\r\n" + std::string(100'000, 'x') + ",Y\r\n");
       },
       ExitStatus::kTrapped,
       change + "Untrapped error number 5 encountered on 12-20-1989 at 02:01:37\r\n \r\n",
       "morvane: untrapped error 5: Illegal function call (morvane.dat, line 2: the name)" +
           see_log},
      {"city without a code page 437 form, after an entry applied",
       [](TestPlatform& t) { t.fs.Put("morvane.dat", "ann,X\r\nbob,Gda\xC5\x84sk\r\n"); },
       ExitStatus::kTrapped,
       change + "Untrapped error number 5 encountered on 12-20-1989 at 02:01:37\r\n \r\n",
       "morvane: untrapped error 5: Illegal function call (morvane.dat, line 2: '\xC5\x84' "
       "(U+0144) in the city has no code page 437 form)" +
           see_log},
      {"log that cannot be opened, then again in the trap",
       [](TestPlatform& t) {
         // Two failures are armed because the log is opened twice: the first stops the run's own
         // opening, the second the one made in the trap. With no log to write to, the status is
         // kFatal and standard error does not point to the log.
         t.fs.FailNext("morvane.log", Operation::kOpenAppend, EACCES);
         t.fs.FailNext("morvane.log", Operation::kOpenAppend, EACCES);
       },
       ExitStatus::kFatal, "",
       "morvane: Path/File access error in MORVANE (morvane.log: Permission denied)\n"},
      {"change line that cannot be logged (a full disk)",
       [](TestPlatform& t) { t.fs.FailNext("morvane.log", Operation::kWrite, ENOSPC); },
       ExitStatus::kTrapped,
       "Untrapped error number 61 encountered on 12-20-1989 at 02:01:37\r\n \r\n",
       "morvane: record 1 was changed but not logged: ANN's city changed from A to X\n"
       "morvane: untrapped error 61: Disk full (morvane.log: No space left on device)" +
           see_log},
      {"change line that cannot be logged, nor the error entry",
       [](TestPlatform& t) {
         // The first failure takes the change line and the second the trap's error entry. With
         // only one armed, as in the case before, the entry still gets through and the status is
         // kTrapped.
         t.fs.FailNext("morvane.log", Operation::kWrite, EIO);
         t.fs.FailNext("morvane.log", Operation::kWrite, EIO);
       },
       ExitStatus::kFatal, "",
       "morvane: record 1 was changed but not logged: ANN's city changed from A to X\n"
       "morvane: Device I/O error in MORVANE (morvane.log: Input/output error)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlatform test;
    test.fs.Put("USERS", Record("ANN", "A", 'a'));
    test.fs.Put("morvane.dat", "ann,X\r\n");
    c.arrange(test);
    // Made before the run, so that it takes in all that the run writes to standard error.
    StandardErrorCapture standard_error;

    EXPECT_EQ(c.status, test.RunUpdate());

    EXPECT_EQ(c.log, test.Log());
    EXPECT_EQ(c.standard_error, standard_error.Drain());
    // In none of these cases is the session file erased, the one with the failing interpreter
    // included, although ANN's entry may have been applied already.
    EXPECT_TRUE(test.fs.Exists("morvane.dat"));
    // ANN's record was rewritten if the log opens with the change line or standard error says the
    // change was not logged. A disk full on the record write shows neither, so there the city must
    // still be A.
    const bool written =
        c.log.starts_with(change) || c.standard_error.find("not logged") != std::string::npos;
    EXPECT_EQ(Record("ANN", written ? "X" : "A", 'a'), test.fs.Contents("USERS"));
  }
}

// A city write cut short by a file-size limit is undone, the change neither
// logged nor counted; when the undoing fails too, standard error names the
// record, its name, the old and the intended city.
TEST(MorvaneRunTrapTest, ShortCityWriteIsWrittenBackOrNamed) {
  const std::string users = Record("ANN", "A", 'a') + Record("BOB", "BRACKWATER", 'b');
  // Where BOB's city starts, counted from 0: one record of 128 bytes plus the city's offset of 62
  // makes 190.
  const std::uint64_t bob_city = user_record::kLength + user_record::kCity.offset;
  const std::string error_entry =
      "Untrapped error number 61 encountered on 12-20-1989 at 02:01:37\r\n \r\n";
  const std::string untrapped =
      "morvane: untrapped error 61: Disk full (USERS: File too large); see morvane.log\n";
  struct Case {
    std::string name;
    bool put_back_fails;
    std::string standard_error;
  };
  const Case cases[] = {
      {"written back", false, untrapped},
      {"not written back", true,
       "morvane: record 2 may be half-written, its old city not written back: BOB's city changed "
       "from BRACKWATER to NEW CITY\n" +
           untrapped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlatform test;
    test.fs.Put("USERS", users);
    test.fs.Put("morvane.dat", "ann,X\r\nbob,New City\r\n");
    // The limit falls at byte 193, three bytes into BOB's city, so only NEW of NEW CITY gets in.
    // ANN's record lies wholly below it and is written in full.
    test.fs.LimitFileSize(bob_city + 3);
    // The last argument is how many writes pass before the failure: ANN's city and BOB's short
    // write go by, and the third write, which puts the old city back, fails.
    if (c.put_back_fails) test.fs.FailNext("USERS", Operation::kWrite, EIO, 2);
    StandardErrorCapture standard_error;

    EXPECT_EQ(ExitStatus::kTrapped, test.RunUpdate());

    EXPECT_EQ("     ANN's city changed from A to X\r\n" + error_entry, test.Log());
    EXPECT_EQ(c.standard_error, standard_error.Drain());
    // With the old city not put back, the three new bytes stand over the first three of
    // BRACKWATER: NEW followed by CKWATER.
    const std::string bob_now = c.put_back_fails ? "NEWCKWATER" : "BRACKWATER";
    EXPECT_EQ(Record("ANN", "X", 'a') + Record("BOB", bob_now, 'b'), test.fs.Contents("USERS"));
    EXPECT_TRUE(test.fs.Exists("morvane.dat"));
  }
}

// The board changes records while the run goes on, after the run's first
// write. Each later change is made on the record as it is then, as a scan
// from record 1 of the file as it stands would find it, and writes nothing
// but the city.
TEST(MorvaneRunBoardTest, ChangesFollowTheFileAsItStandsAtEachWrite) {
  // The 42 bytes after the name and city fields: 128 less 86. The board's tail has the same
  // length, 20 characters of text and 22 exclamation marks, so it fills the record exactly.
  const std::string own_tail(42, 'b');
  const std::string board_tail = "written by the board" + std::string(22, '!');
  // Record 2 with bytes 87-128 given.
  auto second = [](const std::string& name, const std::string& city, const std::string& tail) {
    return Record(name, city, 'b').substr(0, 86) + tail;
  };
  struct Case {
    std::string name;
    std::function<void(TestPlatform&)> board;
    std::string users;  // records 2 to 4 afterwards
    std::string log;    // the line of the entry for BOB
  };
  const std::vector<Case> cases = {
      {"tail and city of the record changed",
       [&](TestPlatform& t) { t.BoardWrites(2, 62, "MOVED" + std::string(19, ' ') + board_tail); },
       second("BOB", "Y", board_tail) + Record("CID", "C", 'c') + Record("BOB", "D", 'd'),
       "     BOB's city changed from MOVED to Y\r\n"},
      {"the name moved to a later record", [](TestPlatform& t) { t.BoardWrites(2, 0, "ROBERT"); },
       second("ROBERT", "B", own_tail) + Record("CID", "C", 'c') + Record("BOB", "Y", 'd'),
       "     BOB's city changed from D to Y\r\n"},
      {"the name gone from every record",
       [](TestPlatform& t) {
         // Both records named BOB are renamed, so no record is left to change. The run then logs
         // that it found no match and still ends with kOk.
         t.BoardWrites(2, 0, "ROBERT");
         t.BoardWrites(4, 0, "ROBIN");
       },
       second("ROBERT", "B", own_tail) + Record("CID", "C", 'c') + Record("ROBIN", "D", 'd'),
       "     No name match found for BOB\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlatform test;
    // BOB is in records 2 and 4, so when record 2 loses the name there is a later one for the
    // search to go on to.
    test.fs.Put("USERS", Record("ANN", "A", 'a') + Record("BOB", "B", 'b') +
                             Record("CID", "C", 'c') + Record("BOB", "D", 'd'));
    test.fs.Put("morvane.dat", "ann,X\r\nbob,Y\r\n");
    // The first write is ANN's, so the board steps in after ANN's change and before BOB's record
    // is written. The test on the count keeps it from stepping in again after BOB's own write.
    test.board.after_user_file_write = [&](int write) {
      if (write == 1) c.board(test);
    };

    EXPECT_EQ(ExitStatus::kOk, test.RunUpdate());

    // Whole records are compared, so a run that wrote back a stale copy of record 2 would show up
    // as a lost tail or name.
    EXPECT_EQ(Record("ANN", "X", 'a') + c.users, test.fs.Contents("USERS"));
    EXPECT_TRUE(test.Log().starts_with("     ANN's city changed from A to X\r\n" + c.log))
        << test.Log();
  }
}

// A dry run leaves every file as it was, and tells what the real run then
// does: its status, the bytes the log gains and its lines on standard error.
TEST(MorvaneDryRunTest, PredictsTheRunAndChangesNothing) {
  struct Case {
    std::string name;
    std::function<void(TestPlatform&)> arrange;
  };
  const std::vector<Case> cases = {
      {"a change and a name not found", [](TestPlatform&) {}},
      {"no session data file", [](TestPlatform& t) { t.fs.Remove("morvane.dat"); }},
      {"no user file", [](TestPlatform& t) { t.fs.Remove("USERS"); }},
      {"a log ending with its end-of-file mark",
       [](TestPlatform& t) { t.fs.Put("morvane.log", "earlier\r\n\x1a"); }},
      {"a user file that may only be read", [](TestPlatform& t) { t.fs.SetReadOnly("USERS"); }},
      // Its two appending openings both write in order, after all before.
      {"a log that is a pipe", [](TestPlatform& t) { t.fs.MakePipe("morvane.log"); }},
      {"the log named as the user file",
       [](TestPlatform& t) {
         // Another spelling of the log's own name, so comparing the two names as text would not
         // show that they are one file.
         t.fs.Put("morvane.prm", "./morvane.log\r\nNorthwick\r\n");
         t.fs.Put("morvane.log", "earlier\r\n");
       }},
      {"a session data file ending in an empty line",
       [](TestPlatform& t) { t.fs.Put("morvane.dat", "ann,X\r\n\r\n"); }},
      // Far more log lines than the dry run keeps: they are handed on as it runs.
      {"a long batch after a log ending with its end-of-file mark",
       [](TestPlatform& t) {
         std::string batch;
         // Entries 0, 3, 6 and so on match nobody, 6667 in all; the other 13333 give BOB a city
         // that differs from the one before, so each has a change of its own to log.
         for (int entry = 0; entry < 20000; ++entry) {
           batch += entry % 3 == 0 ? "nobody,Y\r\n" : "bob," + std::to_string(entry) + "\r\n";
         }
         t.fs.Put("morvane.dat", batch);
         t.fs.Put("morvane.log", "earlier\r\n\x1a");
       }},
  };
  // The order matters below: element 2 of `before` is taken to be the log.
  const std::vector<std::string> names = {"morvane.prm", "morvane.dat", "morvane.log", "USERS"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlatform test;
    test.fs.Put("USERS", Record("ANN", "A", 'a') + Record("BOB", "B", 'b'));
    test.fs.Put("morvane.dat", "ann,X\r\nnobody,Y\r\n");
    c.arrange(test);
    std::vector<std::optional<std::string>> before;
    for (const std::string& name : names) {
      // A missing file is kept apart from an empty one, so a dry run that merely created a file
      // would be caught.
      before.push_back(test.fs.Exists(name) ? std::optional(test.fs.Contents(name)) : std::nullopt);
    }

    StandardErrorCapture standard_error;
    // The dry run has to come first, since the real run changes the files that both start from. It
    // gets the fake file system itself, without the watching wrapper.
    const DryRunOutcome dry = DryRun(test.fs, test.clock);
    // Draining here leaves the capture empty, so what is drained after the real run is that run's
    // output alone.
    const std::string dry_told = standard_error.Drain();

    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(before[i],
                test.fs.Exists(names[i]) ? std::optional(test.fs.Contents(names[i])) : std::nullopt)
          << names[i];
    }
    // Checked before the real run, which may send its own erase command to the same interpreter.
    EXPECT_TRUE(test.interpreter.commands.empty());
    const std::string log_before = before[2].value_or("");
    const ExitStatus status = test.RunUpdate();
    EXPECT_EQ(status, dry.status);
    EXPECT_EQ(standard_error.Drain(), dry_told);
    const std::string log_after = test.Log();
    // The real run writes over a closing end-of-file mark, so the mark does not count as kept:
    // "earlier", CR, LF and the mark are 10 bytes, of which 9 stay, and the gain starts at byte 9.
    const std::size_t kept =
        log_before.ends_with('\x1a') ? log_before.size() - 1 : log_before.size();
    EXPECT_EQ(log_after.substr(kept), dry.log_gain);
    // Only a log that is another role's file takes nothing.
    EXPECT_EQ(status == ExitStatus::kFatal, dry.log_gain.empty());
  }
}

}  // namespace
}  // namespace bbs::morvane
