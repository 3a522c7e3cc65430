// The files of a city update: their names and the numbers they are opened
// under. A number is free again once its file is closed: the parameter file
// is read and closed before the user file is opened, so both take number 1;
// the user file, the session data file and the log are open together while
// the entries are applied. The error trap closes every file before it opens
// the log, so it takes number 1 again.
//
//   phase        number  file          opened for
//   parameters   1       morvane.prm   input
//   entries      1       the user file random access (named by morvane.prm)
//                2       morvane.dat   input
//                3       morvane.log   append
//   summary      3       morvane.log   append
//   error trap   1       morvane.log   append
#pragma once

#include <string_view>

namespace bbs::morvane {

inline constexpr std::string_view kParameterFileName = "morvane.prm";
inline constexpr std::string_view kSessionFileName = "morvane.dat";
inline constexpr std::string_view kLogFileName = "morvane.log";

inline constexpr int kParameterFileNumber = 1;
inline constexpr int kUserFileNumber = 1;
inline constexpr int kSessionFileNumber = 2;
inline constexpr int kLogFileNumber = 3;
inline constexpr int kTrapLogFileNumber = 1;

}  // namespace bbs::morvane
