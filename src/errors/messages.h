#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace talvex {

// The diagnostics the user sees, each written once in the table below with whether it
// is an error (it ends the command) or a warning (it is told and the command goes on);
// the command line and both windows show them alike, errors through
// error_report_text(). A text holds %s where its arguments go, in order; a counted one
// has a second text for counts other than 1 (the count is an argument like any other). The I/O errors' fixed messages are
// io_error's table.
enum class Severity { kError, kWarning };

enum class DiagnosticId : std::size_t {
  kOutOfMemory,
  kCannotOpenFile,
  kMalformedSymbolFile,
  kUtf16Listing,
  kUtf32Listing,
  kFileTooLarge,
  kReadClosedStream,
  kWriteClosedStream,
  kLinkLoop,
  kOutputIsFolder,
  kReaderWentAway,
  kOutputIsListing,
  kNotReplacedFolderTakesNoFile,
  kNotReplacedOwnerNotKept,
  kNotReplacedNameLeadsNowhere,
  kBothFromStandardInput,
  kBankOption,
  kMbcOption,
  kLeftOutNames,
  kOffColumnLines,
  kOffColumnRead,
  kShiftedListing,
  kListingChanged,
  kModernOnlyOptions,
  kNulInSymbolFile,
  kUnknownBlockMark,
  kBlockMarkWithoutBank,
  kBlockMarkPastBank,
  kBlockMarkOutsideProgram,
  kBlockMarksOverlap,
  kBadImageMark,
  kOneFieldLines,
  kNoRoomInRom,
  kRegisterNameKept,
  kProjectFolderIsFile,
  kForeignProjectFolder,
  kProjectFolderNotWritable,
  kProjectIncomplete,
  kNotARom,
  kBankPastRom,
  kListedByteDiffers,
  kCopyInNoBank,
  kCopyNearBank,
  kCopyInSeveralBanks,
  kUnplacedCodeNotInRom,
  kRomWithoutProject,
  kRomInPlaceWithoutRom,
  kProjectWithOutput,
  kProjectClassic,
  kBanksFound,
  kNoEntryPoint,
  kNotARomBank,
  kImagesAsBytes,
};

struct Diagnostic {
  DiagnosticId id;
  Severity severity;
  std::string_view text;
  std::string_view text_for_many = {};  // counted: the text for a count other than 1
};

