// Every file of a run has one role. The bulletin written over the user file,
// tov.prm or tov.log would destroy that file, and written over a work file it
// would be deleted with it at the end of the run; a user file that is a work
// file or the log would be overwritten, or deleted, by the run itself.
#pragma once

#include <string>

namespace bbs {
class FileSystem;
}  // namespace bbs

namespace bbs::tov {

// A log that is another role's file cannot take the error entry either (it
// would land in that file): these throw FailureInTrap with 55, which ends the
// run with the fatal report. The first is checked before tov.prm is read, the
// second as soon as the user file's name is known.
void CheckLogIsNotTheParameterFile(FileSystem& file_system);
void CheckLogIsNotTheUserFile(FileSystem& file_system, const std::string& user_file);

// Raises 55 (file already open: the run holds that file in another role)
// when the user file or the bulletin file is named as tmpuser or tmpuser2,
// compared by the path it leads to (symbolic links followed) with the work
// file's own name. Checked before the work files are removed.
void CheckNoneIsAWorkFile(FileSystem& file_system, const std::string& user_file,
                          const std::string& bulletin_file);

// Raises 55 when the bulletin file is the user file, tov.prm, tov.log,
// tmpuser or tmpuser2, or when the user file is tov.log, tmpuser or tmpuser2.
// "Is" means the same existing file, whatever the name leads to it (a hard or
// symbolic link, another spelling of the path), or the same path once
// symbolic links are followed, also to a file that does not exist yet. The
// failure names both roles: "the bulletin BULLET7 is the user file USERS".
void CheckEachFileHasOneRole(FileSystem& file_system, const std::string& user_file,
                             const std::string& bulletin_file);

}  // namespace bbs::tov
