#pragma once

#include <cstdint>
#include <vector>

#include "debugger_listing.h"

namespace talvex::testing {

// A listing of several runs of code, each a sequence of instructions at consecutive
// addresses, as a debugger session that dumped several ranges prints them: a separator
// between runs, instructions drawn from every legal form with random operands (fixed
// seed), and a branch every few lines: a jr to a line of its own run, a jp or call to a
// line of its own run or to the start of another run.
struct RunPlan {
  std::uint16_t start = 0;
  unsigned lines = 0;
};
DebuggerListing listing_of_runs(const std::vector<RunPlan>& runs, unsigned seed);

}  // namespace talvex::testing
