#include "tov/file_roles.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::tov {
namespace {

TEST(CheckBulletinIsNoOtherFileTest, RefusesEveryFileOfAnotherRole) {
  FakeFileSystem file_system;
  file_system.Put("BOARD.DAT", "records");
  file_system.Put("tov.prm", "parameters");
  file_system.Link("BOARD.DAT", "SECOND-NAME");
  // tov.log, tmpuser and tmpuser2 are missing: their names decide.
  for (const char* bulletin : {"BOARD.DAT", "./BOARD.DAT", "SECOND-NAME", "tov.prm", "tov.log",
                               "./tov.log", "tmpuser", "tmpuser2"}) {
    SCOPED_TRACE(bulletin);
    EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen,
                  CheckBulletinIsNoOtherFile(file_system, "BOARD.DAT", bulletin));
  }
}

TEST(CheckBulletinIsNoOtherFileTest, LetsAFileOfItsOwnPass) {
  FakeFileSystem file_system;
  file_system.Put("USERS", "records");
  file_system.Put("BULLET7", "the bulletin of the last run");
  for (const char* bulletin : {"BULLET7", "NEW-BULLETIN", "USERS2", "tmpuser3", "tov.lo"}) {
    CheckBulletinIsNoOtherFile(file_system, "USERS", bulletin);
  }
  // A missing user file is told by its name as well.
  CheckBulletinIsNoOtherFile(file_system, "MISSING", "BULLET7");
  EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen,
                CheckBulletinIsNoOtherFile(file_system, "MISSING", "MISSING"));
}

}  // namespace
}  // namespace bbs::tov
