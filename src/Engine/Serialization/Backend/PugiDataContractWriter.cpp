#include "Engine/Serialization/DataContractWriter.h"

#include "Engine/Serialization/Backend/XmlChars.h"
#include "Engine/Serialization/DataContractNamespaces.h"

#include <pugixml.hpp>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace pelto {

namespace {

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

void RequireName(std::string_view what, std::string_view name) {
    if (!XmlChars::IsAsciiNcName(name)) {
        throw std::invalid_argument(std::string(what) + " " + Quoted(name) + " is not a plain XML name");
    }
}

// pugixml writes a CR in text as it is, and any reader turns that into LF; the standard serialiser
// writes it as a character reference so that it survives, and so do we. No other raw CR reaches
// here: attribute values are ours and pugixml escapes control characters in them.
class CrEscapingWriter : public pugi::xml_writer {
public:
    explicit CrEscapingWriter(std::string& out) : out_(out) {}
    void write(const void* data, size_t size) override {
        const std::string_view chunk(static_cast<const char*>(data), size);
        size_t start = 0;
        for (size_t cr = chunk.find('\r'); cr != std::string_view::npos; cr = chunk.find('\r', start)) {
            out_.append(chunk, start, cr - start);
            out_ += "&#xD;";
            start = cr + 1;
        }
        out_.append(chunk, start);
    }

private:
    std::string& out_;
};

void DeclareArrays(pugi::xml_node element) {
    element.append_attribute("xmlns:a").set_value(std::string(DataContractNamespaces::Arrays).c_str());
}

void MarkNil(pugi::xml_node element) {
    element.append_attribute("i:nil").set_value("true");
}

template <class T>
void WriteArray(pugi::xml_node element, const std::optional<std::vector<T>>& items, const char* itemName) {
    if (!items) {
        MarkNil(element);
        DeclareArrays(element);
        return;
    }
    DeclareArrays(element);
    for (T item : *items) {
        element.append_child(itemName).text().set(std::to_string(item).c_str());
    }
}

} // namespace

DataContractWriter::DataContractWriter(std::string contractName) : contractName_(std::move(contractName)) {
    RequireName("the contract name", contractName_);
}

DataContractWriter& DataContractWriter::Add(std::string_view name, Value value) {
    RequireName("the member name", name);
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
    std::vector<const Member*> ordered;
    ordered.reserve(members_.size());
    for (const Member& member : members_) {
        ordered.push_back(&member);
    }
    // Ordinal: byte order, which std::string's comparison is.
    std::sort(ordered.begin(), ordered.end(),
              [](const Member* x, const Member* y) { return x->name < y->name; });

    pugi::xml_document document;
    pugi::xml_node root = document.append_child(contractName_.c_str());
    root.append_attribute("xmlns").set_value(std::string(DataContractNamespaces::Contract).c_str());
    root.append_attribute("xmlns:i").set_value(std::string(DataContractNamespaces::Instance).c_str());
    for (const Member* member : ordered) {
        pugi::xml_node element = root.append_child(member->name.c_str());
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    element.text().set(value ? "true" : "false");
                } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
                    element.text().set(std::to_string(value).c_str());
                } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
                    if (!value) {
                        MarkNil(element);
                    } else if (!value->empty()) {
                        // An empty text stays out, which makes the element empty: <Name/>.
                        element.text().set(value->c_str());
                    }
                } else if constexpr (std::is_same_v<T, std::optional<std::vector<int32_t>>>) {
                    WriteArray(element, value, "a:int");
                } else {
                    static_assert(std::is_same_v<T, std::optional<std::vector<int64_t>>>);
                    WriteArray(element, value, "a:long");
                }
            },
            member->value);
    }

    std::string out;
    CrEscapingWriter writer(out);
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out;
}

} // namespace pelto
