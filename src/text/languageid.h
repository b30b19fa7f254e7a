// The Big5 display switch. The program decides once, from the system's
// language, whether to show traditional characters; languages are Windows
// language identifiers (2052 Chinese PRC, 1028 Taiwan, 3076 Hong Kong,
// 4100 Singapore) because that is the vocabulary the switch is written in.
// On Linux the language comes from the locale (LC_ALL, LC_MESSAGES, LANG,
// first one set wins, as setlocale would take it), and TAMSEL_LANGID=<number>
// overrides it so tests and screenshots can force either display.
#pragma once

#include <string_view>

namespace tamsel {

inline constexpr int kLangChinesePrc = 2052;
inline constexpr int kLangChineseTaiwan = 1028;
inline constexpr int kLangChineseHongKong = 3076;
inline constexpr int kLangChineseSingapore = 4100;

// The language identifier of a locale name such as "zh_TW.UTF-8", "zh_HK"
// or "zh-SG@x"; 0 for a locale whose language is none the program knows
// (including "C", "POSIX" and the empty name).
int languageIdFromLocale(std::string_view locale);

// The inputs of the decision, as the environment holds them; an unset
// variable is the empty view.
struct LanguageEnvironment {
    std::string_view langIdOverride;  // TAMSEL_LANGID
    std::string_view lcAll;
    std::string_view lcMessages;
    std::string_view lang;
};

// TAMSEL_LANGID when it is a decimal number 0..65535; otherwise the language
// of the first non-empty locale variable, LC_ALL before LC_MESSAGES before LANG.
int languageIdFromEnvironment(const LanguageEnvironment& env);

// True for the three languages shown in Big5: 1028, 3076 and 4100.
bool big5ForLanguage(int languageId);

// This process's language, read from the environment on the first call and
// kept for the rest of the run.
int systemLanguageId();

// big5ForLanguage(systemLanguageId()), decided once.
bool big5DisplayEnabled();

}  // namespace tamsel
