#include "support/sample_listings.h"

#include <array>
#include <cstdio>
#include <random>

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

std::size_t source_line_count(std::string_view bytes) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string_view::npos;
       at = bytes.find("\r\n", at + 2)) {
    ++count;
  }
  return count;
}

}  // namespace talvex::testing
