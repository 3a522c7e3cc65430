#include "common/line_sort.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace bbs {
namespace {

constexpr char kEndOfFileMark = 26;
constexpr std::string_view kLineEnd = "\r\n";

// A line as offset and length into the input (and into its folded copy).
struct Line {
  std::size_t offset;
  std::size_t length;
};

std::string_view BeforeEndOfFileMark(std::string_view text) {
  return text.substr(0, std::min(text.find(kEndOfFileMark), text.size()));
}

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  lines.reserve(text.size() / 48 + 1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    else if (end > start && text[end - 1] == '\r') --end;
    lines.push_back({start, end - start});
    start = next;
  }
  return lines;
}

std::string FoldedCopy(std::string_view text) {
  std::string folded(text);
  for (char& byte : folded) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return folded;
}

// Compares as unsigned bytes (memcmp's rule); a beginning sorts first.
int CompareBytes(const char* bytes, Line a, Line b) {
  int by_bytes = std::memcmp(bytes + a.offset, bytes + b.offset, std::min(a.length, b.length));
  if (by_bytes != 0) return by_bytes;
  return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
}

}  // namespace

std::string SortLines(std::string_view text) {
  text = BeforeEndOfFileMark(text);
  std::vector<Line> lines = SplitLines(text);
  std::string folded = FoldedCopy(text);
  std::sort(lines.begin(), lines.end(), [&](Line a, Line b) {
    int by_folded = CompareBytes(folded.data(), a, b);
    return by_folded != 0 ? by_folded < 0 : CompareBytes(text.data(), a, b) < 0;
  });

  std::string sorted;
  sorted.reserve(text.size() + lines.size() * kLineEnd.size());
  for (Line line : lines) {
    sorted.append(text.substr(line.offset, line.length));
    sorted.append(kLineEnd);
  }
  return sorted;
}

}  // namespace bbs
