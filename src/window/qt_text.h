#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace talvex {

// The window core's texts are bytes: file names as the system has them, and messages
// that name them. Qt holds them in its own encoding.
[[nodiscard]] inline QString qt_text(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}
[[nodiscard]] inline std::string core_text(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

}  // namespace talvex
