// userfile: builds, lists and checks a bulletin board's user file.
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "examples/userfile/userfile_tool.h"

namespace {

// False when the stream would not take all of the text.
bool WriteAll(std::FILE* stream, const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const bbs::userfile::ToolRun run = bbs::userfile::RunUserfile(arguments, bbs::RealFileSystem());
  int status = static_cast<int>(run.status);
  if (!WriteAll(stdout, run.out)) {
    std::fputs("userfile: cannot write standard output\n", stderr);
    status = static_cast<int>(bbs::userfile::ToolStatus::kFailed);
  }
  WriteAll(stderr, run.err);
  return status;
}
