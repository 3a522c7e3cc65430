// Text files through a buffer of kTextBufferSize bytes: a reader that feeds
// the reading rules and a writer that keeps the column counter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_system.h"
#include "common/reading_rules.h"

namespace bbs {

// 32 KiB: a run writes and reads megabytes of text (the bulletin, the work
// files, the run log), and every system transfer has a cost of its own. What the files hold is
// the same; only after a failed write (a full disk) may a different amount of
// the text have reached the file.
inline constexpr std::size_t kTextBufferSize = 32 * 1024;

// Reads a file from its first byte, one buffer at a time (in order when it
// is not a regular file).
class TextReader : public ByteSource {
 public:
  TextReader(SystemFile& file, std::string name, LineEnds line_ends)
      : ByteSource(std::move(name), line_ends), file_(file), in_order_(!file.IsRegular()) {}

 private:
  bool Refill() override;

  SystemFile& file_;
  const bool in_order_;
  std::uint64_t offset_ = 0;  // of the next buffer to read
  std::array<char, kTextBufferSize> buffer_;
};

// How a writer's text reaches its file.
enum class Delivery {
  kAsWritten,     // a buffer at a time, from the starting offset on
  kWholeAtClose,  // held in memory until Close replaces the file's content
  kEachLine,      // like kAsWritten, but handed to the system at each line end,
                  // so that a kill loses at most the line being written
};

// Writes a file from a starting offset on (in order when it is not a regular
// file); the column counter starts at 0.
class TextWriter {
 public:
  TextWriter(SystemFile& file, std::uint64_t start, Delivery delivery = Delivery::kAsWritten)
      : file_(file), offset_(start), delivery_(delivery), in_order_(!file.IsRegular()) {}

  void Write(std::string_view bytes);
  void WriteBlanks(std::size_t count);
  // A writer that holds its text whole takes room for `bytes` of text at
  // once, so that a text of about that length is neither moved nor grown.
  void Reserve(std::size_t bytes);
  // Writes out the buffered bytes (into the held text, when it is held
  // whole). When the system refuses them they are dropped, so closing after
  // a failed write does not fail again.
  void Flush();
  // Flush; then a text held whole replaces the file's content, or raises and
  // leaves it as it was (SystemFile::ReplaceWhole).
  void Close();
  // The column counter after every byte written so far.
  std::uint8_t column();

 private:
  // The column counter is brought up to date only when it is asked for or the
  // buffer goes out: most text is never followed by a column-tab.
  void CountColumns();
  // The bytes not yet written out: the held text itself, when it is held
  // whole (it is never buffered), else the buffer's.
  std::string_view Pending() const;

  SystemFile& file_;
  std::uint64_t offset_;  // of buffer_[0] in the file
  const Delivery delivery_;
  const bool in_order_;
  std::string held_;  // the text so far, when it is held whole
  std::array<char, kTextBufferSize> buffer_;
  std::size_t used_ = 0;
  std::size_t counted_ = 0;  // the bytes of Pending() that column_ takes in
  std::uint8_t column_ = 0;
};

}  // namespace bbs
