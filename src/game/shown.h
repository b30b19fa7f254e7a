// The program's texts as they are shown: every one passes the display
// conversion (Big5 characters on a traditional-Chinese system).
#pragma once

#include <QString>
#include <string_view>

#include "text/displaytext.h"

namespace tamsel {

inline QString shown(std::string_view utf8) {
    return QString::fromStdString(displayText(utf8));
}

inline QString shown(const char* utf8) { return shown(std::string_view(utf8)); }
inline QString shown(const std::string& utf8) { return shown(std::string_view(utf8)); }
inline QString shown(const QString& text) { return shown(text.toStdString()); }

}  // namespace tamsel
