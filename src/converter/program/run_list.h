#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace talvex {

// The runs of a listing in its order, as the first pass finds them: where each starts
// and its copy, for the second pass to read back in the same order. Kept as the steps
// from one run to the next, a step that repeats the one before kept once with its
// count: a listing that shows one address, or one loop, again and again (an execution
// trace in listing columns) costs no more than one that shows it once, and any other
// step takes a few bytes.
class RunList {
 public:
  void add(std::uint16_t start, unsigned copy);
  [[nodiscard]] std::size_t size() const noexcept { return size_; }

  // Reads the runs back from the first, each once.
  class Reader {
   public:
    explicit Reader(const RunList& list) noexcept : list_(list) {}
    // The copy of the next run, which is to start at `start`; nothing when the list holds
    // no more runs or the next one starts elsewhere (the listing is not the one whose
    // runs the list holds).
    [[nodiscard]] std::optional<unsigned> next(std::uint16_t start);
    // Whether every run of the list has been read.
    [[nodiscard]] bool at_end() const noexcept { return read_ == list_.size_; }

   private:
    const RunList& list_;
    std::size_t read_ = 0;
    std::size_t at_ = 0;    // the next step's first byte in list_.bytes_
    std::size_t left_ = 0;  // how many more times the current step repeats
    std::int64_t start_step_ = 0;
    std::int64_t copy_step_ = 0;
    std::int64_t start_ = 0;
    std::int64_t copy_ = 0;
  };

 private:
  // A step from one run to the next, taken `count` times.
  struct Step {
    std::int64_t start = 0;
    std::int64_t copy = 0;
    std::size_t count = 0;
  };
  void append_number(std::uint64_t value);

  // The steps before the last, each as three numbers of 7 bits a byte (the steps signed,
  // their sign in the lowest bit); the last step is kept apart until another differs.
  std::vector<std::uint8_t> bytes_;
  Step last_;
  std::size_t size_ = 0;
  std::int64_t start_ = 0;
  std::int64_t copy_ = 0;
};

}  // namespace talvex
