#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace talvex {

// What becomes of a regular file that cannot be replaced by a new one beside it (its
// folder takes no new file, or a new one could not keep its owner and group), so that
// the source can only go into the file itself: it is made elsewhere and copied in once
// complete, so that a failure while it is made leaves the file as it was; or the file is
// left alone and the error says why.
enum class InPlace { kSafe, kRefuse };

// What the command line and its help call each choice: the one table that they read.
struct InPlaceName {
  InPlace choice;
  std::string_view id;           // the value of --in-place
  std::string_view description;  // for --help
};

inline constexpr std::array kInPlaceChoices = {
    InPlaceName{InPlace::kSafe, "safe",
                "the default; the source is made in a temporary file elsewhere (TMPDIR, else "
                "memory) and copied into the file once it is complete"},
    InPlaceName{InPlace::kRefuse, "refuse", "the file is left as it was, with an error"},
};

// The choice whose id (the value of --in-place) is `id`, if there is one.
[[nodiscard]] constexpr std::optional<InPlace> in_place_named(std::string_view id) noexcept {
  for (const InPlaceName& name : kInPlaceChoices) {
    if (name.id == id) return name.choice;
  }
  return std::nullopt;
}

}  // namespace talvex
