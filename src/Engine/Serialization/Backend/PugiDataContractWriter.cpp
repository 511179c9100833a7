/*
 * Collects named values for one record and renders them as a single line of data-contract XML. The
 * typed methods wrap each value in a variant and pass it to Add, which checks the name and appends
 * to members_; nothing is formatted until ToString. ToString walks the members in name order and
 * appends markup to one string, so the order of the calls does not show in the output. Names and
 * text are checked on entry, which is why ToString has no failing input of its own to report.
 */
#include "Engine/Serialization/DataContractWriter.h"

#include "Engine/Serialization/Backend/XmlChars.h"
#include "Engine/Serialization/DataContractNamespaces.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <type_traits>

namespace pelto {

namespace {

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// Names go into the markup unescaped, so this check is what keeps an empty name, or one holding a
// space or an angle bracket, from breaking a tag.
void RequireName(std::string_view what, std::string_view name) {
    if (!XmlChars::IsAsciiNcName(name)) {
        throw std::invalid_argument(std::string(what) + " " + Quoted(name) + " is not a plain XML name");
    }
}

// Text as pugixml escapes it, with one difference it had to be mended for: a CR is written as a
// character reference, as the standard serialiser does, because any reader turns a raw CR into LF.
// Other control characters never get here (String refuses them).
void AppendEscapedText(std::string& out, std::string_view text) {
    // Start of the run not copied yet. Plain characters are copied in whole runs: for a<b the loop
    // reaches i = 1, appends "a" and the escape, and sets start to 2; the append after the loop
    // adds "b".
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* escaped = nullptr;
        switch (text[i]) {
        case '&':
            escaped = "&amp;";
            break;
        case '<':
            escaped = "&lt;";
            break;
        case '>':
            escaped = "&gt;";
            break;
        case '\r':
            escaped = "&#xD;";
            break;
        default:
            // Continues the for loop, not the switch, so the code below runs only when escaped has
            // been set.
            continue;
        }
        out.append(text, start, i - start);
        out += escaped;
        start = i + 1;
    }
    // When the last character was escaped, start equals the size, which append accepts and adds
    // nothing for.
    out.append(text, start);
}

} // namespace

DataContractWriter::DataContractWriter(std::string contractName) : contractName_(std::move(contractName)) {
    // Checks the field, because the parameter has already been moved from.
    RequireName("the contract name", contractName_);
}

DataContractWriter& DataContractWriter::Add(std::string_view name, Value value) {
    RequireName("the member name", name);
    // The comparison is exact, so names that differ only in case count as two members. Both checks
    // come before the push_back, so a refused member leaves the writer as it was.
    const bool taken =
        std::any_of(members_.begin(), members_.end(), [&](const Member& m) { return m.name == name; });
    if (taken) {
        throw std::invalid_argument("the member " + Quoted(name) + " of " + contractName_ +
                                    " is written twice");
    }
    members_.push_back({std::string(name), std::move(value)});
    return *this;
}

DataContractWriter& DataContractWriter::Int(std::string_view name, int32_t value) {
    // The alternative is named outright, here and in the methods below, so the method called
    // decides which branch of ToString writes the value, with no implicit conversion between the
    // number types and bool.
    return Add(name, Value(std::in_place_type<int32_t>, value));
}

DataContractWriter& DataContractWriter::Long(std::string_view name, int64_t value) {
    return Add(name, Value(std::in_place_type<int64_t>, value));
}

DataContractWriter& DataContractWriter::Bool(std::string_view name, bool value) {
    return Add(name, Value(std::in_place_type<bool>, value));
}

DataContractWriter& DataContractWriter::String(std::string_view name,
                                               const std::optional<std::string>& value) {
    // An absent value skips the check and is stored as it is, to be written as nil. Checking here
    // rather than in ToString reports bad text at the call that supplied it.
    if (value) {
        if (const auto bad = XmlChars::FindInvalid(*value)) {
            throw DataContractError("the member " + Quoted(name) + " of " + contractName_ +
                                    " cannot be written as XML: it holds " +
                                    XmlChars::DescribeAt(*value, *bad) + " at byte " + std::to_string(*bad));
        }
    }
    return Add(name, Value(std::in_place_type<std::optional<std::string>>, value));
}

