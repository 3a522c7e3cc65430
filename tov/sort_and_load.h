// The sort of the work file through the command interpreter, and the load of
// the sorted work file tmpuser2 into the name and city lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/error.h"
#include "tov/user_list.h"

namespace bbs {
class CommandInterpreter;
class FileSystem;
}  // namespace bbs

namespace bbs::tov {

inline constexpr std::string_view kSortCommand = "sort <tmpuser >tmpuser2";

// Preparing the lists: the record count must round to a 16-bit whole number
// (raises 6 from 32,767.5 on, naming `user_file`). The lists start empty and
// grow as loaded.
void CheckListCapacity(float record_count, std::string_view user_file);

// Runs "sort <tmpuser >tmpuser2". What the command does is not examined,
// with two exceptions where the built-in interpreter tells: a full disk it
// met (61), and a work file it refused or could not take as its own (55,
// a link or another file planted at the name) end the run with that
// failure. Whatever else happened, the load's check tells.
void SortWorkFile(CommandInterpreter& interpreter);

// Whether a listed name reaches the bulletin: not empty and its first byte
// has code 65 ("A") or above. One-word names (", WORD") are dropped.
bool IsListed(std::string_view name);

// Reads the sorted work file, name and city field by field, keeping the
// listed entries; the file is closed again. It is read only as a file the
// run made (FileSystem::OpenMadeFile): 55 for a link, a pipe or any file
// but the one the built-in sort created (or, from another interpreter, one
// with a second link or of another account), before a byte is read. Raises
// 53 when it is missing and 6 for an entry beyond position 32,767. Every
// entry counts, listed or not: unless they are exactly the `scan_lines`
// lines the scan wrote, and the file's last line is whole, the sort lost
// some (a full disk, a sort that failed, a file another process cut short)
// and the load raises 62. With no line written, the empty file is the
// expected one and gives an empty list.
//
// The file is read whole into memory and the list keeps its bytes: the
// usual entry is seen in place and not copied. A file longer than a list
// keeps cannot hold the scan's lines: 62, before it is read.
UserList LoadSortedWorkFile(FileSystem& file_system, std::size_t scan_lines);

}  // namespace bbs::tov
