#pragma once

#include <string>
#include <string_view>

namespace talvex {

// The text shown for an error: the message, with a full stop added when its last
// character has a greater code than "." (so "Disk full" gains one, "(7)" does not).
std::string error_report_text(std::string_view message);

}  // namespace talvex
