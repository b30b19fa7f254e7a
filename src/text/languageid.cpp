/*
 * Turns the environment into a Windows language identifier and that into the Big5 display switch.
 * languageIdFromEnvironment takes a valid numeric override first, then the first non-empty locale
 * variable, which languageIdFromLocale reads through a small table. systemLanguageId and
 * big5DisplayEnabled compute their values once on the first call and keep them, so later
 * environment changes have no effect.
 */
#include "text/languageid.h"

#include <cstdlib>

namespace tamsel {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compares with bit 0x20 set on both sides, so "zh_tw" matches the table's "TW".
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    }
    return true;
}

std::string_view envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

int languageIdFromLocale(std::string_view locale) {
    // Codeset and modifier do not change the language: "zh_TW.Big5@x" is zh_TW.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const auto separator = locale.find_first_of("_-");
    // Names without '_' or '-', such as "C", "POSIX" or "", map to 0 here.
    if (separator == std::string_view::npos) return 0;
    const std::string_view language = locale.substr(0, separator);
    // The territory is everything after the first separator, so a name with a further part such as
    // "zh_TW_x" matches no entry.
    const std::string_view territory = locale.substr(separator + 1);

    static constexpr struct {
        std::string_view language, territory;
        int id;
    } kKnown[] = {
        {"zh", "CN", kLangChinesePrc},
        {"zh", "TW", kLangChineseTaiwan},
        {"zh", "HK", kLangChineseHongKong},
        {"zh", "SG", kLangChineseSingapore},
        {"zh", "MO", 5124},
        {"en", "US", 1033},
    };
    for (const auto& known : kKnown) {
        if (sameLetters(language, known.language) && sameLetters(territory, known.territory))
            return known.id;
    }
    return 0;
}

int languageIdFromEnvironment(const LanguageEnvironment& env) {
    const std::string_view digits = env.langIdOverride;
    // At most five digits keeps the value at or below 99999, so int cannot overflow before the
    // 0xFFFF check; "65536" fails that check and the locale decides instead.
    if (!digits.empty() && digits.size() <= 5) {
        int value = 0;
        bool number = true;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                number = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (number && value <= 0xFFFF) return value;
    }
    for (std::string_view locale : {env.lcAll, env.lcMessages, env.lang}) {
        // The first non-empty variable decides even when it maps to 0: LC_ALL=C gives 0 without
        // LANG being consulted.
        if (!locale.empty()) return languageIdFromLocale(locale);
    }
    return 0;
}

bool big5ForLanguage(int languageId) {
    return languageId == kLangChineseTaiwan || languageId == kLangChineseHongKong ||
           languageId == kLangChineseSingapore;
}

int systemLanguageId() {
    // A function-local static is initialized once, and that initialization is thread-safe.
    static const int id =
        languageIdFromEnvironment({envOrEmpty("TAMSEL_LANGID"), envOrEmpty("LC_ALL"),
                                   envOrEmpty("LC_MESSAGES"), envOrEmpty("LANG")});
    return id;
}

bool big5DisplayEnabled() {
    static const bool enabled = big5ForLanguage(systemLanguageId());
    return enabled;
}

}  // namespace tamsel
