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
  }
  for (std::size_t bank = 1; bank < banks && copy.left != 0; ++bank) {
    if (!copy.possible[bank]) continue;
    const std::size_t start = bank * kRomBankSize + (part.address - 0x4000U);
    for (unsigned index = 0; index < part.count; ++index) {
      if (rom_[start + index] == part.byte(index)) continue;
      copy.possible[bank] = false;
      --copy.left;
      const std::size_t reach = copy.bytes + index;
      if (copy.nearest.line == 0 || reach > copy.nearest_reach) {
        copy.nearest = {static_cast<unsigned>(bank), line, part.address + index, part.byte(index),
                        rom_[start + index]};
        copy.nearest_reach = reach;
        copy.nearest_alone = true;
      } else if (reach == copy.nearest_reach) {
        copy.nearest_alone = false;
      }
      break;
    }
  }
  copy.bytes += part.count;
}

std::vector<unsigned> BankSearch::banks() const {
  std::vector<unsigned> found;
  for (const Copy& copy : copies_) {
    if (copy.first_line == 0) {
      // A copy with no line at $4000-$7FFF: any bank not taken will do.
      found.push_back(0);
      continue;
    }
    if (copy.left == 0) {
      // One bank that matched further than every other is likely the copy's, of another
      // version; where none did, or the ROM has one bank to match, the copy may as well
      // be of a bank that the ROM lacks.
      const Difference& near = copy.nearest;
      if (!copy.nearest_alone || copy.possible.size() <= 2) {
        throw Error(copy_in_no_bank_message(copy.first_line));
      }
      throw Error(copy_near_bank_message(copy.first_line, near.bank, near.line, near.address,
                                         near.listed, near.in_rom));
    }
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
