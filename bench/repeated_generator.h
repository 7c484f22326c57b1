#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvex::bench {

// What a repeated listing shows again and again, as a debugger's trace of a running
// program prints it in listing columns: one instruction at one address (a program that
// waits on itself), or a loop of three lines that branches back to its first.
enum class Repeated { kOneAddress, kLoop };

// Makes a listing of the lines of `repeated`, listed again and again: each time a copy of
// its addresses of its own, so that the modern form has as many copies as repeats.
class RepeatedGenerator {
 public:
  RepeatedGenerator(Repeated repeated, std::string_view line_end);

  // Appends up to `max_lines` more lines to `out` and returns how many it wrote.
  std::size_t append_block(std::size_t max_lines, std::string& out);

 private:
  std::string repeat_;  // the lines listed once, each followed by the line end
  std::size_t at_ = 0;  // where in repeat_ the next line starts
};

}  // namespace talvex::bench
