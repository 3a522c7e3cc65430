#include "morvane/overlay_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::morvane {
namespace {

class OverlayFileSystemTest : public testing::Test {
 protected:
  std::unique_ptr<SystemFile> Open(const std::string& name, Access access = Access::kReadWrite,
                                   Creation creation = Creation::kCreate) {
    return overlay_.Open(name, access, creation, Operation::kOpenRandom);
  }

  // The whole file as the overlay shows it.
  std::string Seen(const std::string& name) {
    std::unique_ptr<SystemFile> file =
        overlay_.Open(name, Access::kRead, Creation::kMustExist, Operation::kOpenInput);
    std::string bytes(file->Size(), '?');
    bytes.resize(file->ReadAt(0, bytes));
    return bytes;
  }

  static void Write(SystemFile& file, std::uint64_t offset, std::string_view bytes) {
    file.WriteAt(offset, std::span(bytes.data(), bytes.size()));
  }

  FakeFileSystem below_;
  OverlayFileSystem overlay_{below_};
};

TEST_F(OverlayFileSystemTest, WritesAreSeenThroughTheOverlayOnly) {
  below_.Put("USERS", "abcdefghij");
  {
    std::unique_ptr<SystemFile> file = Open("USERS");
    Write(*file, 2, "XY");
    Write(*file, 4, "123456");  // after a piece, to the end of the file
    Write(*file, 8, "Q");       // within a piece
    Write(*file, 14, "Z");      // beyond the end: a hole of zero bytes
    EXPECT_EQ(15u, file->Size());
  }
  const std::string written("XY1234Q6\0\0\0\0Z", 13);

  EXPECT_EQ("ab" + written, Seen("USERS"));
  EXPECT_EQ(written, overlay_.WrittenPart("USERS"));
  EXPECT_EQ("abcdefghij", below_.Contents("USERS"));
  below_.Put("USERS", "ABCDEFGHIJ");  // what nothing overwrote is read from below
  EXPECT_EQ("AB" + written, Seen("USERS"));
}

TEST_F(OverlayFileSystemTest, InOrderTransfersAndResizingStayInMemory) {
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

TEST_F(OverlayFileSystemTest, CreatingEmptyingAndRemovingStayInMemory) {
  below_.Put("LOG", "old");
  below_.Put("DATA", "queue");

  Write(*Open("NEW"), 0, "made here");
  Write(*Open("LOG", Access::kWrite, Creation::kCreateEmpty), 0, "new");
  overlay_.Remove("DATA");

  EXPECT_EQ("made here", Seen("NEW"));
  EXPECT_EQ("new", Seen("LOG"));
  EXPECT_FALSE(overlay_.Identify("DATA"));
  EXPECT_RAISES(ErrorNumber::kFileNotFound, Seen("DATA"));
  EXPECT_RAISES(ErrorNumber::kFileNotFound, overlay_.Remove("DATA"));
  Open("DATA");  // created again, empty
  EXPECT_EQ("", Seen("DATA"));
  EXPECT_EQ(below_.Identify("LOG"), overlay_.Identify("LOG"));
  EXPECT_TRUE(overlay_.Identify("NEW"));
  EXPECT_NE(overlay_.Identify("NEW"), overlay_.Identify("DATA"));

  EXPECT_FALSE(below_.Exists("NEW"));
  EXPECT_EQ("old", below_.Contents("LOG"));
  EXPECT_EQ("queue", below_.Contents("DATA"));
}

// An opening fails as the same opening of the file below would.
TEST_F(OverlayFileSystemTest, OpeningsFailAsBelow) {
  below_.SetReadOnly("LOCKED");
  EXPECT_RAISES(ErrorNumber::kPathFileAccessError, Open("LOCKED"));
  EXPECT_RAISES(ErrorNumber::kPathNotFound, Open("NODIR/USERS"));
  EXPECT_RAISES(
      ErrorNumber::kFileNotFound,
      overlay_.Open("MISSING", Access::kRead, Creation::kMustExist, Operation::kOpenInput));
  std::unique_ptr<SystemFile> read_only = Open("LOCKED", Access::kRead);
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, Write(*read_only, 0, "x"));
  EXPECT_FALSE(below_.Exists("NODIR/USERS"));
  EXPECT_FALSE(overlay_.Identify("MISSING"));
}

// A streamed file, appended to by two openings as a log is, hands on its
// written part while it grows, keeping only its last bytes, and all it
// hands on is the written part that an overlay keeping everything gives.
TEST_F(OverlayFileSystemTest, AStreamedFileHandsOnItsWrittenPartAsItGrows) {
  constexpr std::size_t kChunk = 32 * 1024;
  constexpr int kChunks = 12;
  constexpr std::uint64_t kStart = 9;  // over the end-of-file mark
  below_.Put("LOG", "earlier\r\n\x1a");
  OverlayFileSystem keeping(below_);
  std::string handed;
  overlay_.Stream("LOG", [&](std::string_view bytes) { handed += bytes; });
  for (OverlayFileSystem* overlay : {&overlay_, &keeping}) {
    std::unique_ptr<SystemFile> first =
        overlay->Open("LOG", Access::kReadWrite, Creation::kCreate, Operation::kOpenAppend);
    for (int chunk = 0; chunk < kChunks; ++chunk) {
      Write(*first, kStart + chunk * kChunk, std::string(kChunk, static_cast<char>('a' + chunk)));
      if (overlay == &overlay_) {
        const std::uint64_t written = (chunk + 1) * kChunk;
        EXPECT_LT(written - handed.size(), 2 * OverlayFileSystem::kStreamKept + kChunk);
      }
    }
    // The second opening reads the last 128 bytes, as the appending rule does.
    std::unique_ptr<SystemFile> second =
        overlay->Open("LOG", Access::kReadWrite, Creation::kCreate, Operation::kOpenAppend);
    const std::uint64_t end = second->Size();
    std::string last(128, '?');
    EXPECT_EQ(128u, second->ReadAt(end - 128, last));
    EXPECT_EQ(std::string(128, 'a' + kChunks - 1), last);
    Write(*second, end, "summary\r\n \r\n");
  }
  overlay_.FinishStream("LOG");
  EXPECT_EQ(keeping.WrittenPart("LOG"), handed);
  EXPECT_EQ(kChunks * kChunk + 12, handed.size());
  EXPECT_EQ("earlier\r\n\x1a", below_.Contents("LOG"));

  // What was handed on is gone.
  std::unique_ptr<SystemFile> log = Open("LOG");
  char byte;
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, log->ReadAt(kStart, std::span(&byte, 1)));
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, Write(*log, kStart + 5, "x"));
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, log->Resize(3));
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, Open("LOG", Access::kWrite, Creation::kCreateEmpty));
  EXPECT_RAISES(ErrorNumber::kDeviceIoError, overlay_.Remove("LOG"));
  EXPECT_EQ(1u, log->ReadAt(0, std::span(&byte, 1)));  // before the written part
  EXPECT_EQ('e', byte);
}

// Over a pipe nothing is handed on early: its written part cannot be read
// back, and the end fails as WrittenPart does.
TEST_F(OverlayFileSystemTest, AStreamedPipeHandsOnNothing) {
  below_.MakePipe("LOG");
  std::string handed;
  overlay_.Stream("LOG", [&](std::string_view bytes) { handed += bytes; });
  std::unique_ptr<SystemFile> log = Open("LOG");
  const std::string lines(4 * OverlayFileSystem::kStreamKept, 'x');
  log->Write(std::span(lines.data(), lines.size()));
  EXPECT_EQ("", handed);
  EXPECT_THROW(overlay_.FinishStream("LOG"), Failure);
  EXPECT_EQ("", handed);
}

}  // namespace
}  // namespace bbs::morvane
