#include "common/dry_run_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/reading_rules.h"
#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs {
namespace {

class DryRunFileSystemTest : public testing::Test {
 protected:
  std::unique_ptr<SystemFile> Open(const std::string& name, Access access = Access::kReadWrite,
                                   Creation creation = Creation::kCreate) {
    return dry_.Open(name, access, creation, Operation::kOpenRandom);
  }

  // The whole file as the dry run sees it.
  std::string Seen(const std::string& name) {
    std::unique_ptr<SystemFile> file =
        dry_.Open(name, Access::kRead, Creation::kMustExist, Operation::kOpenInput);
    std::string bytes(file->Size(), '?');
    bytes.resize(file->ReadAt(0, bytes));
    return bytes;
  }

  static void Write(SystemFile& file, std::uint64_t offset, std::string_view bytes) {
    file.WriteAt(offset, std::span(bytes.data(), bytes.size()));
  }

  // An opening as the appending rule makes it: at the first end-of-file mark
  // of the last 128 bytes, or at the end.
  std::unique_ptr<SystemFile> OpenAppending(const std::string& name, std::uint64_t& at) {
    std::unique_ptr<SystemFile> file =
        dry_.Open(name, Access::kReadWrite, Creation::kCreate, Operation::kOpenAppend);
    const std::uint64_t size = file->Size();
    std::string last(std::min<std::uint64_t>(size, kAppendingWindow), '?');
    last.resize(file->ReadAt(size - last.size(), last));
    at = AppendingPosition(size, last);
    return file;
  }

  FakeFileSystem below_;
  DryRunFileSystem dry_{below_};
};

// A work file the dry run made is read back from memory; any other name
// goes to the file below, whose checks refuse a second name of another file.
TEST_F(DryRunFileSystemTest, AFileMadeHereIsReadBackFromMemory) {
  {
    CreatedFile made = dry_.CreateNew("tmpuser", Access::kWrite, Operation::kOpenOutput);
    ASSERT_EQ(NameFound::kMissing, made.found);
    Write(*made.file, 0, "\"A\",\"B\"\r\n");
  }
  std::unique_ptr<SystemFile> back = dry_.OpenMadeFile("tmpuser");
  std::string bytes(back->Size(), '?');
  bytes.resize(back->ReadAt(0, bytes));
  EXPECT_EQ("\"A\",\"B\"\r\n", bytes);
  EXPECT_FALSE(below_.Exists("tmpuser"));

  below_.Put("secret", "planted\r\n");
  below_.Link("secret", "tmpuser2");
  EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen, dry_.OpenMadeFile("tmpuser2"));
}

// A work file held whole stays as it was read while the run writes the file
// anew (a sort in place), and later reads see the new bytes.
TEST_F(DryRunFileSystemTest, AFileHeldWholeStaysAsReadWhileWrittenAgain) {
  {
    CreatedFile made = dry_.CreateNew("tmpuser", Access::kWrite, Operation::kOpenOutput);
    Write(*made.file, 0, "b\r\n");
    Write(*made.file, 3, "a\r\n");  // in order: one piece
  }
  const std::unique_ptr<FileBytes> held = dry_.OpenMadeFile("tmpuser")->ReadWhole();
  EXPECT_EQ("b\r\na\r\n", held->bytes());
  Write(*Open("tmpuser"), 0, "a\r\nb\r\n");
  Write(*Open("tmpuser"), 6, "c");
  EXPECT_EQ("b\r\na\r\n", held->bytes());
  EXPECT_EQ("a\r\nb\r\nc", dry_.OpenMadeFile("tmpuser")->ReadWhole()->bytes());
  dry_.Remove("tmpuser");
  EXPECT_EQ("b\r\na\r\n", held->bytes());
}