DataContractWriter& DataContractWriter::IntArray(std::string_view name,
                                                 const std::optional<std::vector<int32_t>>& value) {
    return Add(name, Value(std::in_place_type<std::optional<std::vector<int32_t>>>, value));
}

DataContractWriter& DataContractWriter::LongArray(std::string_view name,
                                                  const std::optional<std::vector<int64_t>>& value) {
    return Add(name, Value(std::in_place_type<std::optional<std::vector<int64_t>>>, value));
}

std::string DataContractWriter::ToString() const {
    // Sorting pointers avoids copying the values and leaves members_ in call order, as a const
    // method must. They stay valid because nothing here changes members_.
    std::vector<const Member*> ordered;
    ordered.reserve(members_.size());
    for (const Member& member : members_) {
        ordered.push_back(&member);
    }
    // Ordinal: byte order, which std::string's comparison is.
    std::sort(ordered.begin(), ordered.end(),
              [](const Member* x, const Member* y) { return x->name < y->name; });

    // Written straight out, in the form pugixml's raw output gives (the form every stored record has):
    // the names are plain XML names and the attribute values our own constants, so only text needs
    // escaping. A record is saved at every result, so this stays cheap.
    std::string out;
    // Only a first guess at the size, 400 bytes for three members; longer output still grows the
    // string.
    out.reserve(256 + 48 * members_.size());
    // The longest value is the lowest int64_t, 20 characters with its sign, so to_chars cannot run
    // out of room and its error code needs no check. It writes no terminator, hence the append up
    // to result.ptr.
    char number[24];
    auto appendNumber = [&](auto value) {
        const auto result = std::to_chars(number, number + sizeof number, value);
        out.append(number, result.ptr);
    };
    // Leaves the tag unfinished, so the caller can still add attributes and choose between an
    // ordinary and a self-closing end.
    auto open = [&](std::string_view name) {
        out += '<';
        out += name;
    };
    auto close = [&](std::string_view name) {
        out += "</";
        out += name;
        out += '>';
    };
    // Declares the prefix that the item names passed to array rely on. It goes on each array
    // element, nil and empty ones included.
    auto arrays = [&] {
        out += " xmlns:a=\"";
        out += DataContractNamespaces::Arrays;
        out += '"';
    };
    // A missing array carries the nil mark, an empty one does not, and both close themselves at
    // once. The nil mark comes before the namespace declaration; swapping them would change the
    // stored text.
    auto array = [&](const std::string& name, const auto& items, std::string_view itemName) {
        open(name);
        if (!items) {
            out += " i:nil=\"true\"";
        }
        arrays();
        if (!items || items->empty()) {
            out += "/>";
            return;
        }
        out += '>';
        for (const auto item : *items) {
            open(itemName);
            out += '>';
            appendNumber(item);
            close(itemName);
        }
        close(name);
    };

    open(contractName_);
    out += " xmlns=\"";
    out += DataContractNamespaces::Contract;
    out += "\" xmlns:i=\"";
    out += DataContractNamespaces::Instance;
    out += '"';
    // A record without members is still a complete document: one self-closing root with both
    // namespaces declared.
    if (ordered.empty()) {
        out += "/>";
        return out;
    }
    out += '>';
    for (const Member* member : ordered) {
        const std::string& name = member->name;
        // The branches are chosen at compile time because each alternative needs different
        // operations. The static_assert in the last one makes a new alternative in Value fail to
        // compile until it gets a branch here.
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    open(name);
                    out += value ? ">true" : ">false";
                    close(name);
                } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
                    open(name);
                    out += '>';
                    appendNumber(value);
                    close(name);
                } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                    open(name);
                    // Absent and empty text must stay distinct: only the absent one gets the nil
                    // mark, whose prefix is declared on the root.
                    if (!value) {
                        out += " i:nil=\"true\"/>";
                    } else if (value->empty()) {
                        out += "/>"; // an empty text makes the element empty: <Name/>
                    } else {
                        out += '>';
                        AppendEscapedText(out, *value);
                        close(name);
                    }
                } else if constexpr (std::is_same_v<T, std::optional<std::vector<int32_t>>>) {
                    array(name, value, "a:int");
                } else {
                    static_assert(std::is_same_v<T, std::optional<std::vector<int64_t>>>);
                    array(name, value, "a:long");
                }
            },
            member->value);
    }
    close(contractName_);
    return out;
}

} // namespace pelto
