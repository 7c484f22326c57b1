#include "listing_chooser.h"

namespace talvex {

std::optional<std::string> ListingChooser::ask_open_file_name(const FileQuestion& /*question*/) {
  return listing_;
}

std::optional<SaveAnswer> ListingChooser::ask_save_file_name(const FileQuestion& /*question*/) {
  return std::nullopt;
}

std::optional<SymbolsAnswer> ListingChooser::ask_symbols(const SymbolsQuestion& /*question*/) {
  return std::nullopt;
}

void ListingChooser::show_error(const std::string& /*caption*/, const std::string& text) {
  error_ = text;
}

}  // namespace talvex
