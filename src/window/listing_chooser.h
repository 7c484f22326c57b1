#pragma once

#include <QString>
#include <optional>

#include "dialogs.h"

namespace talvex {

// The user of a tool that drives the window without a person: confirms one listing in
// the open dialog, cancels every save dialog, and keeps the text of an error report
// instead of showing it.
class ListingChooser final : public Dialogs {
 public:
  explicit ListingChooser(QString listing) : listing_(std::move(listing)) {}

  std::optional<QString> ask_open_file_name(QWidget* parent, const QString& proposed) override;
  std::optional<SaveAnswer> ask_save_file_name(QWidget* parent, const QString& proposed,
                                               const QStringList& filters) override;
  void show_about() override {}
  void show_error(QWidget* parent, const QString& caption, const QString& text) override;

  // The text of the last error report, if one was shown.
  [[nodiscard]] const std::optional<QString>& error() const noexcept { return error_; }

 private:
  QString listing_;
  std::optional<QString> error_;
};

}  // namespace talvex
