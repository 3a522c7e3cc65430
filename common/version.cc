#include "common/version.h"

namespace bbs {
namespace {

// The project's name and version, and where the licence is installed, come
// from the build (common/CMakeLists.txt).
constexpr std::string_view kProjectLines =
    BBS_PROJECT_NAME " " BBS_PROJECT_VERSION
                     "\n"
                     "Copyright (c) 2026 The " BBS_PROJECT_NAME
                     " developers\n"
                     "License MIT: see " BBS_LICENCE_FILE "\n";

}  // namespace

std::string VersionText(std::string_view program_line) {
  return std::string(program_line) + "\n" + std::string(kProjectLines);
}

}  // namespace bbs