inline constexpr std::array kDiagnostics{
    // Memory ran out while a listing was read, held or converted.
    Diagnostic{DiagnosticId::kOutOfMemory, Severity::kError, "Unable to insert a line"},
    // A listing or symbol file that cannot be opened or read as one.
    Diagnostic{DiagnosticId::kCannotOpenFile, Severity::kError, "Cannot open file %s"},
    // A line of a symbol file that is no symbol line.
    Diagnostic{DiagnosticId::kMalformedSymbolFile, Severity::kError,
               "Malformed symbol file %s, line %s"},
    // A listing in UTF-16 (what Windows PowerShell 5's ">" writes) or UTF-32, whose text
    // no column of a listing could be read from.
    Diagnostic{DiagnosticId::kUtf16Listing, Severity::kError,
               "The listing is UTF-16 text; save it as UTF-8 or ANSI text (in PowerShell: "
               "Out-File -Encoding ascii) and convert that"},
    Diagnostic{DiagnosticId::kUtf32Listing, Severity::kError,
               "The listing is UTF-32 text; save it as UTF-8 or ANSI text (in PowerShell: "
               "Out-File -Encoding ascii) and convert that"},
    // The I/O errors without a fixed message, in words, naming the file.
    Diagnostic{DiagnosticId::kFileTooLarge, Severity::kError,
               "%s cannot grow so large: the size limit of this session (ulimit -f) or of "
               "its file system stops it"},
    Diagnostic{DiagnosticId::kReadClosedStream, Severity::kError,
               "Cannot read %s: it is closed"},
    Diagnostic{DiagnosticId::kWriteClosedStream, Severity::kError,
               "Cannot write %s: it is closed"},
    Diagnostic{DiagnosticId::kLinkLoop, Severity::kError,
               "Cannot reach %s: its symbolic links lead round in a loop"},
    Diagnostic{DiagnosticId::kOutputIsFolder, Severity::kError,
               "%s is a folder; name a file in it to write the source to"},
    Diagnostic{DiagnosticId::kReaderWentAway, Severity::kError,
               "Cannot write %s: its reader went away"},
    // Standard output is the listing being read: its second reading would take in its
    // own output without end.
    Diagnostic{DiagnosticId::kOutputIsListing, Severity::kError,
               "Standard output is the listing itself (%s), which would read its own source "
               "without end; write the source elsewhere, or replace the listing with -o"},
    // --in-place refuse: a file that cannot be replaced is not written in place.
    Diagnostic{DiagnosticId::kNotReplacedFolderTakesNoFile, Severity::kError,
               "%s is not written: its folder takes no new file, so it could only be "
               "written in place, where a failure midway would damage it; --in-place safe "
               "writes it there once the source is complete"},
    Diagnostic{DiagnosticId::kNotReplacedOwnerNotKept, Severity::kError,
               "%s is not written: a new file could not keep its owner and group, so it "
               "could only be written in place, where a failure midway would damage it; "
               "--in-place safe writes it there once the source is complete"},
    Diagnostic{DiagnosticId::kNotReplacedNameLeadsNowhere, Severity::kError,
               "%s is not written: its name leads to no folder where a new file could take "
               "its place, so it could only be written in place, where a failure midway "
               "would damage it; --in-place safe writes it there once the source is "
               "complete"},
    // The command line's usage errors.
    Diagnostic{DiagnosticId::kBothFromStandardInput, Severity::kError,
               "The listing and the symbol file cannot both be read from standard input"},
    Diagnostic{DiagnosticId::kBankOption, Severity::kError,
               "--bank takes a bank from 0 to 511 or a list of different banks from 1 to "
               "511, such as 3,15,16"},
    Diagnostic{DiagnosticId::kMbcOption, Severity::kError,
               "--mbc takes a cartridge type such as ROM, MBC1, MBC1+RAM+BATTERY, "
               "MBC3+TIMER+RAM+BATTERY, MBC5 or MBC5+RAM+BATTERY"},
    // Nothing dropped without a word.
    Diagnostic{DiagnosticId::kLeftOutNames, Severity::kWarning,
               "Left out %s name of the symbol file that RGBDS cannot take as a label, that "
               "names another address already or that the source makes for another address; "
               "the first is on line %s",
               "Left out %s names of the symbol file that RGBDS cannot take as a label, that "
               "names another address already or that the source makes for another address; "
               "the first is on line %s"},
    Diagnostic{DiagnosticId::kOffColumnLines, Severity::kWarning,
               "Kept %s line that looks like listed instructions off their columns as "
               "comments, so their bytes are not in the source; the first is line %s",
               "Kept %s lines that look like listed instructions off their columns as "
               "comments, so their bytes are not in the source; the first is line %s"},
    // The same lines, found by the classic form, which reads them by its columns as any
    // other line.
    Diagnostic{DiagnosticId::kOffColumnRead, Severity::kWarning,
               "%s line looks like listed instructions off their columns and was converted by "
               "the columns, so its source is not that instruction; the first is line %s",
               "%s lines look like listed instructions off their columns and were converted by "
               "the columns, so their source is not that instruction; the first is line %s"},
    // Most lines that look like listed instructions stand a column or two off the columns:
    // the listing was shifted, as a copy and paste may shift it.
    Diagnostic{DiagnosticId::kShiftedListing, Severity::kWarning,
               "%s line stands one or two columns off the listing's columns, most of those "
               "that look like listed instructions: was the listing shifted when it was "
               "copied? The first is line %s; the lines were converted as their columns say",
               "%s lines stand one or two columns off the listing's columns, most of those "
               "that look like listed instructions: was the listing shifted when it was "
               "copied? The first is line %s; the lines were converted as their columns say"},
    // A listing whose text is not the same when it is read again (a debugger still
    // writing its dump): its source would be made of two different listings.
    Diagnostic{DiagnosticId::kListingChanged, Severity::kError,
               "The listing changed while it was converted (is a program still writing it?); "
               "convert it again once it is complete"},
    // The classic form takes no names: options of the modern form are left alone.
    Diagnostic{DiagnosticId::kModernOnlyOptions, Severity::kWarning,
               "%s applies to the modern form only (--dialect modern); the classic form "
               "leaves it alone",
               "%s apply to the modern form only (--dialect modern); the classic form "
               "leaves them alone"},
    // The faults of one line of a symbol file: a NUL byte (which would end its text
    // before its last names) and the block marks that cannot be kept.
    Diagnostic{DiagnosticId::kNulInSymbolFile, Severity::kError,
               "NUL byte in symbol file %s, line %s"},
    Diagnostic{DiagnosticId::kUnknownBlockMark, Severity::kError,
               "Unknown block mark (the kinds are .code, .data:LEN, .text:LEN and .image:LEN) "
               "in symbol file %s, line %s"},
    Diagnostic{DiagnosticId::kBlockMarkWithoutBank, Severity::kError,
               "Block mark that names no bank in symbol file %s, line %s"},
    Diagnostic{DiagnosticId::kBlockMarkPastBank, Severity::kError,
               "Block mark past the end of its bank in symbol file %s, line %s"},
    // Echo RAM, OAM, the I/O registers, $FFFF: the source writes no listed byte there as
    // code or text.
    Diagnostic{DiagnosticId::kBlockMarkOutsideProgram, Severity::kError,
               "Block mark where no program lies (echo RAM, OAM, the I/O registers or $FFFF) "
               "in symbol file %s, line %s"},
    Diagnostic{DiagnosticId::kBlockMarksOverlap, Severity::kError,
               "Block mark overlapping the mark of line %s in symbol file %s, line %s"},
    Diagnostic{DiagnosticId::kBadImageMark, Severity::kError,
               "Image mark that makes no tiles (.image:LEN:wWIDTH:pPALETTE, in hex: LEN "
               "whole tiles of $10 bytes, WIDTH pixels a multiple of 8, PALETTE a byte "
               "giving each colour its own shade) in symbol file %s, line %s"},
    // The lines of one field of a symbol file, which the format keeps for extensions.
    Diagnostic{DiagnosticId::kOneFieldLines, Severity::kWarning,
               "Ignored %s line of a single field in symbol file %s (kept for extensions of "
               "the format); the first is line %s",
               "Ignored %s lines of a single field in symbol file %s (kept for extensions of "
               "the format); the first is line %s"},
    // A program without banks (--bank 0) whose listing leaves too little of $0000-$7FFF
    // free for what has no address of its own there: code listed in RAM, which the
    // program copies there from ROM, and the bytes of addresses listed again.
    Diagnostic{DiagnosticId::kNoRoomInRom, Severity::kError,
               "No room in ROM for the %s bytes of code listed in RAM or listed again: with "
               "--bank 0 (a program without banks, rgblink -t) they must go into $0000-$7FFF, "
               "where the listing leaves %s. Leave the code listed in RAM out of the listing "
               "(the ROM holds the bytes that the program copies there), or convert with "
               "--bank 1"},
    // A hardware register whose name, which hardware.inc defines, the symbol file gives to
    // another address (with --hardware-names include): the name stays there, and the
    // register is written as a number.
    Diagnostic{DiagnosticId::kRegisterNameKept, Severity::kWarning,
               "The symbol file gives %s to another address, where it stays: the register at "
               "%s is written as a number, and the source purges hardware.inc's %s after "
               "including it"},
    // The project folder (--project) and the ROM read beside the listing (--rom).
    Diagnostic{DiagnosticId::kProjectFolderIsFile, Severity::kError,
               "Cannot write the project into %s: it is a file, not a folder"},
    // Nothing of the user's is overwritten.
    Diagnostic{DiagnosticId::kForeignProjectFolder, Severity::kError,
               "Cannot write the project into %s: it holds %s, which Talvex did not write; "
               "name an empty folder or one that Talvex wrote"},
    Diagnostic{DiagnosticId::kProjectFolderNotWritable, Severity::kError,
               "Cannot write the project into %s: %s"},
    // A file could not be put in place once others were.
    Diagnostic{DiagnosticId::kProjectIncomplete, Severity::kError,
               "The project in %s is incomplete: some of its files are new, some old (%s); "
               "write it again"},
    Diagnostic{DiagnosticId::kNotARom, Severity::kError,
               "The ROM %s is no Game Boy program: it holds %s bytes, not a multiple of 16384 "
               "from 32768 to 8388608"},
    Diagnostic{DiagnosticId::kBankPastRom, Severity::kError,
               "The ROM %s holds %s banks; line %s of the listing is in bank %s"},
    // A listing of another version of the program.
    Diagnostic{DiagnosticId::kListedByteDiffers, Severity::kError,
               "Line %s of the listing shows %s at %s (bank %s), where the ROM holds %s: the "
               "listing is of another version of the program"},
    Diagnostic{DiagnosticId::kCopyInNoBank, Severity::kError,
               "The code listed at $4000-$7FFF from line %s is in no bank of the ROM; give its "
               "bank with --bank"},
    // One bank matched the copy further than every other: its first difference.
    Diagnostic{DiagnosticId::kCopyNearBank, Severity::kError,
               "The code listed at $4000-$7FFF from line %s is in no bank of the ROM; bank %s "
               "comes nearest, but line %s of the listing shows %s at %s, where the bank holds "
               "%s: the listing is of another version of the program, or give its bank with "
               "--bank"},
    Diagnostic{DiagnosticId::kCopyInSeveralBanks, Severity::kError,
               "The code listed at $4000-$7FFF from line %s is in banks %s of the ROM alike; "
               "give its bank with --bank"},
    // Code listed in RAM, or a copy without a bank.
    Diagnostic{DiagnosticId::kUnplacedCodeNotInRom, Severity::kError,
               "The code listed from line %s has no place of its own, and the ROM holds its "
               "bytes nowhere: the listing is of another version of the program"},
    Diagnostic{DiagnosticId::kRomWithoutProject, Severity::kError,
               "--rom and --rom-in-place go with --project: the ROM's bytes fill the "
               "project's banks"},
    Diagnostic{DiagnosticId::kRomInPlaceWithoutRom, Severity::kError,
               "--rom-in-place goes with --rom: it names where the ROM lies instead of "
               "copying it"},
    Diagnostic{DiagnosticId::kProjectWithOutput, Severity::kError,
               "--project writes a folder; it takes no --output"},
    Diagnostic{DiagnosticId::kProjectClassic, Severity::kError,
               "--project writes the modern form; it takes no --dialect classic"},
    Diagnostic{DiagnosticId::kBanksFound, Severity::kWarning,
               "Found the code listed at $4000-$7FFF in the ROM's bank %s",
               "Found the code listed at $4000-$7FFF in the ROM's banks %s"},
    // The traced form, where the listing holds no entry point to trace code from.
    Diagnostic{DiagnosticId::kNoEntryPoint, Severity::kWarning,
               "The listing holds no entry point ($0100 or an interrupt vector) to trace code "
               "from, so all of its bytes are written as data"},
    // The window's field for the ROM bank, which takes what --bank takes.
    Diagnostic{DiagnosticId::kNotARomBank, Severity::kError,
               "Not a ROM bank: \"%s\"; give a bank from 0 to 511 or a list of different banks "
               "from 1 to 511, such as 3,15,16"},
    // ".image" marks of a project that stay bytes, and why (kNoPngInThisBuild,
    // kImageBytesNotListed).
    Diagnostic{DiagnosticId::kImagesAsBytes, Severity::kWarning,
               "%s image mark written as bytes, not as a PNG file: %s",
               "%s image marks written as bytes, not as PNG files: %s"},
};

