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

// The bulletin's lines go through the file's column counter and column-tab
// rule (Files::ColumnTab); the file is written whole, in memory until closed.
class BulletinWriter {
 public:
  BulletinWriter(Files& files, const UserList& list) : files_(files), list_(list) {}

  void Write(std::string_view bytes) { files_.WriteText(kBulletinFileNumber, bytes); }
  void WriteLine(std::string_view bytes) {
    Write(bytes);
    files_.EndLine(kBulletinFileNumber);
  }
  void ColumnTab(int column) { files_.ColumnTab(kBulletinFileNumber, column); }
  // ": " and the cell of `entry` (0: a blank cell).
  void WriteCell(int entry) {
    cell_.assign(": ");
    if (entry == 0) {
      cell_.append(kCellWidth, ' ');
    } else {
      const auto index = static_cast<std::size_t>(entry - 1);
      AppendCellText(cell_, list_.name(index), list_.city(index));
    }
    Write(cell_);
  }

 private:
  Files& files_;
  const UserList& list_;
  std::string cell_;  // its room reused from cell to cell
};

void WriteCentredLine(BulletinWriter& text, std::string_view line) {
  text.Write(":");
  text.ColumnTab(CentringColumn(line.size()));
  text.Write(line);
  text.ColumnTab(kRightColonColumn);
  text.WriteLine(":");
}

void WriteBodyRow(BulletinWriter& text, int left, int right) {
  text.WriteCell(left);
  text.ColumnTab(kMiddleColonColumn);
  text.WriteCell(right);
  text.ColumnTab(kRightColonColumn);
  text.Write(kRowEnd);
}

}  // namespace

int CentringColumn(std::size_t length) {
  return RoundToInteger((80.0 - static_cast<double>(length)) / 2.0);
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

// The bulletin's length when every line is 79 columns; a title too long for
// its line takes more, and the text then grows.
std::size_t ExpectedSize(std::size_t entries) {
  constexpr std::size_t kLineLength = 81;  // 79 columns and the line end
  constexpr std::size_t kFrameLines = 7;   // all lines but the blank one and the rows
  return 3 + (kFrameLines + (entries + 1) / 2) * kLineLength;
}

void WriteBulletinText(Files& files, std::string_view title, const UserList& list,
                       const std::function<std::string()>& build_stamp) {
  files.ExpectLength(kBulletinFileNumber, ExpectedSize(list.size()));
  BulletinWriter text(files, list);
  text.WriteLine(" ");
  text.WriteLine(kBorderLine);
  WriteCentredLine(text, title);
  WriteCentredLine(text, build_stamp());
  text.WriteLine(kBorderLine);
  text.WriteLine(kDividerRow);
  const int entries = static_cast<int>(list.size());
  for (int row = 1; row <= BodyRowCount(entries); ++row) {
    WriteBodyRow(text, row, RightEntry(row, entries));
  }
  text.WriteLine(kDividerRow);
  text.WriteLine(kBorderLine);
}

}  // namespace

// A failure while the text is written into memory (memory, the stamp) leaves
// the file as it was: the error trap's closing must not put a part of it in place.
void WriteBulletin(Files& files, std::string_view file_name, std::string_view title,
                   const UserList& list, const std::function<std::string()>& build_stamp) {
  files.OpenOutputWhole(file_name, kBulletinFileNumber);
  try {
    WriteBulletinText(files, title, list, build_stamp);
  } catch (...) {
    files.Abandon(kBulletinFileNumber);
    throw;
  }
  files.Close(kBulletinFileNumber);
}

}  // namespace bbs::tov
