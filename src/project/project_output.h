#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "converter/program/address_facts.h"
#include "files/project_folder.h"
#include "project/image_lines.h"
#include "converter/names/written_names.h"

namespace talvex {

// The output that the modern writer writes a project through: its lines go to the
// project's source files by the section that each line stands in, one file per ROM bank
// (bank_000.asm, bank_001.asm, ...), one for the RAM sections (ram.asm). Each source
// file is assembled to an object of its own, so the labels that one file defines and
// another uses, which the writer tells section by section (names_of_section), are
// exported (EXPORT lines that end the file that defines them); each DEF line ends the
// files that use its name, as rgbasm puts every constant that a file defines into its
// object, and rgblink then reads each once an object. The lines before the first section
// are kept for the file of that section; INCLUDE lines among them start every file, and
// the line that says how the RAM links starts ram.asm.
class ProjectOutput {
 public:
  explicit ProjectOutput(ProjectFolder& folder);

  void write_line(std::string_view line) { write_line(line, {}, {}); }
  void write_line(std::string_view first, std::string_view second, std::string_view third);

  // Lets `write(at)` write whole lines, each with its CR LF, at `at` (as the writer's
  // usual lines come, never a section's first): up to `room` bytes, of which it gives
  // how many belong to its lines. Gives the same.
  template <class Write>
  std::size_t write_in_place(std::size_t room, Write&& write) {
    // Before the first section, and while an image's lines come, the lines go one by one.
    if (current_ < 0 || (images_ != nullptr && images_->holds_lines())) {
      if (room > in_place_.size()) in_place_.resize(room);
      const std::size_t written = write(in_place_.data());
      take_lines({in_place_.data(), written});
      return written;
    }
    return files_[static_cast<std::size_t>(current_)]->write_in_place(room, write).size();
  }

  // Where the writer notes what the lines of the section that `line` opens name: those of
  // the section's file. Asked before the line is written.
  WrittenNames* names_of_section(std::string_view line);
  // Told once the writer has written every line: finds, from what each file names, the
  // names that each exports and the DEF lines that each needs.
  void names_written(const AddressFacts& facts);

  // Told by the conversion once it knows the listing's runs, before its second pass.
  void facts_known(const AddressFacts& facts);

  // What the RAM sections ask of the linker: WRAM0 spanning $C000-$DFFF, as the symbol
  // file names it ("rgblink -w" or "-d"), and a section in VRAM bank 1, which "-d"
  // refuses. Known once the facts are.
  struct RamLink {
    bool full_wram0 = false;
    bool vram_bank_1 = false;
  };
  [[nodiscard]] RamLink ram_link() const noexcept { return ram_link_; }
  void on_facts(std::function<void(const AddressFacts&)> call) { on_facts_ = std::move(call); }

  // Told each line that opens a section without an address (the linker places it where
  // it finds room), to give the line that opens it in its stead.
  void on_floating_section(std::function<std::string(std::string_view)> call) {
    on_floating_ = std::move(call);
  }

  // Gives every line to `images` first, which may replace it (null: none); it must
  // outlive this.
  void replace_images(ImageLines* images) noexcept { images_ = images; }

  // The source file of ROM bank `bank`, made when the listing held none of it. Lines
  // written to it with add_lines stand after the listing's.
  void add_lines(unsigned bank, std::string_view lines);

  // Ends every source file with its EXPORT lines and its DEF lines.
  void finish();

  // The source files written (those ending .asm), in the order of their names.
  [[nodiscard]] std::vector<std::string> source_files() const;

 private:
  // Takes lines, each ending in CR LF, for the current file.
  void take_lines(std::string_view lines);
  // Takes one line without its CR LF.
  void take(std::string_view line);
  void open_section(std::string_view line);
  int file_index(const std::string& name);
  // The line that opens a floating section of the writer's `line` in its place.
  std::string placed_line(std::string_view line);
  // Notes a label line of ram.asm, whose lines the writer does not note.
  void note_ram_label(std::string_view line);

  ProjectFolder& folder_;
  std::vector<ProjectFile*> files_;
  std::unordered_map<std::string, int> file_indexes_;
  int current_ = -1;
  // The lines before the first section: INCLUDE lines start every file; the others
  // go to the first.
  std::string head_;
  std::string before_first_;
  // The DEF lines, and the index of each by its name (a view into the line).
  std::deque<std::string> definitions_;
  std::unordered_map<std::string_view, std::size_t> definition_of_;
  // What the lines of each file name, by the file's name; the floating sections' lines
  // as placed for the writer before they are written (writer's line, placed line).
  std::deque<WrittenNames> written_;
  std::unordered_map<std::string, std::size_t> written_of_;
  std::deque<std::pair<std::string, std::string>> placed_ahead_;
  // The labels of ram.asm, locals in full, and the label in scope there.
  std::unordered_set<std::string> ram_labels_;
  std::string ram_scope_;
  int ram_file_ = -1;
  // By the file's name: the names it exports, and its DEF lines (by index).
  std::unordered_map<std::string, std::vector<std::string>> exported_;
  std::unordered_map<std::string, std::vector<std::size_t>> defined_;
  std::vector<std::string> file_names_;  // by index
  std::vector<char> in_place_;
  std::string line_;
  std::string placed_;
  RamLink ram_link_;
  // The line that says how the RAM sections link, written at the top of ram.asm.
  std::string ram_head_;
  std::function<void(const AddressFacts&)> on_facts_;
  std::function<std::string(std::string_view)> on_floating_;
  ImageLines* images_ = nullptr;
  bool replacing_ = false;
  std::string replaced_;
};

}  // namespace talvex
