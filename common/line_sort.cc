#include "common/line_sort.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bbs {
namespace {

constexpr char kEndOfFileMark = 26;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kPackedLength = 16;

unsigned char Folded(char byte) {
  unsigned char code = static_cast<unsigned char>(byte);
  return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

// A line with its first 16 folded bytes packed into two numbers that order
// like them, so that most comparisons never touch the line's bytes.
struct Line {
  std::uint64_t folded_bytes_1_to_8;
  std::uint64_t folded_bytes_9_to_16;
  std::string_view bytes;
};

// The 8 folded bytes from `start` (0 for those past the end of the line) as a
// big-endian number: numeric order is unsigned-byte order.
std::uint64_t PackedFoldedBytes(std::string_view line, std::size_t start) {
  std::uint64_t number = 0;
  for (std::size_t i = start; i < start + 8; ++i) {
    number = number << 8 | (i < line.size() ? Folded(line[i]) : 0);
  }
  return number;
}

Line LineOf(std::string_view bytes) {
  return {PackedFoldedBytes(bytes, 0), PackedFoldedBytes(bytes, 8), bytes};
}

// The sort order for two lines whose first `from` folded bytes are equal.
bool LessFrom(std::string_view a, std::string_view b, std::size_t from) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = from; i < common; ++i) {
    if (Folded(a[i]) != Folded(b[i])) return Folded(a[i]) < Folded(b[i]);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // equal when folded: raw unsigned bytes decide
}

bool SortsBefore(const Line& a, const Line& b) {
  if (a.folded_bytes_1_to_8 != b.folded_bytes_1_to_8) {
    return a.folded_bytes_1_to_8 < b.folded_bytes_1_to_8;
  }
  if (a.folded_bytes_9_to_16 != b.folded_bytes_9_to_16) {
    return a.folded_bytes_9_to_16 < b.folded_bytes_9_to_16;
  }
  return LessFrom(a.bytes, b.bytes, kPackedLength);
}

std::string_view BeforeEndOfFileMark(std::string_view text) {
  return text.substr(0, text.find(kEndOfFileMark));
}

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    std::size_t line_feed = text.find('\n');
    std::string_view line = text.substr(0, line_feed);
    if (line_feed == std::string_view::npos) {
      text = {};
    } else {
      text.remove_prefix(line_feed + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
    }
    lines.push_back(LineOf(line));
  }
  return lines;
}

}  // namespace

std::string SortLines(std::string_view text) {
  text = BeforeEndOfFileMark(text);
  std::vector<Line> lines = SplitLines(text);
  // A lambda, not the function's address, so that the comparison is inlined.
  std::sort(lines.begin(), lines.end(),
            [](const Line& a, const Line& b) { return SortsBefore(a, b); });

  std::string sorted;
  sorted.reserve(text.size() + lines.size() * kLineEnd.size());
  for (const Line& line : lines) {
    sorted.append(line.bytes);
    sorted.append(kLineEnd);
  }
  return sorted;
}

}  // namespace bbs
