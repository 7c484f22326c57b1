#include <cstdio>

#include "errors/messages.h"

namespace talvex {

namespace {

// The table is read by index: each entry stands at its id's place.
constexpr bool in_order() {
  for (std::size_t i = 0; i < kDiagnostics.size(); ++i) {
    if (static_cast<std::size_t>(kDiagnostics[i].id) != i) return false;
  }
  return true;
}
static_assert(in_order(), "kDiagnostics lists its entries in the order of DiagnosticId");

std::string filled(std::string_view text, std::initializer_list<std::string_view> arguments) {
  std::string result;
  const auto* argument = arguments.begin();
  for (;;) {
    const std::size_t mark = text.find("%s");
    if (mark == std::string_view::npos || argument == arguments.end()) break;
    result.append(text.substr(0, mark)).append(*argument++);
    text.remove_prefix(mark + 2);
  }
  return result.append(text);
}

}  // namespace

std::string diagnostic_text(DiagnosticId id, std::initializer_list<std::string_view> arguments,
                            std::size_t count) {
  const Diagnostic& entry = diagnostic(id);
  return filled(count == 1 || entry.text_for_many.empty() ? entry.text : entry.text_for_many,
                arguments);
}

std::string shown_file_name(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  const auto escape = [&shown](unsigned char byte) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    shown += hex;
  };
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // C1 controls in UTF-8 are C2 80 to C2 9F: a terminal reading UTF-8 obeys them too.
    const bool c1 = byte == 0xC2 && i + 1 < name.size() &&
                    static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    if (c1) {
      escape(byte);
      escape(static_cast<unsigned char>(name[++i]));
    } else if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
    } else {
      shown += name[i];
    }
  }
  return shown;
}

}  // namespace talvex
