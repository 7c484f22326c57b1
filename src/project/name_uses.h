#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace talvex {

// Where each name of a project's sources is defined and used, file by file (each source
// file by its index): a small table a file of the names that its lines define and use,
// each name's text kept once in it. A file's lines name mostly what the file itself
// defines, so the table that each line looks in is that of its file, small enough to stay
// in the cache beside the writer's own tables; the files are compared once, at the end.
class NameUses {
 public:
  void define(std::string_view name, std::size_t file) { names_of(file).note(name, kDefined); }
  void use(std::string_view name, std::size_t file) { names_of(file).note(name, kUsed); }

  // Calls `visit(name, file)` for every name that file `file` uses and does not define,
  // in no order.
  template <class Visit>
  void for_each_taken(Visit&& visit) const {
    for (std::size_t file = 0; file < files_.size(); ++file) {
      files_[file].for_each([&visit, file](std::string_view name, std::uint8_t marks) {
        if (marks == kUsed) visit(name, file);
      });
    }
  }

  // Calls `visit(name, file)` for every name that file `file` defines and another file
  // uses, in no order.
  template <class Visit>
  void for_each_exported(Visit&& visit) const {
    std::unordered_set<std::string_view> from_elsewhere;
    for_each_taken([&from_elsewhere](std::string_view name, std::size_t) { from_elsewhere.insert(name); });
    for (std::size_t file = 0; file < files_.size(); ++file) {
      files_[file].for_each([&](std::string_view name, std::uint8_t marks) {
        if ((marks & kDefined) != 0 && from_elsewhere.contains(name)) visit(name, file);
      });
    }
  }

 private:
  static constexpr std::uint8_t kDefined = 1;
  static constexpr std::uint8_t kUsed = 2;

  // One file's names: a flat table by their hashes, at most half full.
  class FileNames {
   public:
    FileNames() { slots_.resize(kFirstSize); }

    void note(std::string_view name, std::uint8_t mark) {
      const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
      const std::size_t mask = slots_.size() - 1;
      for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.marks == 0) {
          if (2 * (used_ + 1) > slots_.size()) {
            grow();
            note(name, mark);
            return;
          }
          slot = {hash, static_cast<std::uint32_t>(texts_.size()),
                  static_cast<std::uint32_t>(name.size()), mark};
          texts_.append(name);
          ++used_;
          return;
        }
        if (slot.hash == hash && text_of(slot) == name) {
          slot.marks |= mark;
          return;
        }
      }
    }

    template <class Visit>
    void for_each(Visit&& visit) const {
      for (const Slot& slot : slots_) {
        if (slot.marks != 0) visit(text_of(slot), slot.marks);
      }
    }

   private:
    static constexpr std::size_t kFirstSize = std::size_t{1} << 10;
    struct Slot {
      std::uint32_t hash = 0;
      std::uint32_t text = 0;
      std::uint32_t size = 0;
      std::uint8_t marks = 0;  // none: the slot is free
    };

    [[nodiscard]] std::string_view text_of(const Slot& slot) const noexcept {
      return {texts_.data() + slot.text, slot.size};
    }

    void grow() {
      std::vector<Slot> old(slots_.size() * 2);
      old.swap(slots_);
      const std::size_t mask = slots_.size() - 1;
      for (const Slot& slot : old) {
        if (slot.marks == 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].marks != 0) at = (at + 1) & mask;
        slots_[at] = slot;
      }
    }

    std::vector<Slot> slots_;
    std::string texts_;
    std::size_t used_ = 0;
  };

  FileNames& names_of(std::size_t file) {
    if (file >= files_.size()) files_.resize(file + 1);
    return files_[file];
  }

  std::vector<FileNames> files_;
};

}  // namespace talvex
