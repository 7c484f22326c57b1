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
inline constexpr std::string_view kUtf16ListingMessage =
    "The listing is UTF-16 text; save it as UTF-8 or ANSI text (in PowerShell: Out-File "
    "-Encoding ascii) and convert that";

// The warnings of a conversion, which the command line writes to standard error and the
// window shows after Open and Save.

// Names of a symbol file that the modern form could not use.
[[nodiscard]] inline std::string left_out_names_message(std::size_t count) {
  return "Left out " + std::to_string(count) + (count == 1 ? " name" : " names") +
         " of the symbol file that RGBDS cannot take as a label or that the source makes for "
         "another address.";
}

// Lines that the modern form kept as comments, `first` the number of the first.
[[nodiscard]] inline std::string off_column_lines_message(std::size_t count, std::size_t first) {
  return "Kept " + std::to_string(count) + (count == 1 ? " line that looks" : " lines that look") +
         " like listed instructions off their columns as comments, so their bytes are not in "
         "the source; the first is line " +
         std::to_string(first) + ".";
}

// A ROM bank for $4000-$7FFF that is none.
[[nodiscard]] inline std::string bad_bank_message(std::string_view text) {
  return "Not a ROM bank: \"" + std::string(text) +
         "\"; give a bank from 0 to 511 or a list of different banks from 1 to 511, such as "
         "3,15,16";
}

// What the window adds to the message of a file that could not be opened or written:
// the file, where the message does not name it, and why, in parentheses.
inline constexpr std::string_view kIsFolderCause = "it is a folder";
inline constexpr std::string_view kNoSuchFileCause = "there is no such file";
inline constexpr std::string_view kNotRegularFileCause = "it is no regular file";
inline constexpr std::string_view kReadRefusedCause = "the system refused to read it";
inline constexpr std::string_view kWriteRefusedCause = "the system refused to write it";
[[nodiscard]] inline std::string missing_folder_cause(std::string_view folder_name) {
  return "the folder " + std::string(folder_name) + " does not exist";
}
// `message`, then ": " and `file_name` unless that is empty, then the cause unless empty.
[[nodiscard]] inline std::string with_file_and_cause(std::string_view message,
                                                     std::string_view file_name,
                                                     std::string_view cause) {
  std::string text(message);
  if (!file_name.empty()) text += ": " + std::string(file_name);
  if (!cause.empty()) text += " (" + std::string(cause) + ")";
  return text;
}

}  // namespace talvex
