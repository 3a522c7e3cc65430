#include "tov/bulletin.h"

#include <algorithm>

#include "common/files.h"
#include "common/numbers.h"

namespace bbs::tov {
namespace {

constexpr std::string_view kBorderLine =
    ":::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::::";
constexpr std::string_view kDividerRow =
    ":                                      :                                      :";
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

// The cell of `entry` into `cell` (its room reused); 0 is a blank cell.
void EntryCell(const UserList& list, int entry, std::string& cell) {
  cell.clear();
  if (entry == 0) {
    cell.append(kCellWidth, ' ');
    return;
  }
  const auto index = static_cast<std::size_t>(entry - 1);
  AppendCellText(cell, list.name(index), list.city(index));
}

void WriteBodyRow(Files& files, std::string_view left, std::string_view right) {
  files.WriteText(kBulletinFileNumber, ": ");
  files.WriteText(kBulletinFileNumber, left);
  files.ColumnTab(kBulletinFileNumber, kMiddleColonColumn);
  files.WriteText(kBulletinFileNumber, ": ");
  files.WriteText(kBulletinFileNumber, right);
  files.ColumnTab(kBulletinFileNumber, kRightColonColumn);
  WriteLine(files, ":");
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

void WriteBulletin(Files& files, std::string_view file_name, std::string_view title,
                   const UserList& list, const std::function<std::string()>& build_stamp) {
  files.OpenOutput(file_name, kBulletinFileNumber);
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
    EntryCell(list, row, left);
    EntryCell(list, RightEntry(row, entries), right);
    WriteBodyRow(files, left, right);
  }
  WriteLine(files, kDividerRow);
  WriteLine(files, kBorderLine);
  files.Close(kBulletinFileNumber);
}

}  // namespace bbs::tov
