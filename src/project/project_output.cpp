/*
 * Sorts the writer's assembly lines into source files, one for each ROM bank, one for RAM and one
 * for sections without a bank. take is the entry for lines: it lets the images replace a line,
 * holds back DEF lines, and sends the rest to the file that the last SECTION line opened. Since
 * each file is assembled alone, names_written compares the names that files use with those they
 * label and records what to export or define where. finish appends those records, so it has to
 * come last, after names_written.
 */
#include "project/project_output.h"

#include <algorithm>
#include <cstdio>

#include "converter/modern/ram_sections.h"

namespace talvex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Whether the section that `line` opens is in ROM and has no address.
[[nodiscard]] bool is_floating_section(std::string_view line) noexcept {
  // The quoted name is skipped, as it may itself hold a bracket or "ROM0". Without a quote, npos +
  // 1 wraps to 0 and the search fails again. Any bracket after the name counts, so "ROMX, BANK[3]"
  // is not floating either.
  const std::size_t name_end = line.find('"', line.find('"') + 1);
  if (name_end == std::string_view::npos) return false;
  const std::string_view rest = line.substr(name_end + 1);
  return rest.find('[') == std::string_view::npos &&
         (rest.find("ROM0") != std::string_view::npos || rest.find("ROMX") != std::string_view::npos);
}

// The file of the RAM sections.
constexpr std::string_view kRamFile = "ram.asm";

// The source file that a section of this line goes to: its ROM bank's, or the RAM's.
std::string file_of_section(std::string_view line) {
  // `SECTION "Tiles", ROMX[$4000], BANK[5]` leaves the type "ROMX" and bank 5, so it goes to
  // "bank_005.asm". ROMX without a bank goes to "rom_floating.asm", and a type other than the two
  // ROM ones to the RAM's file.
  const std::size_t name_end = line.find('"', line.find('"') + 1);
  std::string_view rest = name_end == std::string_view::npos ? line : line.substr(name_end + 1);
  const std::size_t type_start = rest.find_first_not_of(", ");
  rest = type_start == std::string_view::npos ? std::string_view{} : rest.substr(type_start);
  const std::string_view type = rest.substr(0, rest.find_first_of("[, "));
  if (type == "ROM0") return "bank_000.asm";
  if (type != "ROMX") return std::string(kRamFile);
  const std::size_t bank = rest.find("BANK[");
  if (bank == std::string_view::npos) return "rom_floating.asm";
  unsigned number = 0;
  // Reads decimal digits up to the first other character, so the bank must be written in decimal.
  for (std::size_t at = bank + 5; at < rest.size() && rest[at] >= '0' && rest[at] <= '9'; ++at) {
    number = number * 10 + static_cast<unsigned>(rest[at] - '0');
  }
  std::array<char, 24> name{};
  std::snprintf(name.data(), name.size(), "bank_%03u.asm", number);
  return name.data();
}

}  // namespace

ProjectOutput::ProjectOutput(ProjectFolder& folder) : folder_(folder) {}

void ProjectOutput::facts_known(const AddressFacts& facts) {
  ram_link_.full_wram0 = needs_full_wram0(facts);
  if (facts.ram_names() != nullptr) {
    for (const RamName& name : facts.ram_names()->in_map_order()) {
      // Once found, it stays true for the names after it. A name in VRAM bank 1 that is not
      // declared does not count, as it puts no section there.
      ram_link_.vram_bank_1 = ram_link_.vram_bank_1 || (region_of(name.address) == Region::kVram &&
                                                        name.bank == 1 && facts.is_declared(name.address));
    }
  }
  if (on_facts_) on_facts_(facts);
}

// take gets a view of line_, which the next call overwrites, so what take keeps it has to copy.
void ProjectOutput::write_line(std::string_view first, std::string_view second,
                               std::string_view third) {
  line_.assign(first).append(second).append(third);
  take(line_);
}

void ProjectOutput::take_lines(std::string_view lines) {
  while (!lines.empty()) {
    const std::size_t end = lines.find(kLineEnd);
    take(lines.substr(0, end));
    // Text after the last CR LF still counts as a line; a text that ends in CR LF gives no empty
    // line after it.
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 2);
  }
}

