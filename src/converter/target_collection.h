#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "converter/source_form.h"
#include "converter/target_set.h"

namespace talvex {

// The first pass over a listing: the branch targets of its lines before the first end
// marker, and, for the modern form's definitions, which addresses those lines carry.
class TargetCollection {
 public:
  explicit TargetCollection(SourceForm form) noexcept : form_(form) {}

  // Takes the next listing line; the caller stops at the first end marker.
  void take(std::string_view listing_line);

  [[nodiscard]] const TargetSet& targets() const noexcept { return targets_; }

  // The modern form's last lines: "DEF Lxxxx EQU $xxxx" for every target of four hex
  // digits that no line's address gives a label line, in ascending order of address.
  [[nodiscard]] std::vector<std::string> outside_target_definitions() const;

 private:
  SourceForm form_;
  TargetSet targets_;
  TargetSet line_addresses_;  // only four hex digits, only for the modern form
  // A target "end" ends the target list early: a look-up stops at it, so no target
  // after it is ever found. Kept on purpose: the list has always been read that way.
  bool closed_ = false;
};

}  // namespace talvex
