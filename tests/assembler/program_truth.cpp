#include "program_truth.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "debugger_listing.h"

namespace talvex::testing {

namespace {

constexpr std::size_t kBankSize = 0x4000;

bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '#' ||
         c == '@' || c == '$';
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A line without its comment.
std::string without_comment(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && quoted) {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == ';' && !quoted) {
      return line.substr(0, i);
    }
  }
  return line;
}

void skip_blanks(const std::string& text, std::size_t& at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
}

// Walks the statements of the source's ROM sections, in the order the files write them.
class SourceWalk {
 public:
  SourceWalk(const std::vector<PlacedSection>& sections,
             const std::multimap<Place, std::string>& labels, const std::vector<std::uint8_t>& rom,
             Truth& truth, std::vector<std::string>& faults)
      : sections_(sections), rom_(rom), truth_(truth), faults_(faults) {
    for (const auto& [place, name] : labels) places_.emplace(name, place);
    for (const PlacedSection& section : sections_) {
      if (section.type == "ROMX") banks_ = std::max(banks_, section.bank + 1);
    }
  }

  void file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    where_ = path.filename().string();
    for (unsigned number = 1; std::getline(in, line); ++number) {
      line_ = number;
      statement(without_comment(line));
    }
    end_section();
  }

 private:
  enum class Mode { kNone, kCode, kData };

  void fault(const std::string& what) {
    faults_.push_back(where_ + ":" + std::to_string(line_) + ": " + what);
  }

  void statement(const std::string& text) {
    std::size_t at = 0;
    skip_blanks(text, at);
    // Labels first: "Name:", "Name::", ".local", ".local:".
    for (;;) {
      std::size_t end = at;
      while (end < text.size() && is_name_char(text[end])) ++end;
      if (end == at) break;
      std::string name = text.substr(at, end - at);
      const bool colon = end < text.size() && text[end] == ':';
      if (!colon && name[0] != '.') break;
      if (name[0] == '.') {
        name = parent_ + name;
      } else if (name.find('.') == std::string::npos) {
        parent_ = name;
      }
      label(name);
      while (end < text.size() && text[end] == ':') ++end;
      at = end;
      skip_blanks(text, at);
    }
    std::size_t end = at;
    while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0) ++end;
    if (end == at) return;
    const std::string word = lowered(text.substr(at, end - at));
    if (word == "section") {
      end_section();
      const std::size_t open = text.find('"', end);
      const std::size_t close = text.find('"', open + 1);
      const std::string name = text.substr(open + 1, close - open - 1);
      for (const PlacedSection& section : sections_) {
        if (section.name == name && (section.type == "ROM0" || section.type == "ROMX")) {
          section_ = &section;
          at_ = {section.type == "ROM0" ? 0 : section.bank, section.start};
        }
      }
      return;
    }
    if (section_ == nullptr) return;
    static const std::set<std::string> kDirectives = {
        "include", "load", "endl", "def", "charmap", "newcharmap", "setcharmap", "export",
        "assert", "static_assert", "opt", "purge", "print", "println", "warn", "redef"};
    static const std::set<std::string> kData = {"db", "dw", "dl", "ds", "incbin"};
    if (kDirectives.contains(word) || text.find(" EQU ") != std::string::npos) return;
    if (kData.contains(word)) {
      mode_ = Mode::kData;
      return;
    }
    if (mode_ == Mode::kData) {
      fault("an instruction after data with no label between: " + text);
      return;
    }
    mode_ = Mode::kCode;
    at_.second = static_cast<std::uint16_t>(at_.second + truth_.add_instruction(rom_, at_, banks_));
  }

  // Data runs from where the last statement left off to `to`.
  void close_data(std::uint16_t to) {
    for (std::uint32_t address = at_.second; address < to; ++address) {
      truth_.data.insert({at_.first, static_cast<std::uint16_t>(address)});
    }
  }

  void label(const std::string& name) {
    if (section_ == nullptr) return;
    const auto found = places_.find(name);
    // A label elsewhere (in RAM, as a LOAD block's) leaves the place in ROM alone.
    if (found == places_.end() || found->second.first != at_.first ||
        found->second.second < section_->start || found->second.second > section_->start + section_->size) {
      return;
    }
    const std::uint16_t address = found->second.second;
    if (mode_ == Mode::kData) close_data(address);
    if (mode_ == Mode::kCode && address != at_.second) {
      fault(name + " at $" + hex4(address) + ", the instructions before it end at $" + hex4(at_.second));
    }
    at_.second = address;
    mode_ = Mode::kNone;
  }

  void end_section() {
    if (section_ != nullptr) {
      const auto end = static_cast<std::uint16_t>(section_->start + section_->size);
      if (mode_ == Mode::kData) close_data(end);
      if (mode_ == Mode::kCode && at_.second != end) {
        fault("section \"" + section_->name + "\" ends at $" + hex4(end) + ", its instructions at $" +
              hex4(at_.second));
      }
    }
    section_ = nullptr;
    mode_ = Mode::kNone;
  }

  const std::vector<PlacedSection>& sections_;
  const std::vector<std::uint8_t>& rom_;
  Truth& truth_;
  std::vector<std::string>& faults_;
  std::unordered_map<std::string, Place> places_;
  unsigned banks_ = 2;
  const PlacedSection* section_ = nullptr;
  Place at_;
  Mode mode_ = Mode::kNone;
  std::string parent_;
  std::string where_;
  unsigned line_ = 0;
};

}  // namespace

