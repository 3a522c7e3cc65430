// The directory bulletin: a text file 79 columns wide, framed in colons.
//
//    (one blank)
//   :::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::
//   :                            BBS User's Directory                             :
//   :            Current as of Wednesday, December 20, 1989 at 10:15              :
//   :::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::
//   :                                      :                                      :
//   : ADAMS, CAROL - ALDERGROVE, KS        : DIAZ, ROSA - DUNHOLLOW, PA           :
//   ...  body rows: entry r on the left, entry r + H on the right
//   :                                      :                                      :
//   :::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::
//
// Colons stand in columns 1, 40 and 79; the cells in columns 3-39 and 42-78.
// Lines are written through the column-tab rule, so a text too long for its
// place moves the colons to the lines after it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tov/user_list.h"

namespace bbs {
class Files;
}  // namespace bbs

namespace bbs::tov {

inline constexpr std::size_t kCellWidth = 37;

// (80 - length) / 2, the half going to the even neighbour: 20 -> 30,
// 21 -> 30, 23 -> 28, 79 -> 0; zero or negative above 79.
int CentringColumn(std::size_t length);

// The first 37 characters of name, " - ", city, appended to `cell`.
void AppendCellText(std::string& cell, std::string_view name, std::string_view city);

// Body rows of N entries: N / 2 rounded up.
int BodyRowCount(int entries);
// The entry (1-based) in the right cell of body row `row`; 0 for a blank cell.
int RightEntry(int row, int entries);

// Writes the bulletin file (opened for output as kBulletinFileNumber and
// closed at the end). `build_stamp` is called once, after the title line.
// The file is replaced whole or not at all (Files::OpenOutputWhole): after a
// failure it holds the earlier bulletin, or is missing when there was none.
void WriteBulletin(Files& files, std::string_view file_name, std::string_view title,
                   const UserList& list, const std::function<std::string()>& build_stamp);

}  // namespace bbs::tov
