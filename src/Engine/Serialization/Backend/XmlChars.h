#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Character rules of XML 1.0 over UTF-8, shared by the data-contract reader and writer.
namespace pelto::XmlChars {

// Tab, LF, CR, U+0020..U+D7FF, U+E000..U+FFFD, U+10000..U+10FFFF.
bool IsXmlChar(char32_t c);

// The byte offset of the first malformed UTF-8 sequence or character XML does not allow, if any.
std::optional<size_t> FindInvalid(std::string_view utf8);

// "U+0001" for a code point; "byte 0xC3" for a malformed sequence at offset.
std::string DescribeAt(std::string_view utf8, size_t offset);

void AppendUtf8(std::string& out, char32_t c);

// Space, tab, CR, LF.
bool IsSpace(char c);
bool IsAllSpace(std::string_view text);
std::string_view TrimSpace(std::string_view text);

// Is `name` an XML name without a colon, in ASCII (the names records use)?
bool IsAsciiNcName(std::string_view name);

} // namespace pelto::XmlChars
