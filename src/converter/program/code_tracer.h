#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "converter/names/block_marks.h"
#include "converter/program/cartridge_header.h"
#include "converter/program/program_image.h"
#include "converter/program/rom_banks.h"

namespace talvex {

// Tells code from data in the program's image by recursive descent: from the entry
// points (the entry at $0100, the vectors of the interrupts that the code enables, the
// user's code marks), every place that
// a reached jr, jp, call or rst goes to, and the fall-through of conditional branches
// and calls, is code; jp hl, ret, reti and an unconditional jp or jr end a path. The
// handlers of jump tables are reached too: the words after a call to a routine that
// pops its return address and jumps through it, the words that "ld hl,Table" ...
// "jp hl" reads, and at a ROM address two or more words in a row that each are the
// address of a name or of reached code. Where code has just selected a ROM bank, a
// branch from outside $4000-$7FFF into it goes to that bank's copy. Last, a name of the
// symbol file that nothing reached is a table where its first word points at a name or
// code, and else code where its bytes are one routine that ends before the next name or
// code: a library's routine that the program never calls, code that is copied to RAM and
// run there.
class CodeTracer {
 public:
  // Whether `address` of copy `copy` has a name of the symbol file.
  using Named = std::function<bool(std::uint16_t address, unsigned copy)>;

  // `marks`, null or the user's block marks, win over the tracing: marked code is an
  // entry point, marked data and text are never code. It must outlive this object.
  CodeTracer(ProgramImage& image, const RomBanks& banks, BankController controller, Named named,
             const BlockMarks* marks = nullptr);

  // Traces the whole image; marks kCode, kTarget and kLabel, kWord.
  void trace();

  // Whether no entry point was listed: then everything is data.
  [[nodiscard]] bool found_no_entry() const noexcept { return no_entry_; }
  // Whether `vector` stands for what it is: an interrupt vector or the entry traced from
  // (not code of another routine that runs over it), an rst vector that an rst reaches.
  [[nodiscard]] bool is_vector(const VectorName& vector) const noexcept {
    return (vectors_ >> (&vector - kVectorNames.data()) & 1U) != 0;
  }

  // The copy that the branch (or table word) at copy `copy` of `address` names for
  // `target`; -1 where the bank is not known, and the target is written as a number.
  [[nodiscard]] int target_copy(std::uint16_t address, unsigned copy,
                                std::uint16_t target) const noexcept;

  // Whether reached code, or a table, names copy 0 of `address` (where no line may stand).
  [[nodiscard]] bool is_target(std::uint16_t address) const noexcept {
    return (targets_[address >> 6] >> (address & 63) & 1) != 0;
  }

 private:
  static constexpr int kUnknownBank = -1;
  struct Place {
    std::uint16_t address;
    unsigned copy;
    int bank;
  };

