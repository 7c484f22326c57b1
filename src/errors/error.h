#pragma once

#include <stdexcept>
#include <string>

namespace talvex {

// Every failure the user can see is one of these, carrying the exact message text.
// The window and the command line both show it through error_report_text().
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace talvex
