#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "converter/address_facts.h"
#include "converter/listed_bytes.h"

namespace talvex {

// The second pass of the modern form: what each listing line becomes, written from its
// bytes, with the lines that open a section before the first line of each run. A run is
// a sequence of instruction lines each starting where the one before it ended, in one
// region and of one copy; lines of any other kind stand between them without ending it.
class ModernSource {
 public:
  explicit ModernSource(const AddressFacts& facts);

  // What `listing_line` becomes, given to `out` with `write_line(first, second, third)`
  // (a line in three pieces): the lines that open a section and a label line, if any,
  // then the converted line.
  template <class Out>
  void write(std::string_view listing_line, Out& out);

  // The lines after the last listing line: the end of a LOAD block, the DEF lines.
  template <class Out>
  void finish(Out& out);

 private:
  // The parts of one converted line, with the lines before it.
  struct Converted {
    std::array<std::string_view, 4> before{};
    std::size_t before_count = 0;
    std::string_view instruction;
    std::string_view comment_prefix;
    std::string_view comment;
  };

  void convert(std::string_view listing_line);
  void open_run(const ListedBytes& listed, unsigned copy);
  void write_instruction(const ListedBytes& listed, unsigned copy);
  void write_bytes(const ListedBytes& listed);

  const AddressFacts& facts_;
  // The run being written: where its lines so far end (0: none yet), its index and copy.
  std::uint32_t run_start_ = 0;
  std::uint32_t run_end_ = 0;
  std::size_t run_ = 0;
  unsigned copy_ = 0;
  Region region_ = Region::kNone;
  bool placed_ = false;
  bool in_load_ = false;

  Converted converted_;
  std::array<std::string, 4> before_;
  // The instruction is written here; one that holds a name too long for it, in the
  // string instead.
  static constexpr std::size_t kInstructionRoom = 128;
  std::array<char, kInstructionRoom> instruction_;
  std::string long_instruction_;
};

template <class Out>
void ModernSource::write(std::string_view listing_line, Out& out) {
  convert(listing_line);
  for (std::size_t i = 0; i < converted_.before_count; ++i) {
    out.write_line(converted_.before[i]);
  }
  out.write_line(converted_.instruction, converted_.comment_prefix, converted_.comment);
}

template <class Out>
void ModernSource::finish(Out& out) {
  if (in_load_) out.write_line("ENDL");
  in_load_ = false;
  facts_.for_each_definition([&out](std::string_view line) { out.write_line(line); });
}

}  // namespace talvex
