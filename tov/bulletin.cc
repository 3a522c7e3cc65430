#include "tov/bulletin.h"

#include <algorithm>

#include "common/files.h"
#include "common/numbers.h"
#include "tov/file_plan.h"

namespace bbs::tov {
namespace {

constexpr std::string_view kBorderLine =
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::";
constexpr std::string_view kDividerRow =
    ":                                      :                                      :";
constexpr std::string_view kRowEnd = ":\r\n";  // the last colon and the line end
constexpr int kMiddleColonColumn = 40;
constexpr int kRightColonColumn = 79;

void WriteLine(Files& files, std::string_view text) {
  files.WriteText(kBulletinFileNumber, text);
  files.EndLine(kBulletinFileNumber);
}

void WriteCentredLine(Files& files, std::string_view text) {
  files.WriteText(kBulletinFileNumber, ":");
  files.ColumnTab(kBulletinFileNumber, CentringColumn(text.size()));
  files.WriteText(kBulletinFileNumber, text);
  files.ColumnTab(kBulletinFileNumber, kRightColonColumn);
  WriteLine(files, ":");
}

// The colon and blank before a cell, then the cell of `entry` (0: a blank
// cell), into `text` (its room reused).
void CellWithColon(const UserList& list, int entry, std::string& text) {
  text.assign(": ");
  if (entry == 0) {
    text.append(kCellWidth, ' ');
    return;
  }
  const auto index = static_cast<std::size_t>(entry - 1);
  AppendCellText(text, list.name(index), list.city(index));
}

// Each cell goes out in one piece with the colon before it.
void WriteBodyRow(Files& files, std::string_view left, std::string_view right) {
  files.WriteText(kBulletinFileNumber, left);
  files.ColumnTab(kBulletinFileNumber, kMiddleColonColumn);
  files.WriteText(kBulletinFileNumber, right);
  files.ColumnTab(kBulletinFileNumber, kRightColonColumn);
  files.WriteText(kBulletinFileNumber, kRowEnd);
}

}  // namespace

int CentringColumn(std::size_t length) {
  return RoundToInteger((80.0 - static_cast<double>(length)) / 2.0);
}

std::string CellText(std::string_view name, std::string_view city) {
  std::string cell;
  AppendCellText(cell, name, city);
  return cell;
}

void AppendCellText(std::string& cell, std::string_view name, std::string_view city) {
  const std::size_t start = cell.size();
  cell.append(name).append(" - ").append(city);
  cell.resize(std::min(cell.size(), start + kCellWidth));
}

int BodyRowCount(int entries) { return (entries + 1) / 2; }

int RightEntry(int row, int entries) {
  const int entry = row + BodyRowCount(entries);
  return entry <= entries ? entry : 0;
}

namespace {

void WriteLines(Files& files, std::string_view title, const UserList& list,
                const std::function<std::string()>& build_stamp) {
  WriteLine(files, " ");
  WriteLine(files, kBorderLine);
  WriteCentredLine(files, title);
  WriteCentredLine(files, build_stamp());
  WriteLine(files, kBorderLine);
  WriteLine(files, kDividerRow);
  const int entries = static_cast<int>(list.size());
  std::string left;  // reused for every row
  std::string right;
  for (int row = 1; row <= BodyRowCount(entries); ++row) {
    CellWithColon(list, row, left);
    CellWithColon(list, RightEntry(row, entries), right);
    WriteBodyRow(files, left, right);
  }
  WriteLine(files, kDividerRow);
  WriteLine(files, kBorderLine);
}

}  // namespace

// A failure while the text is composed (memory, the stamp) leaves the file
// as it was: the error trap's closing must not put a part of it in place.
void WriteBulletin(Files& files, std::string_view file_name, std::string_view title,
                   const UserList& list, const std::function<std::string()>& build_stamp) {
  files.OpenOutputWhole(file_name, kBulletinFileNumber);
  try {
    WriteLines(files, title, list, build_stamp);
  } catch (...) {
    files.Abandon(kBulletinFileNumber);
    throw;
  }
  files.Close(kBulletinFileNumber);
}

}  // namespace bbs::tov
