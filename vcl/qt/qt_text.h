// The one place where the toolkit's UTF-8 and UTF-16 texts become Qt's.
#pragma once

#include <QString>
#include <string>

namespace vcl::qt {

inline QString ToQt(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::u16string FromQt16(const QString& text) { return text.toStdU16String(); }

}  // namespace vcl::qt
