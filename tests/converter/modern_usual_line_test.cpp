// The modern form's lines of the usual kind, written straight into the output's buffer,
// against the plain implementation and against the general path of the converter.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "converter/text/hex_digits.h"
#include "converter/listing_conversion.h"
#include "support/line_collector.h"
#include "support/reference_modern_form.h"
#include "support/sample_listings.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;

// Takes every line through write_line, so the converter never writes one in place.
struct PlainCollector {
  Lines lines;
  void write_line(std::string_view line) { lines.emplace_back(line); }
  void write_line(std::string_view first, std::string_view second, std::string_view third) {
    lines.push_back(std::string(first).append(second).append(third));
  }
};

// Lets the converter write in place, and counts the listing lines it wrote so.
struct InPlaceCollector : testing::LineCollector {
  std::size_t in_place = 0;
  template <class Write>
  std::size_t write_in_place(std::size_t room, Write&& write) {
    const std::size_t written = testing::LineCollector::write_in_place(room, write);
    if (written != 0) ++in_place;
    return written;
  }
};

template <class Out>
void convert(const Lines& listing, Out& out, const AddressNames* names, HardwareNames hardware) {
  convert_listing(
      [&listing](auto&& visit) {
        for (const std::string& line : listing) {
          if (!visit(line)) break;
        }
      },
      SourceForm::kModern, out, {names, 1, nullptr, hardware});
}

std::string hex(unsigned value, int digits) {
  std::array<char, 4> text;
  return {text.data(), write_hex(text.data(), value, digits)};
}

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The comments of the lines in turn: none, with and without ";", blanks only, one column
// alone, and ones that bring the line to either side of the length up to which lines are
// written in place.
constexpr std::size_t kCommentKinds = 8;
std::string comment_for(std::size_t kind, std::size_t line_size) {
  switch (kind % kCommentKinds) {
    case 1:
      return "; lcd off";
    case 2:
      return "wait for vblank  ";
    case 3:
      return "    ";
    case 4:
    case 5:
    case 6: {
      // 119, 120 and 121 bytes long in all.
      const std::size_t size = 119 + kind % kCommentKinds - 4;
      std::string comment = "; ";
      comment.append(size - 42 - (line_size > 40 ? line_size - 40 : 0), 'c');
      return comment;
    }
    case 7:
      return kind % (2 * kCommentKinds) == 7 ? "x" : ";";
    default:
      return "";
  }
}

// Every opcode with second and third bytes of every operand shape (zero, small,
// the highest positive and the lowest negative offset, a branch to itself), too few and
// too many bytes for it, every second byte after CB; the bytes in upper and lower case,
// with each kind of comment; from `start` on, `count` lines at most, each where the one
// before ends, as a run of lines of the usual kind would be.
Lines run_of_every_shape(std::uint16_t start, std::size_t count) {
  const std::vector<std::vector<int>> operands = {
      {}, {0x00}, {0x05, 0x01}, {0x7F, 0xC1}, {0x80, 0xFF}, {0xFE, 0x40}, {0xFC, 0x00, 0x12}};
  std::vector<std::vector<int>> shapes;
  for (int opcode = 0; opcode < 256; ++opcode) {
    for (const std::vector<int>& rest : operands) {
      std::vector<int> bytes = {opcode};
      bytes.insert(bytes.end(), rest.begin(), rest.end());
      if (bytes.size() <= 3) shapes.push_back(bytes);
    }
  }
  for (int second = 0; second < 256; ++second) shapes.push_back({0xCB, second});
  Lines lines;
  std::uint32_t address = start;
  for (const std::vector<int>& bytes : shapes) {
    if (lines.size() == count || address + bytes.size() > 0x10000) break;
    std::string columns;
    for (const int byte : bytes) {
      if (!columns.empty()) columns += ' ';
      columns += hex(static_cast<unsigned>(byte), 2);
    }
    if (lines.size() % 3 == 1) columns = lower(columns);
    std::string line = "     " + hex(address, 4) + " " + columns;
    line.resize(23, ' ');
    line += "ld   a,b";
    const std::string comment = comment_for(lines.size(), line.size());
    if (!comment.empty()) {
      line.resize(40, ' ');
      line += comment;
    }
    lines.push_back(line);
    address += static_cast<std::uint32_t>(bytes.size());
  }
  return lines;
}

// Runs of every shape of line in every kind of region: ROM0, ROMX in two copies, runs
// with a line across the end of ROM0, ROMX and WRAM0, HRAM (in a LOAD block), WRAM, and
// no region, whose lines are not placed; a comment line and an empty one between runs.
Lines every_shape_of_listing() {
  Lines listing;
  const auto add = [&listing](const Lines& run) {
    listing.insert(listing.end(), run.begin(), run.end());
    listing.push_back("; between runs");
    listing.push_back("");
  };
  add(run_of_every_shape(0x0150, 100000));
  add(run_of_every_shape(0x4000, 100000));
  add(run_of_every_shape(0x4000, 100000));
  add(run_of_every_shape(0x3FEF, 40));
  add(run_of_every_shape(0x7FF0, 40));
  add(run_of_every_shape(0xCFEF, 40));
  add(run_of_every_shape(0xFF80, 100000));
  add(run_of_every_shape(0xC000, 300));
  add(run_of_every_shape(0xE000, 300));
  return listing;
}

