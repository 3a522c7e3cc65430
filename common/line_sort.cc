#include "common/line_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "common/error.h"
#include "common/reading_rules.h"
#include "common/text.h"

namespace bbs {
namespace {

constexpr std::size_t kPackedWords = 3;
constexpr std::size_t kPackedLength = 8 * kPackedWords;
constexpr std::size_t kPieceSize = 64 * 1024;

unsigned char Folded(char byte) { return static_cast<unsigned char>(UpperCaseByte(byte)); }

// A line with its first 24 folded bytes packed into three numbers that order
// like them, so that most comparisons never touch the line's bytes. The line
// itself is given by its place in the text, which keeps this small.
struct Line {
  std::uint64_t folded[kPackedWords];
  std::uint32_t offset;
  std::uint32_t length;
};

constexpr std::uint64_t kEveryByte = 0x0101010101010101;

// The case fold (UpperCaseByte) of eight bytes, all at once: a byte is a lower-
// case letter when its low seven bits reach 'a' but not beyond 'z' and its top
// bit is clear; its bit 0x20 is then cleared. No sum carries out of its byte.
std::uint64_t FoldedWord(std::uint64_t bytes) {
  const std::uint64_t low_bits = bytes & (0x7F * kEveryByte);
  const std::uint64_t from_a = low_bits + (0x80 - 'a') * kEveryByte;
  const std::uint64_t beyond_z = low_bits + (0x7F - 'z') * kEveryByte;
  const std::uint64_t lower = (from_a ^ beyond_z) & ~bytes & (0x80 * kEveryByte);
  return bytes ^ (lower >> 2);
}

// The 8 folded bytes from `start` (0 for those past the end of the line) as a
// big-endian number: numeric order is unsigned-byte order.
std::uint64_t PackedFoldedBytes(std::string_view line, std::size_t start) {
  unsigned char bytes[8] = {};
  if (start + 8 <= line.size()) {
    std::memcpy(bytes, line.data() + start, 8);  // the usual case, in one move
  } else if (start < line.size()) {
    std::memcpy(bytes, line.data() + start, line.size() - start);
  }
  std::uint64_t number = 0;
  for (unsigned char byte : bytes) number = number << 8 | byte;  // big-endian on any machine
  return FoldedWord(number);
}

Line LineOf(std::string_view text, std::string_view line) {
  Line packed;
  for (std::size_t word = 0; word < kPackedWords; ++word) {
    packed.folded[word] = PackedFoldedBytes(line, 8 * word);
  }
  packed.offset = static_cast<std::uint32_t>(line.data() - text.data());
  packed.length = static_cast<std::uint32_t>(line.size());
  return packed;
}

// The sort order for two lines whose first `from` folded bytes are equal.
[[gnu::noinline]] bool LessFrom(std::string_view a, std::string_view b, std::size_t from) {
  std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = from; i < common; ++i) {
    if (Folded(a[i]) != Folded(b[i])) return Folded(a[i]) < Folded(b[i]);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // equal when folded: raw unsigned bytes decide
}

std::string_view BytesOf(std::string_view text, const Line& line) {
  return text.substr(line.offset, line.length);
}

// The packed bytes decide inline; only lines equal in them (rare) are
// compared further, through a call.
inline bool SortsBefore(std::string_view text, const Line& a, const Line& b) {
  for (std::size_t word = 0; word < kPackedWords; ++word) {
    if (a.folded[word] != b.folded[word]) return a.folded[word] < b.folded[word];
  }
  return LessFrom(BytesOf(text, a), BytesOf(text, b), kPackedLength);
}

std::string_view BeforeEndOfFileMark(std::string_view text) {
  return text.substr(0, text.find(kEndOfFileMark));
}

std::size_t LineFeedCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    ++count;
  }
  return count;
}

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  lines.reserve(LineFeedCount(text) + 1);
  for (std::string_view rest = text; !rest.empty();) {
    std::size_t line_feed = rest.find('\n');
    std::string_view line = rest.substr(0, line_feed);
    if (line_feed == std::string_view::npos) {
      rest = {};
    } else {
      rest.remove_prefix(line_feed + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
    }
    lines.push_back(LineOf(text, line));
  }
  return lines;
}

}  // namespace

void SortLinesInPieces(std::string_view text, const std::function<void(std::string_view)>& write) {
  text = BeforeEndOfFileMark(text);
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    Raise(ErrorNumber::kOutOfMemory);
  }
  std::vector<Line> lines = SplitLines(text);
  // A lambda, not the function's address, so that the comparison is inlined.
  std::sort(lines.begin(), lines.end(),
            [text](const Line& a, const Line& b) { return SortsBefore(text, a, b); });

  std::string piece;
  piece.reserve(kPieceSize);
  for (const Line& line : lines) {
    piece.append(BytesOf(text, line));
    piece.append(kLineEnd);
    if (piece.size() >= kPieceSize) {
      write(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) write(piece);
}

}  // namespace bbs