// Writes within a run of written bytes, across runs and past the end, and
// what nothing overwrote read from the file below as it is now.
TEST_F(DryRunFileSystemTest, WritesAreSeenByLaterReadsOnly) {
  below_.Put("USERS", "abcdefghij");
  {
    std::unique_ptr<SystemFile> file = Open("USERS");
    Write(*file, 2, "XY");
    Write(*file, 6, "12");
    Write(*file, 7, "3");     // within a run
    Write(*file, 3, "PQRS");  // across two runs
    Write(*file, 14, "Z");    // past the end: a hole of zero bytes
    EXPECT_EQ(15u, file->Size());
  }

  EXPECT_EQ(std::string("abXPQRS3ij\0\0\0\0Z", 15), Seen("USERS"));
  EXPECT_EQ("abcdefghij", below_.Contents("USERS"));
  below_.Put("USERS", "ABCDEFGHIJ");
  EXPECT_EQ(std::string("ABXPQRS3IJ\0\0\0\0Z", 15), Seen("USERS"));
}

TEST_F(DryRunFileSystemTest, InOrderTransfersAndResizingStayInMemory) {
  below_.Put("USERS", "abcdefghij");
  {
    std::unique_ptr<SystemFile> file = Open("USERS");
    char first[4];
    EXPECT_EQ(4u, file->Read(first));
    const std::string_view more = "WXYZ";
    file->Write(std::span(more.data(), more.size()));  // after what was read: bytes 5 to 8
    file->Resize(6);
    file->Resize(8);  // extended with zero bytes
  }
  EXPECT_EQ(std::string("abcdWX\0\0", 8), Seen("USERS"));
  EXPECT_EQ("abcdefghij", below_.Contents("USERS"));
}

// A file replaced whole through an opening for writing only (a bulletin):
// shorter, longer, made anew, or a pipe, which is not read. Its bytes are
// handed on from memory; a file the run did not write whole is refused.
TEST_F(DryRunFileSystemTest, AFileReplacedWholeIsHandedOnFromMemory) {
  below_.Put("SHORTER", "the old bulletin, long");
  below_.Put("LONGER", "old");
  below_.MakePipe("PIPE");
  below_.Put("USERS", "abcdef");
  for (const std::string name : {"SHORTER", "LONGER", "NEW", "PIPE"}) {
    SCOPED_TRACE(name);
    Open(name, Access::kWrite)->ReplaceWhole("a new one");
    std::string handed;
    dry_.HandOnWritten(name, [&handed](std::string_view bytes) { handed += bytes; });
    EXPECT_EQ("a new one", handed);
  }
  EXPECT_EQ("the old bulletin, long", below_.Contents("SHORTER"));
  EXPECT_EQ("a new one", Seen("SHORTER"));
  EXPECT_FALSE(below_.Exists("NEW"));

  Write(*Open("USERS"), 2, "XY");
  const auto ignore = [](std::string_view) {};
  EXPECT_RAISES(ErrorNumber::kFileNotFound, dry_.HandOnWritten("USERS", ignore));
  dry_.Remove("NEW");
  EXPECT_RAISES(ErrorNumber::kFileNotFound, dry_.HandOnWritten("NEW", ignore));
}

TEST_F(DryRunFileSystemTest, MakingEmptyingAndRemovingStayInMemory) {
  below_.Put("LOG", "old");
  below_.Put("DATA", "queue");

  std::unique_ptr<SystemFile> made = Open("NEW");  // missing: made empty
  EXPECT_EQ(0u, made->Size());
  Write(*made, 0, "made here");
  Write(*Open("LOG", Access::kWrite, Creation::kCreateEmpty), 0, "new");
  dry_.Remove("DATA");

  EXPECT_EQ("made here", Seen("NEW"));
  EXPECT_EQ("new", Seen("LOG"));
  EXPECT_FALSE(dry_.Identify("DATA"));
  EXPECT_RAISES(ErrorNumber::kFileNotFound, Seen("DATA"));
  EXPECT_RAISES(ErrorNumber::kFileNotFound, dry_.Remove("DATA"));
  Open("DATA");  // made again, empty
  EXPECT_EQ("", Seen("DATA"));
  EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen,
                dry_.Open("DATA", Access::kWrite, Creation::kCreateNew, Operation::kOpenOutput));
  EXPECT_EQ(below_.Identify("LOG"), dry_.Identify("LOG"));
  EXPECT_TRUE(dry_.Identify("NEW"));
  EXPECT_NE(dry_.Identify("NEW"), dry_.Identify("DATA"));

  EXPECT_FALSE(below_.Exists("NEW"));
  EXPECT_EQ("old", below_.Contents("LOG"));
  EXPECT_EQ("queue", below_.Contents("DATA"));
}

