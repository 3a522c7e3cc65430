// userfile: builds, lists and checks a bulletin board's user file.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"
#include "common/standard_output.h"
#include "examples/userfile/userfile_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // What the run prints goes through the callback, whose result tells it whether printing
  // succeeded; its error text is collected in run.err and written once the run has ended.
  const bbs::userfile::ToolRun run =
      bbs::userfile::RunUserfile(arguments, bbs::RealFileSystem(), [](std::string_view text) {
        return bbs::PrintOnStandardOutput(bbs::userfile::kProgramName, text) ==
               bbs::ExitStatus::kOk;
      });
  std::fwrite(run.err.data(), 1, run.err.size(), stderr);
  return static_cast<int>(run.status);
}
