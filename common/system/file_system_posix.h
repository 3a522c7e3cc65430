// What the real file system's sources share (file_system_posix.cc,
// file_replacement_posix.cc): not for use elsewhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/file_system.h"

namespace bbs::posix {

// The directory a name lies in: "." for a bare name.
std::string ParentOf(const std::string& name);

// Raises the error of the errno left by a failed call on `name`, with the
// system's reason.
[[noreturn]] void RaiseFromErrno(Operation where, const std::string& name);

// Puts a new file holding `text` in the place of the regular file open as
// `descriptor` under `name`: written and synced beside it, given its owner,
// group, mode and extended attributes (an access list among them), then
// renamed over it. False, with nothing changed, where that would lose what
// the operator set (a second hard link, a directory the run cannot write, an
// owner or attribute the new file cannot take, a name that no longer leads
// to the file); raises, with nothing changed, when writing the new file
// fails.
bool ReplaceByNewFile(int descriptor, const std::string& name, std::string_view text);

// The suffix of the new file's name while it is renamed into place, or
// while it is written where the system makes no unnamed files.
inline constexpr std::string_view kNewFileSuffix = ".tov-new";

// The content of the file open as `descriptor` (opened afresh for reading);
// nothing when it cannot be read.
std::optional<std::string> ReadContent(int descriptor);

}  // namespace bbs::posix
