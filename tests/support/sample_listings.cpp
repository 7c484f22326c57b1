#include "support/sample_listings.h"

#include <array>
#include <cstdio>
#include <random>
#include <vector>

namespace talvex::testing {

std::string listing_line(const std::string& address, const std::string& opcode,
                         const std::string& mnemonic, const std::string& operands,
                         const std::string& comment) {
  std::string line = "     " + address;
  line.resize(10, ' ');
  line += opcode;
  line.resize(23, ' ');
  line += mnemonic;
  if (operands.empty() && comment.empty()) return line;
  line.resize(28, ' ');
  line += operands;
  if (comment.empty()) return line;
  line.resize(40, ' ');
  return line + comment;
}

namespace {

struct Shape {
  const char* opcode;
  const char* mnemonic;
  const char* operands;  // "%s" stands for an address
};

constexpr std::array kShapes = {
    Shape{"21", "ld", "hl,C000"},     Shape{"3E", "ld", "a,FF"},
    Shape{"36", "ld", "(hl),12"},     Shape{"FE", "cp", "90"},
    Shape{"C7", "rst", "00"},         Shape{"E0", "ld", "(FF00+40),a"},
    Shape{"F0", "ld", "a,(FF00+44)"}, Shape{"EA", "ld", "(C000),a"},
    Shape{"FA", "ld", "a,(D123)"},    Shape{"20", "jr", "nz,%s"},
    Shape{"38", "jr", "c,%s"},        Shape{"18", "jr", "%s"},
    Shape{"C3", "jp", "%s"},          Shape{"CA", "jp", "z,%s"},
    Shape{"CD", "call", "%s"},        Shape{"DC", "call", "c,%s"},
    Shape{"7E", "ld", "a,(hl)"},      Shape{"AF", "xor", "a"},
    Shape{"00", "nop", ""},           Shape{"C9", "ret", ""},
    Shape{"E9", "jp", "(hl)"},        Shape{"E8", "add", "sp,05"},
    Shape{"e0", "ld", "(FF00+40),a"}, Shape{"c3", "jp", "%s"},
    Shape{"CB", "bit", "7,h"},        Shape{"C3", "JP", "%s"},
};

std::string hex4(unsigned value) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04X", value & 0xFFFFu);
  return text.data();
}

}  // namespace

std::string random_listing(std::uint32_t seed, std::size_t lines, EndMarkers end_markers) {
  const bool ends = end_markers == EndMarkers::kSome;
  std::mt19937 random(seed);
  auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  const unsigned base = 0x0150 + below(0x100);
  std::string bytes;
  for (std::size_t i = 0; i < lines; ++i) {
    const unsigned address = base + static_cast<unsigned>(i) * 2;
    std::string line;
    const unsigned kind = below(100);
    if (kind < 80) {
      const Shape& shape = kShapes[below(kShapes.size())];
      std::string operands = shape.operands;
      if (const auto at = operands.find("%s"); at != std::string::npos) {
        // Mostly a line of this listing, sometimes far outside it.
        const unsigned target =
            below(4) == 0 ? 0x4000 + below(0x100) : base + below(static_cast<unsigned>(lines)) * 2;
        operands.replace(at, 2, below(10) == 0 && ends ? "end" : hex4(target));
      }
      const std::string comment = below(6) == 0 ? "; (note)" : "";
      line = listing_line(hex4(address), shape.opcode, shape.mnemonic, operands, comment);
    } else if (kind < 83) {
      // Without end markers, a line that only looks like one and is converted.
      line = ends ? "end" : "END";
    } else if (kind < 86) {
      line = "";
    } else if (kind < 88) {
      line.assign(5000 + below(20000), static_cast<char>('A' + below(26)));
    } else {
      // Junk: any byte but the ones that end a line or the text.
      line.resize(below(80));
      for (char& c : line) {
        do c = static_cast<char>(below(256));
        while (c == '\0' || c == '\r' || c == '\n');
      }
    }
    bytes += line;
    const unsigned end = below(20);
    bytes += end == 0 ? "\r" : end == 1 ? "\n\r" : end < 10 ? "\r\n" : "\n";
  }
  return bytes;
}

