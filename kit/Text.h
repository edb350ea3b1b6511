// Text between the program (UTF-8 std::string) and Qt (QString).
#pragma once

#include <QString>

#include <string>

namespace reg {

inline QString qs(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}

} // namespace reg
