// The run stage: which step of a city update is under way. The error trap
// reads it to choose its log entry. It moves forward only, in this order.
#pragma once

namespace bbs::morvane {

enum class RunStage {
  kUnset,        // before the parameter file is opened
  kParameter,    // opening, reading and closing morvane.prm
  kUserFile,     // opening the user file and mapping its record
  kSessionOpen,  // opening morvane.dat
  kProcessing,   // everything after
};

}  // namespace bbs::morvane
