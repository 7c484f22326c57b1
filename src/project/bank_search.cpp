#include "project/bank_search.h"

#include <algorithm>

#include "errors/error.h"
#include "errors/messages.h"
#include "project/listed_rom.h"

namespace talvex {

BankSearch::BankSearch(std::span<const std::uint8_t> rom) : rom_(rom) {}

void BankSearch::take(const ListedPart& part, std::size_t line) {
  if (region_of(part.address) != Region::kRomx) return;
  if (part.copy >= copies_.size()) copies_.resize(part.copy + 1);
  Copy& copy = copies_[part.copy];
  const std::size_t banks = rom_.size() / kRomBankSize;
  if (copy.first_line == 0) {
    copy.first_line = line;
    copy.possible.assign(banks, true);
    if (banks != 0) copy.possible[0] = false;
    copy.left = banks == 0 ? 0 : banks - 1;
    if (copy.left == 0) copy.no_bank = copy_in_no_bank_message(line);
  }
  for (std::size_t bank = 1; bank < banks && copy.left != 0; ++bank) {
    if (!copy.possible[bank]) continue;
    for (unsigned index = 0; index < part.count; ++index) {
      const std::size_t offset = bank * kRomBankSize + (part.address + index - 0x4000U);
      if (rom_[offset] == part.byte(index)) continue;
      copy.possible[bank] = false;
      if (--copy.left == 0) {
        copy.no_bank = listed_byte_differs_message(line, static_cast<unsigned>(bank),
                                                   part.address + index, part.byte(index),
                                                   rom_[offset]);
      }
      break;
    }
  }
}

std::vector<unsigned> BankSearch::banks() const {
  std::vector<unsigned> found;
  for (const Copy& copy : copies_) {
    if (copy.first_line == 0) {
      // A copy with no line at $4000-$7FFF: any bank not taken will do.
      found.push_back(0);
      continue;
    }
    if (copy.left == 0) throw Error(copy.no_bank);
    std::string banks;
    unsigned first = 0;
    for (std::size_t bank = 0; bank < copy.possible.size(); ++bank) {
      if (!copy.possible[bank]) continue;
      if (first == 0) first = static_cast<unsigned>(bank);
      banks += (banks.empty() ? "" : ", ") + std::to_string(bank);
    }
    if (copy.left > 1 || std::find(found.begin(), found.end(), first) != found.end()) {
      throw Error(copy_in_several_banks_message(copy.first_line, banks));
    }
    found.push_back(first);
  }
  // The copies without a line in ROMX take banks that no copy found.
  unsigned spare = 1;
  for (unsigned& bank : found) {
    if (bank != 0) continue;
    while (std::find(found.begin(), found.end(), spare) != found.end()) ++spare;
    bank = spare++;
  }
  return found;
}

}  // namespace talvex