// The entry of `id`.
[[nodiscard]] constexpr const Diagnostic& diagnostic(DiagnosticId id) {
  return kDiagnostics[static_cast<std::size_t>(id)];
}

// The text of `id` with `arguments` in place of its %s, in order; for a counted one, the
// text for `count`.
[[nodiscard]] std::string diagnostic_text(DiagnosticId id,
                                          std::initializer_list<std::string_view> arguments = {},
                                          std::size_t count = 1);

// `name` as a message shows it: every control character (C0, DEL, and C1 as UTF-8
// writes it) as \xHH, so that none reaches a terminal.
[[nodiscard]] std::string shown_file_name(std::string_view name);

// The messages that the files layer and the converter throw, by name.
inline constexpr std::string_view kOutOfMemoryMessage =
    diagnostic(DiagnosticId::kOutOfMemory).text;
inline constexpr std::string_view kUtf16ListingMessage =
    diagnostic(DiagnosticId::kUtf16Listing).text;
inline constexpr std::string_view kUtf32ListingMessage =
    diagnostic(DiagnosticId::kUtf32Listing).text;
inline constexpr std::string_view kListingChangedMessage =
    diagnostic(DiagnosticId::kListingChanged).text;

// Why image marks stay bytes: a build without libpng (Windows), or an image whose
// bytes the listing lacks in part, without the ROM.
inline constexpr std::string_view kNoPngInThisBuild =
    "this build of Talvex writes no PNG files (the Linux build does)";
