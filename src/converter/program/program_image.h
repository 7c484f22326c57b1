#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "converter/text/listed_bytes.h"

namespace talvex {

// The program's bytes as the listing shows them, by place: copy 0 of every address, and
// each later copy of $4000-$7FFF that has a ROM bank, 16 KB each (at most 8 MB for 512
// banks) in pages of 1 KB made when the listing shows a byte there (a copy that lists a
// few lines costs a page, not a bank), with a few bits a byte that the tracer and the
// writer share, each kind in a plane of 2 KB a slot made when its first bit is set (a
// program mostly of data makes few of the tracer's). Only the bytes of runs that have a section at their address are
// kept: the others are written as listed. Filled run by run: a run's bytes are staged by
// address while it is read (a run covers each address at most once) and kept under its
// copy when it closes, so memory follows the program, never the listing's lines.
class ProgramImage {
 public:
  static constexpr std::size_t kSlotSize = 0x4000;

  // What a byte of a slot is, a bit each.
  enum Bit : std::uint8_t {
    kListed,     // a listed line of this place holds it
    kRunStart,   // a run starts here: nothing written spans it
    kCode,       // the first byte of an instruction that execution reaches
    kTarget,     // reached code, or a table, names this place: its made label stands here
    kLabel,      // a label stands here: a name, a target of reached code, a table's target
    kWord,       // the first byte of a word of a table, written "dw"
    kBitCount,
  };

  // One bit of a kind for each byte of a slot, the lowest address in bit 0 of word 0.
  using Plane = std::array<std::uint64_t, kSlotSize / 64>;

  // The bytes of a slot are kept in pages of this many.
  static constexpr std::size_t kBytePageSize = 0x400;
  using BytePage = std::array<std::uint8_t, kBytePageSize>;

  struct Slot {
    // The ranges [first, end) that the user marked as text: written as strings.
    std::vector<std::pair<std::uint16_t, std::uint32_t>> text_marks;

    [[nodiscard]] bool in_text_mark(std::uint16_t address) const noexcept {
      for (const auto& [first, end] : text_marks) {
        if (address >= first && address < end) return true;
      }
      return false;
    }

    // The bits of `bit`: all clear where none has been set.
    [[nodiscard]] const Plane& plane(Bit bit) const noexcept { return *planes_[bit]; }
    [[nodiscard]] bool get(Bit bit, std::uint16_t address) const noexcept {
      const std::size_t at = address & (kSlotSize - 1);
      return (plane(bit)[at >> 6] >> (at & 63) & 1) != 0;
    }
    void set(Bit bit, std::uint16_t address) {
      const std::size_t at = address & (kSlotSize - 1);
      made_plane(bit)[at >> 6] |= std::uint64_t{1} << (at & 63);
    }
    // Sets `bit` for the addresses [first, end) of the slot (offsets from its start).
    void set_range(Bit bit, std::size_t first, std::size_t end);
    // Where no item runs over, 64 places from word `word` on: a place not listed, or a
    // run's start, a label, reached code or a table's word. Asked once tracing is done.
    [[nodiscard]] std::uint64_t stops(std::size_t word) const noexcept {
      return ~plane(kListed)[word] | plane(kRunStart)[word] | plane(kLabel)[word] |
             plane(kCode)[word] | plane(kWord)[word];
    }
    [[nodiscard]] bool stops_at(std::uint16_t address) const noexcept {
      const std::size_t at = address & (kSlotSize - 1);
      return (stops(at >> 6) >> (at & 63) & 1) != 0;
    }
    [[nodiscard]] std::uint8_t byte(std::uint16_t address) const noexcept {
      const std::size_t at = address & (kSlotSize - 1);
      return (*byte_pages_[at / kBytePageSize])[at % kBytePageSize];
    }
    // The bytes from offset `at` of the slot on, up to the end of its page of
    // kBytePageSize (zeros where the listing shows none).
    [[nodiscard]] const std::uint8_t* bytes_at(std::size_t at) const noexcept {
      return byte_pages_[at / kBytePageSize]->data() + at % kBytePageSize;
    }
    // Keeps the `count` bytes of `from` from offset `at` of the slot on.
    void keep_bytes(std::size_t at, const std::uint8_t* from, std::size_t count);

