#pragma once

#include <functional>
#include <string_view>

namespace talvex {

// The fixed-pitch font of the two lists: Consolas, which Windows has had since Vista,
// or Courier New, which every Windows has, where it is missing. `installed` says
// whether a font family of that name is there.
[[nodiscard]] std::wstring_view list_font_name(
    const std::function<bool(std::wstring_view)>& installed);

// Whether the system has a font family named `name`.
[[nodiscard]] bool font_installed(std::wstring_view name);

}  // namespace talvex
