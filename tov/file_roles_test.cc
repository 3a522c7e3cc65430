/*
 * Tries CheckEachFileHasOneRole on a fake file system with existing, linked and missing files.
 * Refusals are expected as error 55; a call that stands alone passes by raising nothing.
 */
#include "tov/file_roles.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fakes/expect_raises.h"
#include "tests/fakes/fake_file_system.h"

namespace bbs::tov {
namespace {

TEST(CheckEachFileHasOneRoleTest, RefusesABulletinThatIsAnotherFileOfTheRun) {
  FakeFileSystem file_system;
  file_system.Put("BOARD.DAT", "records");
  file_system.Put("tov.prm", "parameters");
  // The second name has nothing in common with the first, so only a comparison of the files
  // themselves can find this clash.
  file_system.Link("BOARD.DAT", "SECOND-NAME");
  // tov.log, tmpuser and tmpuser2 are missing: their names decide.
  for (const char* bulletin : {"BOARD.DAT", "./BOARD.DAT", "SECOND-NAME", "tov.prm", "tov.log",
                               "./tov.log", "tmpuser", "tmpuser2"}) {
    SCOPED_TRACE(bulletin);
    EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen,
                  CheckEachFileHasOneRole(file_system, "BOARD.DAT", bulletin));
  }
}

TEST(CheckEachFileHasOneRoleTest, LetsAFileOfItsOwnPass) {
  FakeFileSystem file_system;
  file_system.Put("USERS", "records");
  file_system.Put("BULLET7", "the bulletin of the last run");
  // Several of these names miss a role's name by one character, such as "tmpuser3" and "tov.lo",
  // so a comparison by prefix would fail here. "NEW-BULLETIN" does not exist yet, which is no
  // reason to refuse it.
  for (const char* bulletin : {"BULLET7", "NEW-BULLETIN", "USERS2", "tmpuser3", "tov.lo"}) {
    CheckEachFileHasOneRole(file_system, "USERS", bulletin);
  }
  // A missing user file is told by its name as well.
  CheckEachFileHasOneRole(file_system, "MISSING", "BULLET7");
  EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen,
                CheckEachFileHasOneRole(file_system, "MISSING", "MISSING"));
}

TEST(CheckEachFileHasOneRoleTest, RefusesAUserFileThatTheRunWrites) {
  FakeFileSystem file_system;
  file_system.Put("tmpuser2", "records");
  // USERS is a free name, but it leads to the sorted work file and so must be refused.
  file_system.Link("tmpuser2", "USERS");
  for (const char* user_file : {"tov.log", "tmpuser", "./tmpuser", "tmpuser2", "USERS"}) {
    SCOPED_TRACE(user_file);
    EXPECT_RAISES(ErrorNumber::kFileAlreadyOpen,
                  CheckEachFileHasOneRole(file_system, user_file, "BULLET7"));
  }
  // It is only read, as tov.prm is.
  CheckEachFileHasOneRole(file_system, "tov.prm", "BULLET7");
}

}  // namespace
}  // namespace bbs::tov
