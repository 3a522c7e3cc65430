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

// Raises 55 (file already open: the run holds that file in another role)
// when the bulletin file is the user file, tov.prm, tov.log, tmpuser or
// tmpuser2, or when the user file is tov.log, tmpuser or tmpuser2. "Is"
// means the same existing file, whatever the name leads to it (a hard or
// symbolic link, another spelling of the path), or, while either of the two
// is missing, the same name spelled plainly. The failure names both roles:
// "the bulletin BULLET7 is the user file USERS".
void CheckEachFileHasOneRole(FileSystem& file_system, const std::string& user_file,
                             const std::string& bulletin_file);

}  // namespace bbs::tov
