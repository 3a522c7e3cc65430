#include "common/version.h"

namespace bbs {

// The project's name and version, and where the licence is installed, come
// from the build (common/CMakeLists.txt).
std::string VersionText(std::string_view program_line) {
  const std::string project = BBS_PROJECT_NAME;
  std::string text(program_line);
  text += "\n" + project + " " + BBS_PROJECT_VERSION + "\n";
  text += "Copyright (c) 2026 The " + project + " developers\n";
  text += "License MIT: see " BBS_LICENCE_FILE "\n";
  return text;
}

}  // namespace bbs