void ProjectOutput::take(std::string_view line) {
  if (images_ != nullptr && !replacing_ && images_->replace(line, replaced_)) {
    // The lines put in place of this one go through take too, since they can open sections. The
    // flag keeps them from being offered to the images again, which would also overwrite replaced_
    // while take_lines is walking it.
    replacing_ = true;
    take_lines(replaced_);
    replacing_ = false;
    return;
  }
  if (line.starts_with("SECTION ")) {
    if (on_floating_ && is_floating_section(line)) {
      // placed_ owns the new text, as `line` is only a view. The section line is not finished
      // here: it goes on to the end of the function and is written to the file it has just opened.
      placed_ = placed_line(line);
      line = placed_;
    }
    open_section(line);
  } else if (line.starts_with("DEF ")) {
    // Held back, because which files need the definition is known only in names_written; finish
    // writes it there. For "DEF rBank EQU $2000" the name is what lies between "DEF " and the next
    // space, "rBank".
    const std::string& kept = definitions_.emplace_back(std::string(line).append(kLineEnd));
    const std::string_view name = std::string_view(kept).substr(4);
    definition_of_.emplace(name.substr(0, name.find(' ')), definitions_.size() - 1);
    return;
  } else if (current_ < 0 && line == kFullWram0Line) {
    ram_head_.assign(line).append(kLineEnd);
    return;
  } else if (current_ < 0) {
    // Every source includes the registers, so each purges the names given elsewhere
    // (ProjectTest.ARegisterNameGivenToARoutineIsPurgedInEverySourceThatIncludesTheRegisters).
    const bool every_file = line.starts_with("INCLUDE ") || line.starts_with("PURGE ");
    // head_ is copied into a file when it is made, so these lines must come before the first
    // section. Other early lines go once, into the file opened first.
    std::string& kept = every_file ? head_ : before_first_;
    kept.append(line).append(kLineEnd);
    return;
  }
  if (current_ == ram_file_) note_ram_label(line);
  ProjectFile& file = *files_[static_cast<std::size_t>(current_)];
  file.write(line);
  file.write(kLineEnd);
}

std::string ProjectOutput::placed_line(std::string_view line) {
  // Placed once, when the writer opens the section, and taken from there when the line
  // comes.
  if (!placed_ahead_.empty() && placed_ahead_.front().first == line) {
    std::string placed = std::move(placed_ahead_.front().second);
    placed_ahead_.pop_front();
    return placed;
  }
  return on_floating_(line);
}

void ProjectOutput::note_ram_label(std::string_view line) {
  if (line.empty() || line.back() != ':' || line.front() == ' ' || line.front() == ';') return;
  const std::string_view name = line.substr(0, line.find(':'));
  if (name.starts_with('.')) {
    // A local label is stored with its scope: ".x:" after "Foo:" gives "Foo.x", the form in which
    // names_written looks it up. A full "Foo.x:" is stored as it is and leaves the scope alone.
    // Cutting at the first colon also handles "Foo::".
    ram_labels_.insert(ram_scope_ + std::string(name));
    return;
  }
  if (name.find('.') == std::string_view::npos) ram_scope_.assign(name);
  ram_labels_.emplace(name);
}

WrittenNames* ProjectOutput::names_of_section(std::string_view line) {
  std::string placed(line);
  if (on_floating_ && is_floating_section(line)) {
    placed = on_floating_(line);
    placed_ahead_.emplace_back(std::string(line), placed);
  }
  // Sections of one file share one record, so a name used across them does not count as crossing
  // files. The index given is that of the element added on the next line; the two must stay
  // together.
  const auto [found, made] = written_of_.try_emplace(file_of_section(placed), written_.size());
  if (made) written_.emplace_back();
  return &written_[found->second];
}

