#pragma once

#include <cstddef>
#include <cstdint>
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

// The lines of a listing that look like listed instructions off their columns (a tab for
// blanks, a column more or less): the modern form keeps them as comments; the classic
// form reads them by its columns as any other line.
[[nodiscard]] inline std::string off_column_kept_message(std::size_t count, std::size_t first) {
  return "Kept " + std::to_string(count) +
         (count == 1 ? " line that looks" : " lines that look") +
         " like listed instructions off their columns as comments, so their bytes are not in "
         "the source; the first is line " +
         std::to_string(first) + ".";
}
[[nodiscard]] inline std::string off_column_read_message(std::size_t count, std::size_t first) {
  return std::to_string(count) + (count == 1 ? " line looks" : " lines look") +
         " like listed instructions off their columns and " +
         (count == 1 ? "was" : "were") +
         " converted by the columns, so " + (count == 1 ? "its" : "their") +
         " source is not that instruction; the first is line " +
         std::to_string(first) + ".";
}

// Most lines that look like listed instructions stand a column or two off the columns:
// the listing was shifted, as a copy and paste may shift it.
[[nodiscard]] inline std::string shifted_listing_message(std::size_t count, std::size_t first) {
  return std::to_string(count) + (count == 1 ? " line stands" : " lines stand") +
         " one or two columns off the listing's columns, most of those that look like listed "
         "instructions: was the listing shifted when it was copied? The first is line " +
         std::to_string(first) + "; the lines were converted as their columns say.";
}

// A program without banks (--bank 0) whose listing leaves too little of $0000-$7FFF free
// for what has no address of its own there: code listed in RAM, which the program copies
// there from ROM, and the bytes of addresses listed again.
[[nodiscard]] inline std::string no_room_in_rom_message(std::size_t bytes, std::size_t longest) {
  return "No room in ROM for the " + std::to_string(bytes) +
         " bytes of code listed in RAM or listed again: with --bank 0 (a program without "
         "banks, rgblink -t) they must go into $0000-$7FFF, where the listing leaves " +
         (longest == 0 ? std::string("no byte free")
                       : "at most " + std::to_string(longest) + " bytes free in one stretch") +
         ". Leave the code listed in RAM out of the listing (the ROM holds the bytes that "
         "the program copies there), or convert with --bank 1";
}

// A hardware register whose name, which hardware.inc defines, the symbol file gives to
// another address (with --hardware-names include): the name stays there, and the
// register at `address` is written as a number.
[[nodiscard]] inline std::string register_name_kept_message(std::string_view name,
                                                            std::uint16_t address) {
  std::string hex = "$0000";
  for (std::size_t digit = 4; digit >= 1; --digit, address >>= 4) {
    hex[digit] = "0123456789ABCDEF"[address & 0xF];
  }
  return "The symbol file gives " + std::string(name) +
         " to another address, where it stays: the register at " + hex +
         " is written as a number, and the source purges hardware.inc's " + std::string(name) +
         " after including it.";
}

// A listing whose text is not the same when it is read again (a debugger still writing
// its dump): its source would be made of two different listings.
inline constexpr std::string_view kListingChangedMessage =
    "The listing changed while it was converted (is a program still writing it?); convert "
    "it again once it is complete";

}  // namespace talvex