std::size_t rom_offset(const Place& place) {
  return place.first * kBankSize + (place.second & (kBankSize - 1));
}

std::multimap<Place, std::string> labels_of(const std::string& symbols) {
  std::multimap<Place, std::string> labels;
  std::istringstream in(symbols);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    const std::size_t blank = line.find(' ');
    if (line.empty() || line[0] == ';' || colon == std::string::npos || blank < colon) continue;
    labels.emplace(Place{static_cast<unsigned>(std::stoul(line.substr(0, colon), nullptr, 16)),
                         static_cast<std::uint16_t>(std::stoul(line.substr(colon + 1, 4), nullptr, 16))},
                   line.substr(blank + 1));
  }
  return labels;
}

void Truth::add_target(unsigned bank, std::uint16_t target, unsigned banks) {
  if (target < 0x4000) {
    targets.insert({0, target});
  } else if (target < 0x8000) {
    for (unsigned b = bank == 0 ? 1 : bank; b < (bank == 0 ? banks : bank + 1); ++b) {
      targets.insert({b, target});
    }
  }
}

unsigned Truth::add_instruction(const std::vector<std::uint8_t>& rom, const Place& place, unsigned banks) {
  instructions.insert(place);
  const std::size_t offset = rom_offset(place);
  const std::uint8_t opcode = rom[offset];
  const std::uint8_t second = offset + 1 < rom.size() ? rom[offset + 1] : 0;
  const std::uint8_t third = offset + 2 < rom.size() ? rom[offset + 2] : 0;
  const auto word = static_cast<std::uint16_t>(second | third << 8);
  if (opcode == 0x18 || (opcode & 0xE7) == 0x20) {
    add_target(place.first, static_cast<std::uint16_t>(place.second + 2 + static_cast<std::int8_t>(second)),
               banks);
  } else if (opcode == 0xC3 || opcode == 0xCD || (opcode & 0xE7) == 0xC2 || (opcode & 0xE7) == 0xC4 ||
             opcode == 0x21) {
    add_target(place.first, word, banks);
  } else if ((opcode & 0xC7) == 0xC7) {
    add_target(place.first, opcode & 0x38, banks);
  }
  return debugger_form(opcode, second).length;
}

Truth truth_of_source(const std::vector<std::filesystem::path>& files,
                      const std::vector<PlacedSection>& sections,
                      const std::multimap<Place, std::string>& labels,
                      const std::vector<std::uint8_t>& rom, std::vector<std::string>& faults) {
  Truth truth;
  SourceWalk walk(sections, labels, rom, truth, faults);
  for (const std::filesystem::path& path : files) walk.file(path);
  return truth;
}

}  // namespace talvex::testing
