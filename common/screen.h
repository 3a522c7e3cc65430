#pragma once

namespace bbs {

// The 80 x 25 screen model (being written).
class Screen {};

}  // namespace bbs
