#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace talvex {

// The window core's texts are bytes: file names as the system has them, and messages
// that name them. Qt holds them in its own encoding.
[[nodiscard]] inline QString qt_text(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
[[nodiscard]] inline std::string core_text(const QString& text) {
  return QFile::encodeName(text).toStdString();
}

}  // namespace talvex