// An opening fails as the same opening of the file below would.
TEST_F(DryRunFileSystemTest, OpeningsFailAsBelow) {
  below_.SetReadOnly("LOCKED");
  EXPECT_RAISES(ErrorNumber::kPathFileAccessError, Open("LOCKED"));
  EXPECT_RAISES(ErrorNumber::kPathNotFound, Open("NODIR/USERS"));
  EXPECT_RAISES(ErrorNumber::kFileNotFound,
                dry_.Open("MISSING", Access::kRead, Creation::kMustExist, Operation::kOpenInput));
  std::unique_ptr<SystemFile> read_only = Open("LOCKED", Access::kRead);
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, Write(*read_only, 0, "x"));
  EXPECT_FALSE(below_.Exists("NODIR/USERS"));
  EXPECT_FALSE(dry_.Identify("MISSING"));
}

// A log appended to by two openings, the first over its end-of-file mark:
// every byte goes to the sink as it is written, and the second opening
// reads the last 128 bytes as the appending rule does.
TEST_F(DryRunFileSystemTest, AStreamedFileHandsOnEachWriteAsItIsMade) {
  below_.Put("LOG", "earlier\r\n\x1a");
  std::string handed;
  dry_.Stream("LOG", [&](std::string_view bytes) { handed += bytes; });
  std::uint64_t at = 0;
  std::unique_ptr<SystemFile> first = OpenAppending("LOG", at);
  EXPECT_EQ(9u, at);
  std::string lines;
  for (int line = 0; line < 1000; ++line) {
    const std::string text = "     line " + std::to_string(line) + "\r\n";
    Write(*first, at, text);
    at += text.size();
    lines += text;
    ASSERT_EQ(lines, handed);
  }
  std::unique_ptr<SystemFile> second = OpenAppending("LOG", at);
  EXPECT_EQ(9 + lines.size(), at);
  Write(*second, at, "summary\r\n");
  EXPECT_EQ(lines + "summary\r\n", handed);
  EXPECT_EQ("earlier\r\n\x1a", below_.Contents("LOG"));

  // What was handed on is gone, but for the last bytes and those before it.
  char byte;
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, second->ReadAt(9, std::span(&byte, 1)));
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, Write(*second, at, "x"));
  EXPECT_EQ(1u, second->ReadAt(8, std::span(&byte, 1)));
  EXPECT_EQ('\n', byte);
}

// A first write that ends before the old end of the file: the bytes between
// it and the next write go to the sink as the file reads there.
TEST_F(DryRunFileSystemTest, AStreamedFileHandsOnTheOldBytesItSkipsOver) {
  below_.Put("LOG",
             "ab\x1a"
             "cdefgh");
  std::string handed;
  dry_.Stream("LOG", [&](std::string_view bytes) { handed += bytes; });
  std::uint64_t at = 0;
  std::unique_ptr<SystemFile> first = OpenAppending("LOG", at);
  EXPECT_EQ(2u, at);
  Write(*first, at, "XY");
  std::unique_ptr<SystemFile> second = OpenAppending("LOG", at);
  EXPECT_EQ(9u, at);
  Write(*second, at, "Z");
  EXPECT_EQ("XYdefghZ", handed);
  EXPECT_EQ("abXYdefghZ", Seen("LOG"));
}

// A pipe takes what each opening writes after all written before.
TEST_F(DryRunFileSystemTest, AStreamedPipeTakesEveryOpeningsBytesInOrder) {
  below_.MakePipe("LOG");
  std::string handed;
  dry_.Stream("LOG", [&](std::string_view bytes) { handed += bytes; });
  for (std::string_view line : {"line\r\n", "summary\r\n"}) {
    Open("LOG")->Write(std::span(line.data(), line.size()));
  }
  EXPECT_EQ("line\r\nsummary\r\n", handed);
}

}  // namespace
}  // namespace bbs
