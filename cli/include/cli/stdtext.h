#pragma once

#include <QString>
#include <string>
#include <string_view>

// The core speaks UTF-8 in std::string; Qt in QString.
namespace cli {

inline std::string Std(const QString& text) {
    return text.toStdString();
}

inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The core's fixed words, such as a divider's bus and ratio, are plain ASCII.
inline QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace cli
