#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "project/name_uses.h"

namespace talvex {

// Reads the lines of a project's sources for the names that each defines (label lines;
// a local one under the label before it) and uses (in operands, not in comments or
// strings), on a thread of its own, so that the reading costs the writing no time.
class NameScanner {
 public:
  NameScanner();
  NameScanner(const NameScanner&) = delete;
  NameScanner& operator=(const NameScanner&) = delete;
  ~NameScanner();

  // Takes lines (each ending in CR LF, whole) of source file `file`, in the order that
  // they stand in it.
  void take(int file, std::string lines);
  // Waits until every line taken is read; gives where each name is defined and used.
  // Throws what the reading threw (memory run out).
  const NameUses& finish();

 private:
  struct Block {
    int file = 0;
    std::string lines;
  };
  static constexpr std::size_t kMostWaiting = 16;

  void read_lines();
  void note_names(std::string_view line);
  void note_label(std::string_view line);
  void note_uses(std::string_view line);
  void note_use(std::string_view name);

  // Read on the scanner's thread only.
  NameUses names_;
  std::vector<std::string> scopes_;  // each file's last global label
  std::string scoped_;
  int file_ = 0;

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Block> waiting_;
  bool ending_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace talvex
