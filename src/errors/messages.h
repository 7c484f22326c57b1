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

// "<what> in symbol file <file_name>, line <n>": the faults of one line of a symbol file.
[[nodiscard]] inline std::string symbol_file_line_message(std::string_view what,
                                                          std::string_view file_name,
                                                          std::size_t line_number) {
  return std::string(what) + " in symbol file " + std::string(file_name) + ", line " +
         std::to_string(line_number);
}

// A NUL byte in a symbol file, which would end its text before its last names.
[[nodiscard]] inline std::string nul_in_symbol_file_message(std::string_view file_name,
                                                            std::size_t line_number) {
  return symbol_file_line_message("NUL byte", file_name, line_number);
}

// A block mark of a kind that no mark has.
[[nodiscard]] inline std::string unknown_block_mark_message(std::string_view file_name,
                                                            std::size_t line_number) {
  return symbol_file_line_message(
      "Unknown block mark (the kinds are .code, .data:LEN, .text:LEN and .image:LEN)", file_name,
      line_number);
}

// A block mark without a bank ("0150 .code").
[[nodiscard]] inline std::string block_mark_without_bank_message(std::string_view file_name,
                                                                 std::size_t line_number) {
  return symbol_file_line_message("Block mark that names no bank", file_name, line_number);
}

// A block mark whose bytes run past the end of its bank.
[[nodiscard]] inline std::string block_mark_past_bank_message(std::string_view file_name,
                                                              std::size_t line_number) {
  return symbol_file_line_message("Block mark past the end of its bank", file_name, line_number);
}

// A block mark that overlaps the one on line `other`.
[[nodiscard]] inline std::string block_marks_overlap_message(std::string_view file_name,
                                                             std::size_t line_number,
                                                             std::size_t other) {
  return symbol_file_line_message(
      "Block mark overlapping the mark of line " + std::to_string(other), file_name, line_number);
}

// The names of a symbol file left out, and the first line of one.
[[nodiscard]] inline std::string left_out_names_message(std::size_t count, std::size_t first_line) {
  return "Left out " + std::to_string(count) + (count == 1 ? " name" : " names") +
         " of the symbol file that RGBDS cannot take as a label, that names another address "
         "already or that the source makes for another address; the first is on line " +
         std::to_string(first_line) + ".";
}

// The lines of one field of a symbol file, which the format keeps for extensions.
[[nodiscard]] inline std::string one_field_lines_message(std::string_view file_name,
                                                         std::size_t count,
                                                         std::size_t first_line) {
  return "Ignored " + std::to_string(count) + (count == 1 ? " line" : " lines") +
         " of a single field in symbol file " + std::string(file_name) +
         " (kept for extensions of the format); the first is line " + std::to_string(first_line) +
         ".";
}

// A listing in UTF-16 (what Windows PowerShell 5's ">" writes), whose text no column of a
// listing could be read from.
inline constexpr std::string_view kUtf16ListingMessage =
    "The listing is UTF-16 text; save it as UTF-8 or ANSI text (in PowerShell: Out-File "
    "-Encoding ascii) and convert that";

}  // namespace talvex
