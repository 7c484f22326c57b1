#pragma once

#include <string_view>

#include "converter/target_set.h"

namespace talvex {

// The first pass over a listing: the branch targets of its lines before the first end
// marker.
class TargetCollection {
 public:
  // Takes the next listing line; the caller stops at the first end marker.
  void take(std::string_view listing_line);

  [[nodiscard]] const TargetSet& targets() const noexcept { return targets_; }

 private:
  void add(std::string_view target);

  TargetSet targets_;
  // A target "end" ends the target list early: a look-up stops at it, so no target
  // after it is ever found. Kept on purpose: the list has always been read that way.
  bool closed_ = false;
};

}  // namespace talvex
