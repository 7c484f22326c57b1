#include "project/project_output.h"

#include <algorithm>
#include <cstdio>

#include "converter/modern/ram_sections.h"

namespace talvex {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Whether the section that `line` opens is in ROM and has no address.
[[nodiscard]] bool is_floating_section(std::string_view line) noexcept {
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
      ram_link_.vram_bank_1 = ram_link_.vram_bank_1 || (region_of(name.address) == Region::kVram &&
                                                        name.bank == 1 && facts.is_declared(name.address));
    }
  }
  if (on_facts_) on_facts_(facts);
}

void ProjectOutput::write_line(std::string_view first, std::string_view second,
                               std::string_view third) {
  line_.assign(first).append(second).append(third);
  take(line_);
}

void ProjectOutput::take_lines(std::string_view lines) {
  while (!lines.empty()) {
    const std::size_t end = lines.find(kLineEnd);
    take(lines.substr(0, end));
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 2);
  }
}

void ProjectOutput::take(std::string_view line) {
  if (images_ != nullptr && !replacing_ && images_->replace(line, replaced_)) {
    replacing_ = true;
    take_lines(replaced_);
    replacing_ = false;
    return;
  }
  if (line.starts_with("SECTION ")) {
    if (on_floating_ && is_floating_section(line)) {
      placed_ = on_floating_(line);
      line = placed_;
    }
    open_section(line);
  } else if (line.starts_with("DEF ")) {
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
    std::string& kept = every_file ? head_ : before_first_;
    kept.append(line).append(kLineEnd);
    return;
  }
  whole_line_.assign(line).append(kLineEnd);
  files_[static_cast<std::size_t>(current_)]->write(whole_line_);
  scanner_.take(static_cast<std::size_t>(current_), whole_line_);
}

void ProjectOutput::open_section(std::string_view line) {
  current_ = file_index(file_of_section(line));
  if (!before_first_.empty()) {
    files_[static_cast<std::size_t>(current_)]->write(before_first_);
    before_first_.clear();
  }
}

int ProjectOutput::file_index(const std::string& name) {
  const auto found = file_indexes_.find(name);
  if (found != file_indexes_.end()) return found->second;
  ProjectFile& file = folder_.create(name);
  file.write(head_);
  if (name == kRamFile) file.write(ram_head_);
  files_.push_back(&file);
  const int index = static_cast<int>(files_.size() - 1);
  file_indexes_.emplace(name, index);
  return index;
}

void ProjectOutput::add_lines(unsigned bank, std::string_view lines) {
  std::array<char, 24> name{};
  std::snprintf(name.data(), name.size(), "bank_%03u.asm", bank);
  files_[static_cast<std::size_t>(file_index(name.data()))]->write(lines);
}

void ProjectOutput::finish() {
  if (images_ != nullptr) {
    replacing_ = true;
    take_lines(images_->finish());
    replacing_ = false;
  }
  scanner_.finish();
  std::vector<std::vector<std::string_view>> exported(files_.size());
  scanner_.names().for_each_exported([this, &exported](std::string_view name, std::size_t file) {
    // A name that a DEF line gives is in the objects of the files that use it.
    if (!definition_of_.contains(name)) exported[file].push_back(name);
  });
  // The DEF lines that each file uses. Those that no file is seen to use, and a label
  // made for a later copy (the scan does not follow its uses within its own bank's
  // file), end every file.
  std::vector<std::vector<std::size_t>> defined(files_.size());
  std::vector<bool> taken(definitions_.size());
  scanner_.names().for_each_taken([this, &defined, &taken](std::string_view name, std::size_t file) {
    const auto found = definition_of_.find(name);
    if (found == definition_of_.end() || NameScanner::later_copy_of(name) != 0) return;
    defined[file].push_back(found->second);
    taken[found->second] = true;
  });
  std::vector<std::size_t> untaken;
  for (std::size_t line = 0; line < definitions_.size(); ++line) {
    if (!taken[line]) untaken.push_back(line);
  }
  for (std::size_t index = 0; index < files_.size(); ++index) {
    std::vector<std::string_view>& names = exported[index];
    std::sort(names.begin(), names.end());
    // A few names a line: the lines stay short.
    constexpr std::size_t kNamesPerLine = 8;
    for (std::size_t first = 0; first < names.size(); first += kNamesPerLine) {
      std::string line = "EXPORT ";
      for (std::size_t i = first; i < std::min(names.size(), first + kNamesPerLine); ++i) {
        line.append(i == first ? "" : ", ").append(names[i]);
      }
      files_[index]->write(line.append(kLineEnd));
    }
    defined[index].insert(defined[index].end(), untaken.begin(), untaken.end());
    std::sort(defined[index].begin(), defined[index].end());
    for (const std::size_t line : defined[index]) files_[index]->write(definitions_[line]);
  }
}

std::vector<std::string> ProjectOutput::source_files() const {
  std::vector<std::string> names;
  for (const auto& [name, index] : file_indexes_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace talvex
