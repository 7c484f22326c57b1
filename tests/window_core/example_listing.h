#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvex::testing {

using Lines = std::vector<std::string>;

// The worked example of the window tests: a jump forward, a relative jump back and a
// call out of the listing, so both passes and the label lines are exercised.
namespace example {
inline constexpr std::string_view kListing =
    "     0150 C3 53 01     jp   0153\r\n"
    "     0153 AF           xor  a\r\n"
    "     0154 20 FD        jr   nz,0153\r\n"
    "     0156 CD 00 40     call 4000\r\n"
    "     0159 D9           reti\r\n";
// The listing list and the output list after it was opened, and the output list in the
// modern form: the lines of kModernSourceFile.
extern const Lines kListingLines;
extern const Lines kOutput;
extern const Lines kModernOutput;
// What Save writes for it, in the classic form and in the modern one, which defines the
// call's target outside the listing and places the code at its address.
inline constexpr std::string_view kSourceFile =
    " jp   L0153\r\nL0153:\r\n xor  a\r\n jr   nz,L0153\r\n call L4000\r\n reti\r\n";
inline constexpr std::string_view kModernSourceFile =
    "SECTION \"code_0150\", ROM0[$0150]\r\n jp   L0153\r\nL0153:\r\n xor  a\r\n"
    " jr   nz,L0153\r\n call L4000\r\n reti\r\nDEF L4000 EQU $4000\r\n";
}  // namespace example

// `lines` followed by `count` end markers.
[[nodiscard]] Lines with_end_markers(Lines lines, int count);

}  // namespace talvex::testing
