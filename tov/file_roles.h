// The bulletin must be a file of its own. Written over the user file, tov.prm
// or tov.log it would destroy that file; written over a work file it would
// be deleted with it at the end of the run.
#pragma once

#include <string>

namespace bbs {
class FileSystem;
}  // namespace bbs

namespace bbs::tov {

// Raises 55 (file already open: the run holds that file in another role)
// when the bulletin file is the user file, tov.prm, tov.log, tmpuser or
// tmpuser2. "Is" means the same existing file, whatever the name leads to
// it (a hard or symbolic link, another spelling of the path), or, while
// either of the two is missing, the same name spelled plainly.
void CheckBulletinIsNoOtherFile(FileSystem& file_system, const std::string& user_file,
                                const std::string& bulletin_file);

}  // namespace bbs::tov
