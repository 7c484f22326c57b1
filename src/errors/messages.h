#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvex {

// The messages of the errors the user sees, each written once; the window and the
// command line show them alike, through error_report_text(). The I/O errors' messages
// are io_error's table.

// Memory ran out while a listing was read, held or converted.
inline constexpr std::string_view kOutOfMemoryMessage = "Unable to insert a line";

// A listing or symbol file that cannot be opened or read as one.
[[nodiscard]] inline std::string cannot_open_message(std::string_view file_name) {
  return "Cannot open file " + std::string(file_name);
}

// A line of a symbol file that is no symbol line.
[[nodiscard]] inline std::string malformed_symbol_file_message(std::string_view file_name,
                                                               std::size_t line_number) {
  return "Malformed symbol file " + std::string(file_name) + ", line " +
         std::to_string(line_number);
}

// A listing in UTF-16 (what Windows PowerShell 5's ">" writes), whose text no column of a
// listing could be read from.
// Said on standard error when the traced form finds no entry point in the listing.
inline constexpr std::string_view kNoEntryPointMessage =
    "The listing holds no entry point ($0100 or an interrupt vector) to trace code from, so "
    "all of its bytes are written as data.";

inline constexpr std::string_view kUtf16ListingMessage =
    "The listing is UTF-16 text; save it as UTF-8 or ANSI text (in PowerShell: Out-File "
    "-Encoding ascii) and convert that";

}  // namespace talvex
