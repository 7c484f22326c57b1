#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace talvex {

// Where each name of a project's sources is defined and used: the source file (by its
// index) whose label line defines it, the first that uses it, and whether others do.
// A flat table by the names' 64-bit hashes, each name's text kept once in one block:
// a large listing has hundreds of thousands of names, and a node and a string each
// would cost more than the lines that name them.
class NameUses {
 public:
  struct Use {
    std::int32_t defined_in = -1;
    std::int32_t first_user = -1;
    bool several_users = false;
  };

  NameUses() { slots_.resize(kFirstSize); }

  void define(std::string_view name, std::int32_t file) { find(name).use.defined_in = file; }
  void use(std::string_view name, std::int32_t file) {
    Use& use = find(name).use;
    if (use.first_user < 0) {
      use.first_user = file;
    } else if (use.first_user != file) {
      use.several_users = true;
    }
  }

  // Calls `visit(name, use)` for every name.
  template <class Visit>
  void for_each(Visit&& visit) const {
    for (const Slot& slot : slots_) {
      if (slot.taken) visit(std::string_view(texts_.data() + slot.text, slot.size), slot.use);
    }
  }

 private:
  static constexpr std::size_t kFirstSize = std::size_t{1} << 16;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t text = 0;
    std::uint32_t size = 0;
    bool taken = false;
    Use use;
  };

  Slot& find(std::string_view name) {
    const std::uint64_t hash = std::hash<std::string_view>{}(name);
    const std::size_t mask = slots_.size() - 1;
    for (auto at = static_cast<std::size_t>(hash & mask);; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.taken && slot.hash == hash &&
          std::string_view(texts_.data() + slot.text, slot.size) == name) {
        return slot;
      }
      if (slot.taken) continue;
      // At most half full: probes stay short.
      if (2 * (used_ + 1) > slots_.size()) {
        grow();
        return find(name);
      }
      slot.taken = true;
      slot.hash = hash;
      slot.text = static_cast<std::uint32_t>(texts_.size());
      slot.size = static_cast<std::uint32_t>(name.size());
      texts_.append(name);
      ++used_;
      return slot;
    }
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.taken) continue;
      auto at = static_cast<std::size_t>(slot.hash & mask);
      while (slots_[at].taken) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::string texts_;
  std::size_t used_ = 0;
};

}  // namespace talvex
