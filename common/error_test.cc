/*
 * Checks how an error number becomes text, from the bare number up to the full line for standard
 * error. A table of expected messages is the yardstick: one test holds raw integers against it,
 * another the enumerators. The other tests look at the exception itself, first as Raise() throws
 * it with a number and a file, then as FailureText() renders it once AtLine() and Explain() have
 * added to it. The tests share only constant tables, so their order does not matter.
 */
#include "common/error.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace bbs {
namespace {

// The whole message table, written out again: the trap screens, logs and
// notices show these texts.
const std::map<int, std::string> kExpectedMessages = {
    {2, "Syntax error"},
    {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "Duplicate definition"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "String formula too complex"},
    {19, "No RESUME"},
    {20, "RESUME without error"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {39, "CASE ELSE expected"},
    {40, "Variable required"},
    {50, "FIELD overflow"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {56, "FIELD statement active"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {69, "Communication-buffer overflow"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {73, "Advanced feature unavailable"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
};

// The range reaches past the table on both sides, so gaps such as 1, 8 and 12 and the negative
// numbers must give the fallback text too. The two checks after the loop take the ends of the
// 16-bit type beneath ErrorNumber.
TEST(MessageTest, EveryNumberOfTheTableHasItsMessageAndAllOthersAreUnprintable) {
  for (int number = -300; number <= 300; ++number) {
    const auto row = kExpectedMessages.find(number);
    const std::string expected = row == kExpectedMessages.end() ? "Unprintable error" : row->second;
    EXPECT_EQ(expected, Message(number)) << "error " << number;
  }
  EXPECT_EQ("Unprintable error", Message(32767));
  EXPECT_EQ("Unprintable error", Message(-32768));
}

// Nothing ties this list to the enum: an enumerator added to ErrorNumber has to be added here by
// hand, or the test below passes without having looked at it.
constexpr ErrorNumber kEveryErrorNumber[] = {
    ErrorNumber::kIllegalFunctionCall, ErrorNumber::kOverflow,
    ErrorNumber::kOutOfMemory,         ErrorNumber::kOutOfStringSpace,
    ErrorNumber::kDeviceFault,         ErrorNumber::kFieldOverflow,
    ErrorNumber::kBadFileNameOrNumber, ErrorNumber::kFileNotFound,
    ErrorNumber::kBadFileMode,         ErrorNumber::kFileAlreadyOpen,
    ErrorNumber::kDeviceIoError,       ErrorNumber::kDiskFull,
    ErrorNumber::kInputPastEndOfFile,  ErrorNumber::kBadRecordNumber,
    ErrorNumber::kBadFileName,         ErrorNumber::kTooManyFiles,
    ErrorNumber::kDeviceUnavailable,   ErrorNumber::kPermissionDenied,
    ErrorNumber::kDiskNotReady,        ErrorNumber::kDiskMediaError,
    ErrorNumber::kPathFileAccessError, ErrorNumber::kPathNotFound,
};

// Passing the enumerator picks the ErrorNumber overload of Message(); the test above goes through
// the int one.
TEST(MessageTest, EveryErrorNumberHasTheMessageOfItsNumber) {
  for (ErrorNumber number : kEveryErrorNumber) {
    // Fatal on purpose: at() on the next line throws std::out_of_range for a number without a row,
    // and stopping here names the number instead.
    ASSERT_TRUE(kExpectedMessages.contains(AsInt(number))) << "error " << AsInt(number);
    EXPECT_EQ(kExpectedMessages.at(AsInt(number)), Message(number));
  }
}

TEST(RaiseTest, TheFailureCarriesTheNumberAndTheFileAndTellsBoth) {
  try {
    Raise(ErrorNumber::kInputPastEndOfFile, "tov.prm");
    // The checks stand in the handler, so without this line a Raise() that threw nothing would let
    // the test pass.
    ADD_FAILURE() << "nothing raised";
  } catch (const Failure& failure) {
    EXPECT_EQ(ErrorNumber::kInputPastEndOfFile, failure.number());
    EXPECT_EQ("tov.prm", failure.file());
    EXPECT_STREQ("error 62: Input past end of file", failure.what());
  }
  // The file argument defaults to an empty string, so file() can be read even when no file was
  // involved.
  EXPECT_EQ("", Failure(ErrorNumber::kOutOfMemory).file());
}

// The line names the file, its line, and the system's reason or the detail;
// a name the eye cannot delimit is quoted.
TEST(FailureTextTest, NamesTheFileTheLineAndWhatWasWrong) {
  struct Case {
    Failure failure;
    std::string text;
  };
  // AtLine() and Explain() return a reference to the temporary they are called on. Each row copies
  // that Failure before the temporary ends, which is why Case holds it by value; a reference
  // member would dangle.
  const Case cases[] = {
      {Failure(ErrorNumber::kOutOfMemory), "error 7: Out of memory"},
      {Failure(ErrorNumber::kInputPastEndOfFile, "tov.prm"),
       "error 62: Input past end of file (tov.prm)"},
      {Failure(ErrorNumber::kInputPastEndOfFile, "tov.prm").AtLine(5).Explain("no SYSOP level"),
       "error 62: Input past end of file (tov.prm, line 5: no SYSOP level)"},
      {Failure(ErrorNumber::kInputPastEndOfFile, "morvane.dat").AtLine(12),
       "error 62: Input past end of file (morvane.dat, line 12)"},
      {Failure(ErrorNumber::kPathFileAccessError, "USERS", "Is a directory"),
       "error 75: Path/File access error (USERS: Is a directory)"},
      {Failure(ErrorNumber::kPathFileAccessError, "USERS ", "Is a directory"),
       "error 75: Path/File access error ('USERS ': Is a directory)"},
      {Failure(ErrorNumber::kDeviceIoError, "tov.prm", "Input/output error").AtLine(3),
       "error 57: Device I/O error (tov.prm, line 3: Input/output error)"},
      {Failure(ErrorNumber::kIllegalFunctionCall, "", "No such file or directory"),
       "error 5: Illegal function call (No such file or directory)"},
      {Failure(ErrorNumber::kFileAlreadyOpen).Explain("the bulletin B is the user file U"),
       "error 55: File already open (the bulletin B is the user file U)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, FailureText(c.failure));
    EXPECT_EQ(c.text.substr(0, c.text.find(" (")), c.failure.what());
  }
}

}  // namespace
}  // namespace bbs
