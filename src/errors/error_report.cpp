#include "errors/error_report.h"

namespace talvex {

std::string error_report_text(std::string_view message) {
  std::string text(message);
  // Character codes are compared as unsigned bytes: a Cyrillic letter ends a sentence too.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

}  // namespace talvex
