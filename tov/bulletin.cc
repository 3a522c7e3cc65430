#include "tov/bulletin.h"

#include <algorithm>

#include "common/files.h"
#include "common/numbers.h"
#include "common/reading_rules.h"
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

// The bulletin's text, composed in memory as the file's writer would write it
// (the column counter of a file and its column-tab rule), then handed to the
// file whole: it is committed whole anyway, and one text reserved at its size
// costs no copy and no growth.
class BulletinText {
 public:
  explicit BulletinText(std::size_t expected_size) { text_.reserve(expected_size); }

  void Write(std::string_view bytes) { text_.append(bytes); }
  void WriteLine(std::string_view bytes) { text_.append(bytes).append(kLineEnd); }
  void ColumnTab(int column) {
    const ColumnTabMove move = PlanColumnTab(column, Column(), kFileColumnModulus);
    if (move.line_end) text_.append(kLineEnd);
    text_.append(static_cast<std::size_t>(move.blanks), ' ');
  }
  // ": " and the cell of `entry` (0: a blank cell).
  void WriteCell(const UserList& list, int entry) {
    text_.append(": ");
    if (entry == 0) {
      text_.append(kCellWidth, ' ');
      return;
    }
    const auto index = static_cast<std::size_t>(entry - 1);
    AppendCellText(text_, list.name(index), list.city(index));
  }

  std::string Take() { return std::move(text_); }

 private:
  // The column counter after every byte so far; each byte is counted once.
  int Column() {
    column_ = AdvanceColumn(column_, std::string_view(text_).substr(counted_));
    counted_ = text_.size();
    return column_;
  }

  std::string text_;
  std::size_t counted_ = 0;  // the bytes of text_ that column_ takes in
  std::uint8_t column_ = 0;
};

void WriteCentredLine(BulletinText& text, std::string_view line) {
  text.Write(":");
  text.ColumnTab(CentringColumn(line.size()));
  text.Write(line);
  text.ColumnTab(kRightColonColumn);
  text.WriteLine(":");
}

void WriteBodyRow(BulletinText& text, const UserList& list, int left, int right) {
  text.WriteCell(list, left);
  text.ColumnTab(kMiddleColonColumn);
  text.WriteCell(list, right);
  text.ColumnTab(kRightColonColumn);
  text.Write(kRowEnd);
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

// The bulletin's length when every line is 79 columns; a title too long for
// its line takes more, and the text then grows.
std::size_t ExpectedSize(std::size_t entries) {
  constexpr std::size_t kLineLength = 81;  // 79 columns and the line end
  constexpr std::size_t kFrameLines = 7;   // all lines but the blank one and the rows
  return 3 + (kFrameLines + (entries + 1) / 2) * kLineLength;
}

std::string ComposeBulletin(std::string_view title, const UserList& list,
                            const std::function<std::string()>& build_stamp) {
  BulletinText text(ExpectedSize(list.size()));
  text.WriteLine(" ");
  text.WriteLine(kBorderLine);
  WriteCentredLine(text, title);
  WriteCentredLine(text, build_stamp());
  text.WriteLine(kBorderLine);
  text.WriteLine(kDividerRow);
  const int entries = static_cast<int>(list.size());
  for (int row = 1; row <= BodyRowCount(entries); ++row) {
    WriteBodyRow(text, list, row, RightEntry(row, entries));
  }
  text.WriteLine(kDividerRow);
  text.WriteLine(kBorderLine);
  return text.Take();
}

}  // namespace

// A failure while the text is composed (memory, the stamp) leaves the file
// as it was: the error trap's closing must not put a part of it in place.
void WriteBulletin(Files& files, std::string_view file_name, std::string_view title,
                   const UserList& list, const std::function<std::string()>& build_stamp) {
  files.OpenOutputWhole(file_name, kBulletinFileNumber);
  try {
    files.WriteComposed(kBulletinFileNumber, ComposeBulletin(title, list, build_stamp));
  } catch (...) {
    files.Abandon(kBulletinFileNumber);
    throw;
  }
  files.Close(kBulletinFileNumber);
}

}  // namespace bbs::tov
