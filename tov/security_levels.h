// The two security levels of tov.prm that sort the user records: below the
// minimum a record is a low-security one, at the SYSOP level a SYSOP record.
#pragma once

namespace bbs::tov {

struct SecurityLevels {
  float minimum = 0;
  float sysop = 0;
};

}  // namespace bbs::tov