// Names of every length around the longest a line written in place takes, dotted and
// not, for addresses that lines start at, that branches reach and that memory operands
// name.
std::vector<std::pair<unsigned, std::string>> names_of_every_length() {
  std::vector<std::pair<unsigned, std::string>> names;
  const std::vector<std::size_t> lengths = {4, 16, 47, 48, 49, 80};
  std::size_t n = 0;
  for (unsigned address = 0; address < 0x10000; address += 0x13) {
    const std::size_t length = lengths[n % lengths.size()];
    std::string name = (n % 5 == 4 ? "Scope.n" : "n") + hex(address, 4);
    name.resize(length < name.size() ? name.size() : length, 'x');
    names.emplace_back(address, name);
    ++n;
  }
  return names;
}

struct NamingCase {
  const char* what;
  bool named;
  HardwareNames hardware;
};

class ModernUsualLineTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(ModernUsualLineTest, EveryShapeOfLineIsWrittenInPlaceAsThePlainPathsWriteIt) {
  const Lines listing = every_shape_of_listing();
  testing::ReferenceNaming naming;
  if (GetParam().named) naming.names = names_of_every_length();
  AddressNames names;
  for (const auto& [address, name] : naming.names) {
    names.add(static_cast<std::uint16_t>(address), name);
  }
  const AddressNames* given = GetParam().named ? &names : nullptr;
  naming.hardware_registers = GetParam().hardware == HardwareNames::kBuiltin;

  InPlaceCollector in_place;
  convert(listing, in_place, given, GetParam().hardware);
  PlainCollector plain;
  convert(listing, plain, given, GetParam().hardware);
  const Lines expected = testing::reference_modern_lines(listing, naming);

  // Most lines take the path in place (those of unplaced copies too), and some do not:
  // the lines between runs, those that open a run or cross a region's end, and, with
  // names, those with several names or long ones.
  ASSERT_GT(in_place.in_place, listing.size() / 2);
  ASSERT_LT(in_place.in_place, listing.size() - 100);
  ASSERT_EQ(in_place.lines.size(), expected.size());
  ASSERT_EQ(plain.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(in_place.lines[i], expected[i]) << "output line " << i;
    ASSERT_EQ(plain.lines[i], expected[i]) << "output line " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, ModernUsualLineTest,
                         ::testing::Values(NamingCase{"none", false, HardwareNames::kNone},
                                           NamingCase{"registers", false, HardwareNames::kBuiltin},
                                           NamingCase{"given", true, HardwareNames::kNone},
                                           NamingCase{"given_and_registers", true,
                                                      HardwareNames::kBuiltin}),
                         [](const auto& param_info) { return std::string(param_info.param.what); });

struct RoomCase {
  const char* what;
  std::string line;
  bool in_place;
};

// The longest lines written in place stay inside the room, and longer ones are left to
// the general path.
TEST(ModernUsualLine, WritesNoMoreThanItsRoomAndLeavesLongerLinesToTheGeneralPath) {
  AddressNames names;
  names.add(0x0153, std::string(48, 'a'));
  names.add(0x0156, std::string(48, 'b'));
  names.add(0xC000, std::string(48, 'c'));
  names.add(0x0159, std::string(49, 'd'));
  names.add(0xC001, std::string(49, 'e'));
  const std::string long_comment = "; " + std::string(78, 'x');
  const std::vector<RoomCase> cases = {
      {"label, branch name and comment at their longest",
       testing::listing_line("0153", "C3 56 01", "jp", "0156", long_comment), true},
      {"memory name at its longest",
       testing::listing_line("0153", "FA 00 C0", "ld", "a,(C000)", long_comment), true},
      {"a line one byte longer",
       testing::listing_line("0153", "C3 56 01", "", "", long_comment + "x"), false},
      {"a label one byte longer", testing::listing_line("0159", "00", "nop", ""), false},
      {"a memory name one byte longer", testing::listing_line("0153", "FA 01 C0", "", ""), false},
  };
  for (const RoomCase& c : cases) {
    // A one-byte line just before opens the run that the line continues.
    const auto address = static_cast<unsigned>(std::stoul(c.line.substr(5, 4), nullptr, 16));
    const Lines listing = {testing::listing_line(hex(address - 1, 4), "00", "nop", ""), c.line};
    AddressFacts facts(&names, 1);
    for (const std::string& line : listing) facts.take(line);
    facts.finish();
    ModernSource source(facts);
    PlainCollector opened;
    source.write(listing[0], opened);
    ASSERT_EQ(opened.lines.size(), 2U) << c.what;  // the section and the line
    std::string room(ModernSource::kUsualLineRoom + 16, '#');
    const std::size_t size = source.write_usual_line(c.line, room.data());
    EXPECT_EQ(room.substr(ModernSource::kUsualLineRoom), std::string(16, '#')) << c.what;
    if (!c.in_place) {
      EXPECT_EQ(size, 0U) << c.what;
      continue;
    }
    ASSERT_GT(size, 150U) << c.what;
    ASSERT_LE(size, ModernSource::kUsualLineRoom) << c.what;
    EXPECT_EQ(room.substr(size - 2, 2), "\r\n") << c.what;
  }
}

}  // namespace
}  // namespace talvex
