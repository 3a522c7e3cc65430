// The files of a run of the bulletin generator: their names and the numbers
// they are opened under. A number is free again once its file is closed, and
// every phase closes its files before the next one opens its own, so each
// phase takes number 1 for its first file. Only the files open together need
// numbers of their own: the user file and the work file during the scan, and
// the log beside whatever a failure left open (the error trap writes its
// entry before it closes the rest).
//
//   phase        number  file                 opened for
//   parameters   1       tov.prm              input; output when it is missing
//   scan         1       the user file        random access (named by tov.prm)
//                2       tmpuser              output
//   sort         -       tmpuser -> tmpuser2  the command interpreter's sort
//   load         -       tmpuser2             read whole, not by number
//   bulletin     1       the bulletin file    output, whole (named by tov.prm)
//   any          3       tov.log              append, one entry, then closed
#pragma once

#include <string_view>

namespace bbs::tov {

inline constexpr std::string_view kParameterFileName = "tov.prm";
inline constexpr int kParameterFileNumber = 1;

inline constexpr int kUserFileNumber = 1;
inline constexpr std::string_view kWorkFileName = "tmpuser";
inline constexpr int kWorkFileNumber = 2;

inline constexpr std::string_view kSortedWorkFileName = "tmpuser2";

inline constexpr int kBulletinFileNumber = 1;

inline constexpr std::string_view kLogFileName = "tov.log";
inline constexpr int kLogFileNumber = 3;

}  // namespace bbs::tov
