// SPDX-FileCopyrightText: 2026 The Meridel developers
// SPDX-License-Identifier: MIT
#include "CliText.h"

#include "datetime/DateTime.h"

#include <date/date.h>

#include <chrono>
#include <cstdio>
#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

namespace Cli {
namespace {

// Decodes UTF-8 one code point at a time and rebuilds the text as a JSON literal, as terminal
// output or as a column count, and writes instants in ISO 8601 form. NextCodePoint is the shared
// loop step: JsonString, ForTerminal and DisplayWidth call it until their index reaches the end of
// the text, so ill-formed bytes are treated alike in all three. The first two put the code points
// back with AppendUtf8, after IsControl has picked out those that must not go through as they are.
constexpr char32_t kReplacement = 0xFFFD;

// The caller passes a valid code point, since surrogates and values over 0x10FFFF are not refused
// here; NextCodePoint returns none of them.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// wcwidth takes its widths from LC_CTYPE, and what it measures here is UTF-8 whatever the locale
// says: the user's LC_CTYPE when it is a UTF-8 one, else C.UTF-8; none when neither is there.
locale_t WidthLocale() {
    // Built on the first call and kept for the life of the program; DisplayWidth borrows it and
    // must not free it.
    static const locale_t locale = [] {
        if (const locale_t own = newlocale(LC_CTYPE_MASK, "", nullptr)) {
            if (std::string_view(nl_langinfo_l(CODESET, own)) == "UTF-8")
                return own;
            freelocale(own);
        }
        return newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    }();
    return locale;
}

} // namespace

// i must be less than text.size(), because the first byte is read without a check.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // min is the smallest value that needs this length. E2 82 AC gives 0x2, then 0x82, then
    // 0x20AC, which is at least 0x800 and stands; E0 80 80 gives 0 and is refused as overlong.
    std::size_t len = 0;
    char32_t cp = 0, min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + len > text.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, because the byte that broke the sequence may start a
            // character itself: E2 41 gives U+FFFD and then 'A'.
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return cp;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        switch (cp) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (IsControl(cp)) {
                // Room for six characters and the final zero: a control character is at most 0x9F,
                // so four hex digits are enough.
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
                out += buf;
            } else {
                AppendUtf8(out, cp);
            }
        }
    }
    out += '"';
    return out;
}

std::string ForTerminal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        if (IsControl(cp))
            out += '?';
        else
            AppendUtf8(out, cp);
    }
    return out;
}

std::string Quoted(std::string_view text) { return '"' + ForTerminal(text) + '"'; }

std::size_t DisplayWidth(std::string_view text) {
    const locale_t locale = WidthLocale();
    // uselocale switches the calling thread only; the previous locale is put back before
    // returning.
    const locale_t previous = locale ? uselocale(locale) : nullptr;
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        // Without a UTF-8 locale, or for a character wcwidth does not know: one column.
        const int columns = locale ? wcwidth(static_cast<wchar_t>(cp)) : 1;
        width += columns < 0 ? 1 : static_cast<std::size_t>(columns);
    }
    if (locale)
        uselocale(previous);
    return width;
}

std::string IsoUtc(double dateTime) {
    const DateTime::DateTimeParts p = DateTime::DecodeDateTime(dateTime);
    const auto second = date::sys_days{date::year{p.year} / p.month / p.day} + std::chrono::hours{p.hour} +
                        std::chrono::minutes{p.minute} + std::chrono::seconds{p.second};
    // date::format takes the number of decimals from the duration's type, so whole seconds need a
    // call of their own to print without ".000".
    if (p.millisecond != 0)
        return date::format("%FT%TZ", second + std::chrono::milliseconds{p.millisecond});
    return date::format("%FT%TZ", second);
}

std::string IsoUtcSeconds(std::chrono::sys_seconds instant) { return date::format("%FT%TZ", instant); }

} // namespace Cli