inline constexpr std::string_view kImageBytesNotListed =
    "the listing lacks some of the bytes (give the ROM with --rom)";

[[nodiscard]] inline std::string images_as_bytes_message(std::size_t count, std::string_view why) {
  return diagnostic_text(DiagnosticId::kImagesAsBytes, {std::to_string(count), why}, count);
}

[[nodiscard]] inline std::string cannot_open_message(std::string_view file_name) {
  return diagnostic_text(DiagnosticId::kCannotOpenFile, {shown_file_name(file_name)});
}

[[nodiscard]] inline std::string malformed_symbol_file_message(std::string_view file_name,
                                                               std::size_t line_number) {
  return diagnostic_text(DiagnosticId::kMalformedSymbolFile,
                         {shown_file_name(file_name), std::to_string(line_number)});
}

// The faults of line `line_number` of the symbol file `file_name`, by their entries.
[[nodiscard]] inline std::string symbol_file_line_message(DiagnosticId id,
                                                          std::string_view file_name,
                                                          std::size_t line_number) {
  return diagnostic_text(id, {shown_file_name(file_name), std::to_string(line_number)});
}
[[nodiscard]] inline std::string block_marks_overlap_message(std::string_view file_name,
                                                             std::size_t line_number,
                                                             std::size_t other) {
  return diagnostic_text(DiagnosticId::kBlockMarksOverlap,
                         {std::to_string(other), shown_file_name(file_name),
                          std::to_string(line_number)});
}

