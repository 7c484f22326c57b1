#include "listing_chooser.h"

namespace talvex {

std::optional<QString> ListingChooser::ask_open_file_name(QWidget* /*parent*/,
                                                          const QString& /*proposed*/) {
  return listing_;
}

std::optional<SaveAnswer> ListingChooser::ask_save_file_name(QWidget* /*parent*/,
                                                             const QString& /*proposed*/,
                                                             const QStringList& /*filters*/) {
  return std::nullopt;
}

void ListingChooser::show_error(QWidget* /*parent*/, const QString& /*caption*/,
                                const QString& text) {
  error_ = text;
}

}  // namespace talvex
