#include "full_dump_generator.h"

#include "rom_listing.h"

namespace talvex::bench {

namespace {

constexpr std::size_t kBankSize = 0x4000;
// A bank is seldom full: it ends in padding, up to three quarters of it. Without any,
// nearly four lines in five would get a label line.
constexpr std::uint32_t kMostPadding = 3 * kBankSize / 4;
constexpr std::uint8_t kPadding = 0xFF;

}  // namespace

FullDumpGenerator::FullDumpGenerator(std::uint64_t seed, std::string_view line_end)
    : random_(seed), line_end_(line_end) {}

const std::string& FullDumpGenerator::listed_bank(unsigned bank) {
  // Banks are first listed in order, so each takes the next bytes of the one stream.
  while (listed_banks_.size() <= bank) {
    // The bank stands as bank 1 of a ROM, which the debugger lists at $4000.
    std::vector<std::uint8_t> rom(2 * kBankSize, kPadding);
    const std::size_t data_end = 2 * kBankSize - random_.below(kMostPadding + 1);
    for (std::size_t at = kBankSize; at < data_end; at += 8) {
      std::uint64_t bytes = random_.next();
      for (std::size_t i = 0; i < 8 && at + i < data_end; ++i, bytes >>= 8)
        rom[at + i] = bytes & 0xFF;
    }
    std::string text = testing::listed_rom_bank(rom, 1);
    if (line_end_ != "\r\n") {
      std::string ended;
      ended.reserve(text.size());
      for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        ended.append(text, start, end - start).append(line_end_);
        start = end + 2;
      }
      text = std::move(ended);
    }
    listed_banks_.push_back(std::move(text));
  }
  return listed_banks_[bank];
}

std::size_t FullDumpGenerator::append_block(std::size_t max_lines, std::string& out) {
  const std::string& text = listed_bank(next_bank_);
  next_bank_ = (next_bank_ + 1) % kBanks;
  std::size_t lines = 0;
  std::size_t end = 0;
  while (lines < max_lines && end < text.size()) {
    end = text.find(line_end_, end) + line_end_.size();
    ++lines;
  }
  out.append(text, 0, end);
  stats_.lines += lines;
  stats_.bytes += end;
  ++stats_.banks;
  return lines;
}

}  // namespace talvex::bench