std::string random_byte_listing(std::uint32_t seed, std::size_t lines) {
  std::mt19937 random(seed);
  auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  // Where runs start: ROM0 up to its end, ROMX (often twice), WRAM, HRAM, the I/O page.
  constexpr std::array kStarts = {0x0150u, 0x3FFAu, 0x4000u, 0x4000u, 0x4000u,
                                  0xC000u, 0xD000u, 0xFF80u, 0xFF40u, 0xFFFCu};
  // Opcodes of known length that reach addresses or memory, and a few plain ones.
  struct Form {
    unsigned opcode;
    unsigned length;
  };
  constexpr std::array kForms = {
      Form{0x18, 2}, Form{0x20, 2}, Form{0x38, 2}, Form{0xC3, 3}, Form{0xCA, 3}, Form{0xCD, 3},
      Form{0xDC, 3}, Form{0xEA, 3}, Form{0xFA, 3}, Form{0x08, 3}, Form{0xE0, 2}, Form{0xF0, 2},
      Form{0x00, 1}, Form{0xC9, 1}, Form{0x3E, 2}, Form{0xCB, 2}, Form{0x10, 2}, Form{0xE8, 2}};
  std::vector<unsigned> seen;
  unsigned address = kStarts[below(kStarts.size())];
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    const unsigned kind = below(100);
    if (kind < 8) address = kStarts[below(kStarts.size())] + below(6);
    if (kind < 4) {
      text += below(2) == 0 ? "-- next range --   \r\n" : "\r\n";
      continue;
    }
    std::vector<unsigned> bytes;
    if (kind < 75) {
      const Form form = kForms[below(kForms.size())];
      bytes.push_back(form.opcode);
      // Mostly an address of the listing, so that branches and names meet lines.
      const unsigned reach = seen.empty() || below(4) == 0
                                 ? below(0x10000)
                                 : seen[below(static_cast<unsigned>(seen.size()))];
      const unsigned offset = (reach - address - 2) & 0xFF;
      if (form.length >= 2) bytes.push_back(form.length == 2 ? offset : reach & 0xFF);
      if (form.length == 3) bytes.push_back(reach >> 8);
    } else {
      for (unsigned n = 1 + below(3); n > 0; --n) bytes.push_back(below(256));
    }
    std::string line = "     " + hex4(address) + " ";
    for (const unsigned b : bytes) {
      std::array<char, 4> digits{};
      std::snprintf(digits.data(), digits.size(), below(8) == 0 ? "%02x " : "%02X ", b);
      line += digits.data();
    }
    line.resize(23, ' ');
    line += below(2) == 0 ? "ld   (FFFF),zz" : "db   ??";
    if (below(5) == 0) line.resize(40, ' '), line += below(2) == 0 ? "; note  " : "wait";
    text += line + (below(3) == 0 ? "\n" : "\r\n");
    seen.push_back(address);
    address = (address + static_cast<unsigned>(bytes.size())) & 0xFFFF;
  }
  return text;
}

std::size_t source_line_count(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string_view::npos;
       at = bytes.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

std::size_t write_large_listing(const std::string& file_name, std::size_t megabytes) {
  const std::string line = listing_line("0153", "AF", "xor", "a") + "\r\n";
  std::string block;
  while (block.size() < (std::size_t{1} << 20)) block += line;
  std::FILE* file = std::fopen(file_name.c_str(), "wb");
  if (file == nullptr) return 0;
  bool written = true;
  for (std::size_t i = 0; written && i < megabytes; ++i) {
    written = std::fwrite(block.data(), 1, block.size(), file) == block.size();
  }
  return std::fclose(file) == 0 && written ? megabytes * block.size() : 0;
}

}  // namespace talvex::testing
