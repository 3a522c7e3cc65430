// What the user scan counted, for the screen and the run log.
#pragma once

namespace bbs::tov {

struct ScanCounts {
  float active_users = 0;
  float sysop_records = 0;
  float low_security_records = 0;
};

}  // namespace bbs::tov
