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

}  // namespace talvex

namespace talvex {

// The project folder (talvex-convert --project) and the ROM read beside the listing.

// A project folder named where a file, not a folder, is.
[[nodiscard]] inline std::string project_folder_is_file_message(std::string_view folder) {
  return "Cannot write the project into " + std::string(folder) + ": it is a file, not a folder";
}

// A project folder that holds files Talvex did not write: nothing of the user's is
// overwritten.
[[nodiscard]] inline std::string foreign_project_folder_message(std::string_view folder,
                                                                std::string_view file) {
  return "Cannot write the project into " + std::string(folder) + ": it holds " +
         std::string(file) +
         ", which Talvex did not write; name an empty folder or one that Talvex wrote";
}

// A project folder that cannot be made or written in.
[[nodiscard]] inline std::string project_folder_not_writable_message(std::string_view folder,
                                                                     std::string_view why) {
  return "Cannot write the project into " + std::string(folder) + ": " + std::string(why);
}

// A project whose files were replaced only in part (a file could not be put in place).
[[nodiscard]] inline std::string project_incomplete_message(std::string_view folder,
                                                            std::string_view why) {
  return "The project in " + std::string(folder) +
         " is incomplete: some of its files are new, some old (" + std::string(why) +
         "); write it again";
}

// A ROM whose size is no Game Boy program's.
[[nodiscard]] inline std::string not_a_rom_message(std::string_view rom, std::size_t size) {
  return "The ROM " + std::string(rom) + " is no Game Boy program: it holds " +
         std::to_string(size) + " bytes, not a multiple of 16384 from 32768 on";
}

// A listed bank that the ROM does not hold.
[[nodiscard]] inline std::string bank_past_rom_message(std::string_view rom, std::size_t banks,
                                                       unsigned bank, std::size_t line) {
  return "The ROM " + std::string(rom) + " holds " + std::to_string(banks) +
         " banks; line " + std::to_string(line) + " of the listing is in bank " +
         std::to_string(bank);
}

// A listed byte that the ROM does not hold: a listing of another version of the program.
[[nodiscard]] inline std::string listed_byte_differs_message(std::size_t line, unsigned bank,
                                                             unsigned address, unsigned listed,
                                                             unsigned in_rom) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto hex = [](unsigned value, int digits) {
    std::string text = "$";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += kDigits[value >> shift & 15];
    return text;
  };
  return "Line " + std::to_string(line) + " of the listing shows " + hex(listed, 2) + " at " +
         hex(address, 4) + " (bank " + std::to_string(bank) + "), where the ROM holds " +
         hex(in_rom, 2) + ": the listing is of another version of the program";
}

// A copy of $4000-$7FFF that no bank of the ROM holds, without --bank.
[[nodiscard]] inline std::string copy_in_no_bank_message(std::size_t first_line) {
  return "The code listed at $4000-$7FFF from line " + std::to_string(first_line) +
         " is in no bank of the ROM; give its bank with --bank";
}

// A copy of $4000-$7FFF that several banks of the ROM hold, without --bank.
[[nodiscard]] inline std::string copy_in_several_banks_message(std::size_t first_line,
                                                               std::string_view banks) {
  return "The code listed at $4000-$7FFF from line " + std::to_string(first_line) +
         " is in banks " + std::string(banks) + " of the ROM alike; give its bank with --bank";
}

}  // namespace talvex

namespace talvex {

// talvex-convert's options that go only with --project.
inline constexpr std::string_view kRomWithoutProjectMessage =
    "--rom and --rom-in-place go with --project: the ROM's bytes fill the project's banks";
inline constexpr std::string_view kProjectWithOutputMessage =
    "--project writes a folder; it takes no --output";
inline constexpr std::string_view kProjectClassicMessage =
    "--project writes the modern form; it takes no --dialect classic";

// What --project tells once written: where the code of $4000-$7FFF was found in the ROM.
[[nodiscard]] inline std::string banks_found_message(std::string_view banks) {
  return "Found the code listed at $4000-$7FFF in the ROM's bank " + std::string(banks) + ".";
}

}  // namespace talvex

namespace talvex {

// Code listed in RAM, or a copy without a bank, whose bytes the ROM does not hold.
[[nodiscard]] inline std::string unplaced_code_not_in_rom_message(std::size_t line) {
  return "The code listed from line " + std::to_string(line) +
         " has no place of its own, and the ROM holds its bytes nowhere: the listing is of "
         "another version of the program";
}

}  // namespace talvex
