/*
 * Turns error numbers into message texts and builds the Failure exceptions that carry them. A
 * Failure fixes its number and main text when constructed; AtLine and Explain can then add a line
 * and a detail. FailureText puts all parts in one text, while SystemPart gives only the system's
 * reason with its file, for adding to another text.
 */
#include "common/error.h"

#include <array>
#include <utility>

#include "common/shown_name.h"

namespace bbs {
namespace {

struct MessageRow {
  int number;
  std::string_view message;
};

// The search takes the first match, so a number should appear only once; the order does not matter
// to it.
constexpr std::array kMessages{
    MessageRow{2, "Syntax error"},
    MessageRow{3, "RETURN without GOSUB"},
    MessageRow{4, "Out of DATA"},
    MessageRow{5, "Illegal function call"},
    MessageRow{6, "Overflow"},
    MessageRow{7, "Out of memory"},
    MessageRow{9, "Subscript out of range"},
    MessageRow{10, "Duplicate definition"},
    MessageRow{11, "Division by zero"},
    MessageRow{13, "Type mismatch"},
    MessageRow{14, "Out of string space"},
    MessageRow{16, "String formula too complex"},
    MessageRow{19, "No RESUME"},
    MessageRow{20, "RESUME without error"},
    MessageRow{24, "Device timeout"},
    MessageRow{25, "Device fault"},
    MessageRow{27, "Out of paper"},
    MessageRow{39, "CASE ELSE expected"},
    MessageRow{40, "Variable required"},
    MessageRow{50, "FIELD overflow"},
    MessageRow{51, "Internal error"},
    MessageRow{52, "Bad file name or number"},
    MessageRow{53, "File not found"},
    MessageRow{54, "Bad file mode"},
    MessageRow{55, "File already open"},
    MessageRow{56, "FIELD statement active"},
    MessageRow{57, "Device I/O error"},
    MessageRow{58, "File already exists"},
    MessageRow{59, "Bad record length"},
    MessageRow{61, "Disk full"},
    MessageRow{62, "Input past end of file"},
    MessageRow{63, "Bad record number"},
    MessageRow{64, "Bad file name"},
    MessageRow{67, "Too many files"},
    MessageRow{68, "Device unavailable"},
    MessageRow{69, "Communication-buffer overflow"},
    MessageRow{70, "Permission denied"},
    MessageRow{71, "Disk not ready"},
    MessageRow{72, "Disk-media error"},
    MessageRow{73, "Advanced feature unavailable"},
    MessageRow{74, "Rename across disks"},
    MessageRow{75, "Path/File access error"},
    MessageRow{76, "Path not found"},
};

}  // namespace

std::string_view Message(int number) {
  for (const MessageRow& row : kMessages) {
    if (row.number == number) return row.message;
  }
  // Numbers in the gaps of the table, such as 8 or 12, end here.
  return "Unprintable error";
}

std::string_view Message(ErrorNumber number) { return Message(AsInt(number)); }

Failure::Failure(ErrorNumber number, std::string file, std::string reason)
    : number_(number), file_(std::move(file)), reason_(std::move(reason)) {
  // Built once here so that what() can return a pointer without allocating; a line or detail added
  // later does not change it. Number 53 gives "error 53: File not found".
  what_ = "error " + std::to_string(AsInt(number_)) + ": " + std::string(Message(number_));
}

const char* Failure::what() const noexcept { return what_.c_str(); }

Failure& Failure::AtLine(int line) {
  line_ = line;
  return *this;
}

Failure& Failure::Explain(std::string detail) {
  detail_ = std::move(detail);
  return *this;
}

// Empty without a reason, even when there is a file. The leading space lets a caller append the
// result as it is.
std::string SystemPart(const Failure& failure) {
  if (failure.reason().empty()) return {};
  if (failure.file().empty()) return " (" + failure.reason() + ")";
  return " (" + ShownName(failure.file()) + ": " + failure.reason() + ")";
}

std::string FailureText(const Failure& failure) {
  std::string place;
  if (!failure.file().empty()) place = ShownName(failure.file());
  if (failure.line() > 0) place += ", line " + std::to_string(failure.line());
  std::string why = failure.reason();
  if (!why.empty() && !failure.detail().empty()) why += ", ";
  why += failure.detail();
  if (!place.empty() && !why.empty()) place += ": ";
  place += why;
  if (place.empty()) return failure.what();
  return failure.what() + (" (" + place + ")");
}

void Raise(ErrorNumber number, std::string_view file) { throw Failure(number, std::string(file)); }

void RaiseExplained(ErrorNumber number, std::string detail) {
  // Explain returns a reference to the temporary, so the throw copies the Failure before the
  // temporary ends.
  throw Failure(number).Explain(std::move(detail));
}

}  // namespace bbs