void ProjectOutput::names_written(const AddressFacts& facts) {
  // By the files' names: a section's line may still be held among an image's lines, its
  // file not yet made.
  std::vector<std::pair<const WrittenNames*, const std::string*>> files;
  for (const auto& [name, index] : written_of_) files.emplace_back(&written_[index], &name);
  const auto defined_by = [this](std::string_view name, const std::string& file) {
    if (const auto found = definition_of_.find(name); found != definition_of_.end()) {
      defined_[file].push_back(found->second);
    }
  };
  const std::string ram_file(kRamFile);
  AddressFacts::LabelRoom room;
  for (const auto& [names, file] : files) {
    // A name labelled in another file is exported there, or, if a DEF line gives it, defined again
    // in the file that uses it. One that is a RAM label is exported from the RAM's file. What
    // remains gets its DEF line if it has one. All DEF lines and RAM labels must have been taken
    // before this runs.
    names->used.for_each([&, names = names, file = file](std::uint16_t address, unsigned copy) {
      // Nearly every name that a file uses is its own.
      if (names->labelled.contains(address, copy)) return;
      const std::string_view name = facts.label(address, copy, room);
      for (const auto& [other, other_file] : files) {
        if (other->labelled.contains(address, copy)) {
          // A name that a DEF line gives is in the objects of the files that use it.
          if (definition_of_.contains(name)) {
            defined_by(name, *file);
          } else {
            exported_[*other_file].emplace_back(name);
          }
          return;
        }
      }
      if (ram_labels_.contains(std::string(name))) {
        if (*file != ram_file) exported_[ram_file].emplace_back(name);
        return;
      }
      defined_by(name, *file);
    });
    for (std::size_t reg = 0; reg < kBankRegisters.size(); ++reg) {
      // The registers are names without a label, so a file that uses one gets a copy of its DEF
      // line.
      if (names->registers[reg]) defined_by(kBankRegisters[reg].name, *file);
    }
  }
}

void ProjectOutput::open_section(std::string_view line) {
  current_ = file_index(file_of_section(line));
  // Cleared once written, so that these lines stand in one file only.
  if (!before_first_.empty()) {
    files_[static_cast<std::size_t>(current_)]->write(before_first_);
    before_first_.clear();
  }
}

// A file gets its head when it is made, and later sections of the same bank are added to it.
// files_ and file_names_ must grow together: finish uses one index for both.
int ProjectOutput::file_index(const std::string& name) {
  const auto found = file_indexes_.find(name);
  if (found != file_indexes_.end()) return found->second;
  ProjectFile& file = folder_.create(name);
  file.write(head_);
  if (name == kRamFile) file.write(ram_head_);
  files_.push_back(&file);
  const int index = static_cast<int>(files_.size() - 1);
  if (name == kRamFile) ram_file_ = index;
  file_names_.push_back(name);
  file_indexes_.emplace(name, index);
  return index;
}

// Builds the same name as file_of_section, so the lines join the bank's other sections. current_
// is left alone, and the lines must bring their own line ends, as they do not pass through take.
void ProjectOutput::add_lines(unsigned bank, std::string_view lines) {
  std::array<char, 24> name{};
  std::snprintf(name.data(), name.size(), "bank_%03u.asm", bank);
  files_[static_cast<std::size_t>(file_index(name.data()))]->write(lines);
}

void ProjectOutput::finish() {
  if (images_ != nullptr) {
    // Lines that the images still hold come out first, because they may open files that the loop
    // below must visit.
    replacing_ = true;
    take_lines(images_->finish());
    replacing_ = false;
  }
  for (std::size_t index = 0; index < files_.size(); ++index) {
    std::vector<std::string>& names = exported_[file_names_[index]];
    std::sort(names.begin(), names.end());
    // A name is recorded once for each file that uses it, so repeats are dropped. Ten names then
    // make two EXPORT lines, of eight and two.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // A few names a line: the lines stay short.
    constexpr std::size_t kNamesPerLine = 8;
    for (std::size_t first = 0; first < names.size(); first += kNamesPerLine) {
      std::string line = "EXPORT ";
      for (std::size_t i = first; i < std::min(names.size(), first + kNamesPerLine); ++i) {
        line.append(i == first ? "" : ", ").append(names[i]);
      }
      files_[index]->write(line.append(kLineEnd));
    }
    std::vector<std::size_t>& lines = defined_[file_names_[index]];
    // The numbers are places in definitions_, so sorting them puts the DEF lines back in the order
    // in which they came.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (const std::size_t line : lines) files_[index]->write(definitions_[line]);
  }
}

std::vector<std::string> ProjectOutput::source_files() const {
  std::vector<std::string> names;
  for (const auto& [name, index] : file_indexes_) names.push_back(name);
  // The three-digit numbers make the order of text that of the banks up to 999, with "ram.asm" and
  // "rom_floating.asm" after them.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace talvex
