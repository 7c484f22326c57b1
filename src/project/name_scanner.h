#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "project/name_uses.h"

namespace talvex {

// Reads the lines of a project's sources for the names that each defines (label lines;
// a local one under the label before it) and uses (in operands, not in comments or
// strings). It reads the lines where they were just written, once each: a tight pass
// over bytes still in the cache costs less than a copy of them handed to another thread.
class NameScanner {
 public:
  // Reads `lines` of source file `file` (whole lines, each ending in LF), in the order
  // that they stand in it.
  void take(std::size_t file, std::string_view lines);

  // Gives the labels of later copies that other files use their definitions: called
  // once, after the last take().
  void finish();

  // The copy whose made label `name` is when it is one past the first ("L4000_1" is copy
  // 1's), or 0.
  [[nodiscard]] static unsigned later_copy_of(std::string_view name) noexcept;

  // Where each name is defined and used.
  [[nodiscard]] const NameUses& names() const noexcept { return names_; }

 private:
  // Each reads from `at`, a line's first byte of its kind, and gives the byte after the
  // line's LF.
  const char* note_uses(const char* at);
  const char* note_label(const char* at);
  void note_use(std::string_view name);

  NameUses names_;
  std::vector<std::string> scopes_;  // each file's last global label
  std::string scoped_;
  // The file whose lines first defined a label of each later copy, by the copy's number:
  // its bank's.
  static constexpr std::size_t kNoFile = static_cast<std::size_t>(-1);
  std::vector<std::size_t> copy_files_;
  std::size_t file_ = 0;
  const char* end_ = nullptr;  // of the lines being read
};

}  // namespace talvex
