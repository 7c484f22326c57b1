#pragma once

#include <cstddef>
#include <string>

namespace talvex {

// A shown list of lines, held by the window core: the listing list or the output list.
// Its lines are bytes, made when they are asked for; nothing is kept per line.
class LineList {
 public:
  // The most bytes of a line that a list draws: far more than its width shows, and few
  // enough that a line of any length costs a list no more than these.
  static constexpr std::size_t kMostShownBytes = 2048;

  virtual ~LineList() = default;

  [[nodiscard]] virtual std::size_t count() const = 0;
  // The line at `index`, below count(), whole.
  [[nodiscard]] virtual std::string line(std::size_t index) const = 0;
  // Its first kMostShownBytes bytes at most: what a list draws of it.
  [[nodiscard]] virtual std::string shown_line(std::size_t index) const = 0;

 protected:
  LineList() = default;
  LineList(const LineList&) = default;
  LineList& operator=(const LineList&) = default;
};

// How the lines of a list changed.
enum class LinesChange {
  // The lines that remain are the ones there were, with lines added or taken away at
  // the end: the selection and the scroll place stay where those lines still are.
  kKept,
  // Another listing's lines: the list shows them from the first, with none selected.
  kReplaced,
};

// The control of a front end that shows a LineList.
//
// What a front end must do: draw the lines of its LineList, asking it for the lines on
// screen only (shown_line(), each byte drawn as windows_1251_character() gives it, in a
// fixed-pitch font), with single selection and scrolling. Between lines_changing() and
// lines_changed() it must not read the list at all; after lines_changed() it reads the
// count anew and treats the selection and scroll place as `change` says.
class LineListDisplay {
 public:
  virtual ~LineListDisplay() = default;
  virtual void lines_changing() = 0;
  virtual void lines_changed(LinesChange change) = 0;

 protected:
  LineListDisplay() = default;
  LineListDisplay(const LineListDisplay&) = default;
  LineListDisplay& operator=(const LineListDisplay&) = default;
};

}  // namespace talvex
