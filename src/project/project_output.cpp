#include "project/project_output.h"

#include <algorithm>
#include <cstdio>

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

// The source file that a section of this line goes to: its ROM bank's, or the RAM's.
std::string file_of_section(std::string_view line) {
  const std::size_t name_end = line.find('"', line.find('"') + 1);
  std::string_view rest = name_end == std::string_view::npos ? line : line.substr(name_end + 1);
  const std::size_t type_start = rest.find_first_not_of(", ");
  rest = type_start == std::string_view::npos ? std::string_view{} : rest.substr(type_start);
  const std::string_view type = rest.substr(0, rest.find_first_of("[, "));
  if (type == "ROM0") return "bank_000.asm";
  if (type != "ROMX") return "ram.asm";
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

ProjectOutput::ProjectOutput(ProjectFolder& folder)
    : folder_(folder), definitions_(&folder.create(std::string(kNamesInclude))) {
  definitions_->write("; The addresses that the sources name and no line of them defines." +
                      std::string(kLineEnd));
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

void ProjectOutput::take_usual_lines(std::string_view lines) {
  if (current_ < 0 || (images_ != nullptr && images_->holds_lines())) {
    take_lines(lines);
    return;
  }
  files_[static_cast<std::size_t>(current_)]->write(lines);
  scan(lines);
}

void ProjectOutput::scan(std::string_view lines) {
  if (scanned_file_ != current_) hand_over();
  scanned_file_ = current_;
  scanned_.append(lines);
  if (scanned_.size() >= kScanBlock) hand_over();
}

void ProjectOutput::hand_over() {
  if (scanned_.empty()) return;
  scanner_.take(scanned_file_, std::move(scanned_));
  scanned_ = std::string();
  scanned_.reserve(kScanBlock + kScanBlock / 4);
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
    definitions_->write(line);
    definitions_->write(kLineEnd);
    return;
  } else if (current_ < 0) {
    std::string& kept = line.starts_with("INCLUDE ") ? head_ : before_first_;
    kept.append(line).append(kLineEnd);
    return;
  }
  ProjectFile& file = *files_[static_cast<std::size_t>(current_)];
  file.write(line);
  file.write(kLineEnd);
  scan(line);
  scan(kLineEnd);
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
  file.write("INCLUDE \"" + std::string(kNamesInclude) + '"' + std::string(kLineEnd));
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
  hand_over();
  std::vector<std::vector<std::string_view>> exported(files_.size());
  scanner_.finish().for_each([&exported](std::string_view name, const NameUses::Use& use) {
    if (use.defined_in < 0 || use.first_user < 0) return;
    if (use.several_users || use.first_user != use.defined_in) {
      exported[static_cast<std::size_t>(use.defined_in)].push_back(name);
    }
  });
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
  }
}

std::vector<std::string> ProjectOutput::source_files() const {
  std::vector<std::string> names;
  for (const auto& [name, index] : file_indexes_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace talvex