[[nodiscard]] inline std::string no_room_in_rom_message(std::size_t bytes, std::size_t longest) {
  return diagnostic_text(DiagnosticId::kNoRoomInRom,
                         {std::to_string(bytes),
                          longest == 0 ? std::string("no byte free")
                                       : "at most " + std::to_string(longest) +
                                             " bytes free in one stretch"});
}

[[nodiscard]] inline std::string register_name_kept_message(std::string_view name,
                                                            std::uint16_t address) {
  std::string hex = "$0000";
  for (std::size_t digit = 4; digit >= 1; --digit, address >>= 4) {
    hex[digit] = "0123456789ABCDEF"[address & 0xF];
  }
  return diagnostic_text(DiagnosticId::kRegisterNameKept, {name, hex, name});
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

namespace talvex {

// The project folder (talvex-convert --project) and the ROM read beside the listing.
[[nodiscard]] inline std::string project_folder_is_file_message(std::string_view folder) {
  return diagnostic_text(DiagnosticId::kProjectFolderIsFile, {shown_file_name(folder)});
}
[[nodiscard]] inline std::string foreign_project_folder_message(std::string_view folder,
                                                                std::string_view file) {
  return diagnostic_text(DiagnosticId::kForeignProjectFolder,
                         {shown_file_name(folder), shown_file_name(file)});
}
[[nodiscard]] inline std::string project_folder_not_writable_message(std::string_view folder,
                                                                     std::string_view why) {
  return diagnostic_text(DiagnosticId::kProjectFolderNotWritable, {shown_file_name(folder), why});
}
[[nodiscard]] inline std::string project_incomplete_message(std::string_view folder,
                                                            std::string_view why) {
  return diagnostic_text(DiagnosticId::kProjectIncomplete, {shown_file_name(folder), why});
}
// Save as project... of the window before a listing is open.
inline constexpr std::string_view kProjectWithoutListingMessage =
    "Open a listing first: a project is written from the listing's file and named after it";
[[nodiscard]] inline std::string not_a_rom_message(std::string_view rom, std::uint64_t size) {
  return diagnostic_text(DiagnosticId::kNotARom, {shown_file_name(rom), std::to_string(size)});
}
[[nodiscard]] inline std::string bank_past_rom_message(std::string_view rom, std::size_t banks,
                                                       unsigned bank, std::size_t line) {
  return diagnostic_text(DiagnosticId::kBankPastRom,
                         {shown_file_name(rom), std::to_string(banks), std::to_string(line),
                          std::to_string(bank)});
}
namespace message_detail {
[[nodiscard]] inline std::string dollar_hex(unsigned value, int digits) {
  std::string text = "$";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += "0123456789ABCDEF"[value >> shift & 15];
  return text;
}
}  // namespace message_detail
[[nodiscard]] inline std::string listed_byte_differs_message(std::size_t line, unsigned bank,
                                                             unsigned address, unsigned listed,
                                                             unsigned in_rom) {
  using message_detail::dollar_hex;
  return diagnostic_text(DiagnosticId::kListedByteDiffers,
                         {std::to_string(line), dollar_hex(listed, 2), dollar_hex(address, 4),
                          std::to_string(bank), dollar_hex(in_rom, 2)});
}
// The copy from `first_line` matched bank `bank` furthest, up to `address` on `line`.
[[nodiscard]] inline std::string copy_near_bank_message(std::size_t first_line, unsigned bank,
                                                        std::size_t line, unsigned address,
                                                        unsigned listed, unsigned in_rom) {
  using message_detail::dollar_hex;
  return diagnostic_text(DiagnosticId::kCopyNearBank,
                         {std::to_string(first_line), std::to_string(bank), std::to_string(line),
                          dollar_hex(listed, 2), dollar_hex(address, 4), dollar_hex(in_rom, 2)});
}
[[nodiscard]] inline std::string copy_in_no_bank_message(std::size_t first_line) {
  return diagnostic_text(DiagnosticId::kCopyInNoBank, {std::to_string(first_line)});
}
[[nodiscard]] inline std::string copy_in_several_banks_message(std::size_t first_line,
                                                               std::string_view banks) {
  return diagnostic_text(DiagnosticId::kCopyInSeveralBanks, {std::to_string(first_line), banks});
}
[[nodiscard]] inline std::string unplaced_code_not_in_rom_message(std::size_t line) {
  return diagnostic_text(DiagnosticId::kUnplacedCodeNotInRom, {std::to_string(line)});
}
// `banks`: the banks found, copy by copy, joined by ", "; `count` of them.
[[nodiscard]] inline std::string banks_found_message(std::string_view banks, std::size_t count) {
  return diagnostic_text(DiagnosticId::kBanksFound, {banks}, count);
}
inline constexpr std::string_view kRomWithoutProjectMessage =
    diagnostic(DiagnosticId::kRomWithoutProject).text;
inline constexpr std::string_view kRomInPlaceWithoutRomMessage =
    diagnostic(DiagnosticId::kRomInPlaceWithoutRom).text;
inline constexpr std::string_view kProjectWithOutputMessage =
    diagnostic(DiagnosticId::kProjectWithOutput).text;
inline constexpr std::string_view kProjectClassicMessage =
    diagnostic(DiagnosticId::kProjectClassic).text;

}  // namespace talvex
