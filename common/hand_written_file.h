// Reading a file the operator writes by hand (tov.prm, morvane.prm,
// morvane.dat), open with LineEnds::kCrLfOrLf: a failure of a read names the
// file and the line where the read began and, when the file ended there,
// what was missing ("tov.prm, line 5: no SYSOP level"); the texts it gives
// are made code page 437 as they are read (ConvertHandWrittenText in
// common/code_page_437.h). File names are read as they stand.
#pragma once

#include <string>
#include <string_view>

namespace bbs {

class Files;

class HandWrittenFile {
 public:
  // `name` as the program spells the file (it must outlive the reader);
  // `number` is open for input.
  HandWrittenFile(Files& files, int number, std::string_view name)
      : files_(files), number_(number), name_(name) {}

  // The line the next read begins on.
  int Line();

  // The reading rules (common/reading_rules.h) with the failure placed at
  // `line` (by default where the read begins). `entry` names what is read,
  // "SYSOP level": when the file ends first, the failure's detail is
  // "no SYSOP level"; a rule's own detail gets the entry after it ("double
  // quote not closed in the city"); any other failure not of the system says
  // "the SYSOP level".
  std::string ReadLine(std::string_view entry);
  void ReadField(std::string& text, std::string_view entry, int line = 0);
  // The numeric field's text, as the numeric-value rule took it, in `text`.
  float ReadNumericField(std::string_view entry, std::string& text);

  // `text`, the `entry` read at `line`, as code page 437. A character with no
  // code page 437 form raises 5 (Illegal function call: a conversion given a
  // value outside its range), naming it:
  //   "morvane.dat, line 3: '€' (U+20AC) in the city has no code page 437 form"
  void MakeCodePage437(std::string& text, std::string_view entry, int line);

 private:
  template <typename Read>
  auto Placed(std::string_view entry, int line, const Read& read);

  Files& files_;
  int number_;
  std::string_view name_;
};

}  // namespace bbs
