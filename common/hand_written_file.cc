/*
 * Reads lines and fields through Files and makes failures name the file, the line and the entry at
 * fault. The reads go through Placed, which adds these details and rethrows; MakeCodePage437
 * builds such a failure itself when text already read cannot be converted.
 */
#include "common/hand_written_file.h"

#include "common/code_page_437.h"
#include "common/error.h"
#include "common/files.h"

namespace bbs {

int HandWrittenFile::Line() { return files_.Line(number_); }

template <typename Read>
auto HandWrittenFile::Placed(std::string_view entry, int line, const Read& read) {
  // Zero means the current line, noted before reading because the read may move past it.
  if (line == 0) line = Line();
  try {
    return read();
  } catch (Failure& failure) {
    if (failure.file().empty()) {
      // Must come before AtLine and Explain, since the assignment replaces the whole failure.
      failure = Failure(failure.number(), std::string(name_), failure.reason());
    }
    failure.AtLine(line);
    if (failure.number() == ErrorNumber::kInputPastEndOfFile) {
      failure.Explain("no " + std::string(entry));
    } else if (!failure.detail().empty()) {  // what the rule found wrong
      failure.Explain(failure.detail() + " in the " + std::string(entry));
    } else if (failure.reason().empty()) {
      failure.Explain("the " + std::string(entry));
    }
    // Caught by reference, so this passes on the same object with its additions.
    throw;
  }
}

std::string HandWrittenFile::ReadLine(std::string_view entry) {
  return Placed(entry, 0, [&] { return files_.ReadLine(number_); });
}

void HandWrittenFile::ReadField(std::string& text, std::string_view entry, int line) {
  Placed(entry, line, [&] { files_.ReadField(number_, text); });
}

float HandWrittenFile::ReadNumericField(std::string_view entry, std::string& text) {
  return Placed(entry, 0, [&] { return files_.ReadNumericFieldAndText(number_, text); });
}

void HandWrittenFile::MakeCodePage437(std::string& text, std::string_view entry, int line) {
  const std::optional<Unconvertible> fault = ConvertHandWrittenText(text);
  if (!fault) return;
  throw Failure(ErrorNumber::kIllegalFunctionCall, std::string(name_))
      .AtLine(line)
      .Explain(CharacterName(*fault->code_point) + " in the " + std::string(entry) +
               " has no code page 437 form");
}

}  // namespace bbs
