#pragma once

// The ways a listing goes through the program, shared by the fuzz targets: the batch
// program's reading in blocks, a pipe, and a sink that checks each way of writing a line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/names/address_names.h"
#include "converter/listing_conversion.h"
#include "converter/text/listing_text.h"
#include "converter/source_form.h"
#include "converter/classic/target_set.h"

namespace talvex::fuzz {

using Lines = std::vector<std::string>;

// The source as the batch program writes it, each line with CR LF, checking that a line
// written in place keeps to its room.
struct SourceBytes {
  std::string bytes;
  void write_line(std::string_view line) { bytes.append(line).append("\r\n"); }
  void write_line(std::string_view first, std::string_view second, std::string_view third) {
    bytes.append(first).append(second).append(third).append("\r\n");
  }
  template <class Write>
  std::size_t write_in_place(std::size_t room, Write&& write) {
    std::string block(room, '\0');
    const std::size_t written = write(block.data());
    check_room(written, room);
    bytes.append(block, 0, written);
    return written;
  }

 private:
  static void check_room(std::size_t written, std::size_t room);
};

// The source that the batch program converts the command files' listing to, read in
// blocks.
std::string converted_in_blocks(SourceForm form, const NamingOptions& naming = {});

// The listing of `bytes` held in memory, as Open holds a file's.
ListingText listing_of(std::string_view bytes);

// The source that the batch program's converter writes for `listing`, in memory.
std::string converted(const ListingText& listing, SourceForm form,
                      const NamingOptions& naming = {});

// The message of the error that `run` throws, or nothing when it throws none.
template <class Run>
std::optional<std::string> refusal_of(Run&& run) {
  try {
    run();
  } catch (const Error& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

// Checks that Save writes `source` for `listing_text` in `form`, and says once that it
// created the file.
void check_save(std::string_view listing_text, SourceForm form, const std::string& source);

// Checks that the lines read from a pipe, where the size is not known beforehand, are
// `lines` (when `bytes` fit into a pipe).
void check_stream(std::string_view bytes, const Lines& lines);

// Names where listings often have code and data: plain and dotted, in ROM0, in ROMX, in
// RAM, in HRAM and in the I/O page that no section holds; a few of them refused or
// replaced as they are offered in turn. A bank near the last, so that later copies of
// $4000-$7FFF run past it.
const std::vector<std::pair<unsigned, std::string>>& fuzz_offered_names();
const AddressNames& fuzz_names();
inline constexpr unsigned kFuzzBank = 509;

}  // namespace talvex::fuzz