    Slot() noexcept {
      planes_.fill(&kClear);
      byte_pages_.fill(&kNoBytes);
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    static constexpr Plane kClear{};
    Plane& made_plane(Bit bit) {
      if (!made_[bit]) {
        made_[bit] = std::make_unique<Plane>();
        planes_[bit] = made_[bit].get();
      }
      return *made_[bit];
    }
    // Each kind's plane, the shared clear one until a bit is set (read with no test),
    // and those made; the same for the pages of bytes.
    std::array<const Plane*, kBitCount> planes_;
    std::array<std::unique_ptr<Plane>, kBitCount> made_;
    static constexpr BytePage kNoBytes{};
    std::array<const BytePage*, kSlotSize / kBytePageSize> byte_pages_;
    std::array<std::unique_ptr<BytePage>, kSlotSize / kBytePageSize> made_pages_;
  };

  // Stages the bytes of a line of the run being read. All four bytes of `listed.bytes`
  // are stored, without a branch on the line's length: those past its last are the next
  // line's place, which it stages in turn, or past the run's end, which close_run never
  // reads; bytes past $FFFF land in the room after it, which no run reads either.
  void stage(const ListedBytes& listed) noexcept {
    std::memcpy(staged_.data() + listed.address, &listed.bytes, sizeof listed.bytes);
  }
  // Keeps the staged bytes of the run that covers [start, end) as copy `copy`'s, where
  // that copy has a place in the image (`placed`).
  void close_run(std::uint32_t start, std::uint32_t end, unsigned copy);

  // The slot of copy `copy` that holds `address`; null where the image holds none.
  [[nodiscard]] const Slot* slot(std::uint16_t address, unsigned copy) const noexcept {
    return const_cast<ProgramImage*>(this)->slot(address, copy);
  }
  [[nodiscard]] Slot* slot(std::uint16_t address, unsigned copy) noexcept {
    if (copy == 0) return home_[address >> 14].get();
    if ((address >> 14) != 1 || copy >= romx_.size()) return nullptr;
    return romx_[copy].get();
  }
  [[nodiscard]] bool is(Bit bit, std::uint16_t address, unsigned copy) const noexcept {
    const Slot* held = slot(address, copy);
    return held != nullptr && held->get(bit, address);
  }
  // Whether the listing shows the cartridge header's fields ($0104-$014F) in copy 0.
  [[nodiscard]] bool holds_header() const noexcept {
    return is(kListed, 0x0104, 0) && is(kListed, 0x014F, 0);
  }

  // Calls `visit(slot, first_address, copy)` for every slot the image holds.
  template <class Visit>
  void for_each_slot(Visit&& visit) {
    for (std::size_t quarter = 0; quarter < home_.size(); ++quarter) {
      if (home_[quarter]) visit(*home_[quarter], static_cast<std::uint16_t>(quarter << 14), 0U);
    }
    for (std::size_t copy = 1; copy < romx_.size(); ++copy) {
      if (romx_[copy]) visit(*romx_[copy], std::uint16_t{0x4000}, static_cast<unsigned>(copy));
    }
  }

 private:
  Slot& made_slot(std::uint16_t address, unsigned copy);

  // The staged bytes, and room for the bytes that stage stores past $FFFF.
  std::array<std::uint8_t, 0x10000 + sizeof(ListedBytes::bytes)> staged_{};
  std::array<std::unique_ptr<Slot>, 4> home_;
  std::vector<std::unique_ptr<Slot>> romx_;
};

}  // namespace talvex
