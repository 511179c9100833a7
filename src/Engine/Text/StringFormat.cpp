/*
 * Expands a composite format string in one pass from left to right. Literal text and doubled
 * braces are copied; each item is read as index, optional width and optional specifier, then
 * formatted by its FormatArg and padded. Any malformed part throws through Fail, so no partial
 * result is returned.
 */
#include "Engine/Text/StringFormat.h"

#include "Engine/Text/FormatError.h"

namespace pelto {
namespace {

[[noreturn]] void Fail(std::string_view format, size_t at, std::string_view what) {
    throw FormatError(std::string(what) + " at position " + std::to_string(at) + " of the format string \"" +
                      std::string(format) + "\"");
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Code points, not bytes, so that a Japanese text pads like a Latin one.
size_t Length(std::string_view utf8) {
    size_t n = 0;
    for (const char c : utf8) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only the first byte of each code
        // point counts: a three-byte kana gives 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

} // namespace

std::string StringFormat::FormatList(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            Fail(format, i, "a lone '}'");
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        const size_t start = i++;
        if (i >= n || !IsDigit(format[i])) {
            Fail(format, start, "no argument index");
        }
        size_t index = 0;
        while (i < n && IsDigit(format[i])) {
            index = index * 10 + static_cast<size_t>(format[i] - '0');
            // Checked after every digit, so a long run of digits is rejected before the number can
            // overflow.
            if (index > 1000000) {
                Fail(format, start, "an argument index out of range");
            }
            ++i;
        }
        while (i < n && format[i] == ' ') {
            ++i;
        }
        long width = 0;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') {
                ++i;
            }
            const bool left = i < n && format[i] == '-';
            if (left) {
                ++i;
            }
            if (i >= n || !IsDigit(format[i])) {
                Fail(format, start, "no width after ','");
            }
            while (i < n && IsDigit(format[i])) {
                width = width * 10 + (format[i] - '0');
                if (width > 1000000) {
                    Fail(format, start, "a width out of range");
                }
                ++i;
            }
            while (i < n && format[i] == ' ') {
                ++i;
            }
            // The sign only selects the side of the padding: "{0,-6:F1}" with 2.5 gives "2.5" and
            // then three spaces, while a width of 6 puts the spaces first.
            if (left) {
                width = -width;
            }
        }
        std::string_view specifier;
        if (i < n && format[i] == ':') {
            const size_t specifierStart = ++i;
            // Stopping at '{' as well makes a brace inside a specifier fail below as an unclosed
            // item.
            while (i < n && format[i] != '}' && format[i] != '{') {
                ++i;
            }
            specifier = format.substr(specifierStart, i - specifierStart);
        }
        if (i >= n || format[i] != '}') {
            Fail(format, start, "an unclosed format item");
        }
        // The first '}' closes the item, so "{0}}" then fails on a lone brace, while "{0}}}"
        // writes the argument and one '}'.
        ++i;
        if (index >= args.size()) {
            Fail(format, start,
                 "argument index " + std::to_string(index) + " beyond the " + std::to_string(args.size()) +
                     " argument(s)");
        }
        const std::string text = args[index].Format(specifier);
        const size_t length = Length(text);
        // The width is a minimum: a text that is already as long or longer is written whole, never
        // cut.
        const size_t pad = static_cast<size_t>(width < 0 ? -width : width);
        if (width > 0 && length < pad) {
            out.append(pad - length, ' ');
        }
        out += text;
        if (width < 0 && length < pad) {
            out.append(pad - length, ' ');
        }
    }
    return out;
}

} // namespace pelto
