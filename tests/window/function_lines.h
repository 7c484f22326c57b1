#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "window_core/line_list.h"

namespace talvex::testing {

// A line list whose count and lines a test makes, as the window core's lists are made.
class FunctionLines final : public LineList {
 public:
  using Count = std::function<std::size_t()>;
  using Line = std::function<std::string(std::size_t)>;

  FunctionLines(Count count, Line line) : count_(std::move(count)), line_(std::move(line)) {}

  [[nodiscard]] std::size_t count() const override { return count_(); }
  [[nodiscard]] std::string line(std::size_t index) const override { return line_(index); }
  [[nodiscard]] std::string shown_line(std::size_t index) const override {
    return line_(index).substr(0, kMostShownBytes);
  }

 private:
  Count count_;
  Line line_;
};

}  // namespace talvex::testing