  // The copy that a branch at `from` goes to for `target` with `bank` selected.
  [[nodiscard]] int resolve(const Place& from, std::uint16_t target) const noexcept;
  // Notes that `target` of `copy` is a target (whose made label an operand names, where
  // `named`), and queues it for tracing when listed.
  void reach(std::uint16_t target, int copy, int bank, bool named = true);
  // Notes the copy that the branch or word at `address` (outside $4000-$7FFF) names.
  void note_far_copy(std::uint16_t address, int copy);
  // Whether `place`, outside $4000-$7FFF, was traced with another bank selected, known.
  [[nodiscard]] bool joins_other_bank(const Place& place) const noexcept;
  // Whether `address` of `copy` is inside an instruction traced before.
  [[nodiscard]] bool inside_code(std::uint16_t address, unsigned copy = 0) const noexcept;
  void drain();
  // Reads the tables found so far (tables_); whether there were any.
  bool read_tables();
  // Takes the user's block marks: entry points, text, and where items start.
  void take_marks();
  // Whether the user marked `address` of `copy` as data (or text, or an image).
  [[nodiscard]] bool marked_data(std::uint16_t address, unsigned copy) const noexcept;
  void trace_path(Place place);
  // Whether the routine at `target` pops its return address and jumps through it.
  [[nodiscard]] bool is_dispatcher(std::uint16_t target, unsigned copy) const noexcept;
  // What a call of the routine at `target` does to the ROM bank: nothing, a store of the
  // a it is called with (to `address`), or what is not known (a store of anything else,
  // a call of a routine that does so, a jump through hl, more than a short routine).
  struct BankEffect {
    enum class Kind : std::uint8_t { kKeeps, kStoresA, kUnknown };
    Kind kind = Kind::kUnknown;
    std::uint16_t address = 0;
  };
  [[nodiscard]] BankEffect bank_effect(std::uint16_t target, unsigned copy, unsigned depth = 0) const;
  // Takes into `place.bank` what the call of the routine at `target` of `copy`, with `a`
  // (-1: not known), does to the ROM bank.
  void follow_call(std::uint16_t target, unsigned copy, int a, Place& place) const;
  [[nodiscard]] BankEffect walk_bank_effect(std::uint16_t target, unsigned copy, unsigned depth) const;
  // Reads a table of words at `table` of copy `copy` (at most 256; none unless
  // at least `least`), each word's target reached with `bank` selected; gives how many
  // were taken.
  std::size_t read_table(std::uint16_t table, unsigned copy, int bank, std::size_t least);
  // Whether `word`, read at `at` of `copy`, may be a table's word.
  [[nodiscard]] bool is_table_word(std::uint16_t at, unsigned copy, int bank, bool by_words) const;
  // Finds the tables that are known by their words alone; whether any was new.
  bool find_word_tables();
  // Takes the table words from `at` of `copy` in `slot` (up to `slot_end`) and reaches
  // their targets; gives where they end.
  std::uint32_t take_words(ProgramImage::Slot& slot, std::uint32_t at, std::uint32_t slot_end, unsigned copy);
  // Whether the bytes from `start` of `copy`, a name that nothing reached, are one routine
  // (is_named_routine's rules in the source). `walked_to` is where the routine ends, or
  // where the bytes stopped being one: no later name before it starts another; 0 where
  // one might.
  [[nodiscard]] bool is_named_routine(std::uint16_t start, unsigned copy, std::uint32_t& walked_to) const;
  // Traces from the names that are routines; whether any was.
  bool find_named_routines();
  // The word at `address` of `copy`, where both bytes are listed there in one run.
  [[nodiscard]] bool word_at(std::uint16_t address, unsigned copy, std::uint16_t& word) const;

  using Plane = ProgramImage::Plane;

  ProgramImage& image_;
  const RomBanks& banks_;
  BankController controller_;
  Named named_;
  const BlockMarks* marks_;
  std::vector<Place> pending_;
  // The tables found, to be read once the paths pending are traced; `labelled` where
  // code names the table (ld hl,Table), which then has a label.
  struct Table {
    Place at;
    bool labelled;
  };
  std::vector<Table> tables_;
  // The copies that branches from outside $4000-$7FFF into it go to: by the branch's
  // address, the copy, or kUnknownBank.
  std::unordered_map<std::uint16_t, int> far_copies_;
  // The bank effects of the routines called, by copy << 16 | address.
  mutable std::unordered_map<std::uint32_t, BankEffect> bank_effects_;
  // The bank that each instruction outside $4000-$7FFF was traced with (kUnknownBank
  // once two paths reach it with different ones); empty where banks do not switch.
  std::vector<std::int16_t> home_banks_;
  std::array<std::uint64_t, (std::size_t{1} << 16) / 64> targets_{};
  // For the quarters of the address space that the image holds no slot of copy 0 of:
  // which addresses of copy 0 have a name (find_word_tables' quick look), once known.
  std::array<Plane, 4> unheld_names_{};
  bool unheld_names_known_ = false;
  bool no_entry_ = false;
  // The interrupts that the code traced so far enables (the bits of rIE it stores), a
  // bit each as in rIE; all where it stores a value not known.
  std::uint8_t enabled_ = 0;
  // The vectors that stand for what they are (is_vector), a bit each in kVectorNames' order.
  std::uint32_t vectors_ = 0;
};

}  // namespace talvex
