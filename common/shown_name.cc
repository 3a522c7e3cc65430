/*
 * Decides whether a name can be shown bare and otherwise builds the quoted form byte by byte.
 */
#include "common/shown_name.h"

#include <algorithm>
#include <cstdio>

namespace bbs {
namespace {

bool Printable(char byte) { return byte >= ' ' && byte <= '~'; }

bool ShownPlain(std::string_view name) {
  if (name.empty()) return true;
  if (name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), Printable);
}

}  // namespace

std::string ShownName(std::string_view name) {
  if (ShownPlain(name)) return std::string(name);
  std::string shown = "'";
  for (char byte : name) {
    if (Printable(byte)) {
      shown += byte;
      continue;
    }
    char escape[5];
    // Without the cast a signed char 0xEF would widen to FFFFFFEF; four characters and the
    // terminator fill escape exactly.
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(byte));
    shown += escape;
  }
  return shown + "'";
}

}  // namespace bbs
