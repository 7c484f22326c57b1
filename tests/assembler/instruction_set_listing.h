#pragma once

#include <cstdint>
#include <functional>

#include "debugger_listing.h"

namespace talvex::testing {

// Every instruction form in one run from $0150: the 256 first bytes (CB with a zero
// second byte among them), then the 256 CB forms, the illegal first bytes listed as the
// debugger shows them, "db". Immediates differ from line to line and hold letters, so a
// value read as decimal or a lost "$" shows; the branches reach lines of the listing
// (jr two lines on or three back, jp and call seven on), and jp alone reaches an address
// no line holds unless `targets_inside` is set.
// `included(first, second)` leaves a form out when false.
DebuggerListing instruction_set_listing(
    const std::function<bool(std::uint8_t, std::uint8_t)>& included = {},
    bool targets_inside = false);

}  // namespace talvex::testing
