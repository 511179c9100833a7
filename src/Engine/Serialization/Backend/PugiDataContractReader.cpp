#include "Engine/Serialization/DataContractReader.h"

#include "Engine/Serialization/Backend/XmlChars.h"
#include "Engine/Serialization/DataContractNamespaces.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <charconv>
#include <map>
#include <stdexcept>

namespace pelto {

namespace {

constexpr std::string_view XmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Enough of a bad value to recognise it; hostile texts may be long.
std::string Excerpt(std::string_view text) {
    constexpr size_t Limit = 40;
    if (text.size() <= Limit) {
        return "\"" + std::string(text) + "\"";
    }
    return "\"" + std::string(text.substr(0, Limit)) + "...\"";
}

struct QualifiedName {
    std::string_view prefix;
    std::string_view local;
};

QualifiedName Split(std::string_view name) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return {{}, name};
    }
    const std::string_view prefix = name.substr(0, colon);
    const std::string_view local = name.substr(colon + 1);
    if (prefix.empty() || local.empty() || local.find(':') != std::string_view::npos) {
        throw DataContractError("not namespace-well-formed XML: the name " + Excerpt(name));
    }
    return {prefix, local};
}

// Entity and character references are resolved here rather than by pugixml, which would let a
// reference to a character XML forbids (&#0; included) through.
std::string Unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    size_t i = 0;
    while (i < raw.size()) {
        const size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw, i);
            break;
        }
        out.append(raw, i, amp - i);
        // Leading zeros make references of any length legal; 32 characters is plenty, and bounds the search.
        const size_t semicolon = raw.substr(0, amp + 34).find(';', amp);
        if (semicolon == std::string_view::npos) {
            throw DataContractError("not XML: an '&' that starts no reference, near " +
                                    Excerpt(raw.substr(amp, 16)));
        }
        const std::string_view ref = raw.substr(amp + 1, semicolon - amp - 1);
        if (ref == "lt") {
            out += '<';
        } else if (ref == "gt") {
            out += '>';
        } else if (ref == "amp") {
            out += '&';
        } else if (ref == "quot") {
            out += '"';
        } else if (ref == "apos") {
            out += '\'';
        } else if (ref.size() >= 2 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            uint32_t code = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
                digits[0] == '+' || digits[0] == '-' || !XmlChars::IsXmlChar(code)) {
                throw DataContractError("not XML: the character reference " +
                                        Excerpt(raw.substr(amp, semicolon - amp + 1)));
            }
            XmlChars::AppendUtf8(out, code);
        } else {
            throw DataContractError("not XML: the unknown entity " +
                                    Excerpt(raw.substr(amp, semicolon - amp + 1)));
        }
        i = semicolon + 1;
    }
    return out;
}

// The namespace declarations in force at an element: its own, then those of the elements around it.
// Built once per element looked at, so that no look-up rescans a long list of attributes.
class Scope {
public:
    Scope(pugi::xml_node element, const Scope* outer) : outer_(outer) {
        for (const pugi::xml_attribute attribute : element.attributes()) {
            const std::string_view name = attribute.name();
            if (name == "xmlns") {
                declared_.emplace(std::string(), Unescape(attribute.value()));
            } else if (name.size() > 6 && name.starts_with("xmlns:")) {
                declared_.emplace(std::string(name.substr(6)), Unescape(attribute.value()));
            }
        }
    }

    // `where` names the element in errors: a prefix nothing declares is one.
    std::string_view NamespaceOf(std::string_view prefix, const std::string& where) const {
        if (prefix == "xml") {
            return XmlNamespace;
        }
        for (const Scope* scope = this; scope != nullptr; scope = scope->outer_) {
            if (const auto found = scope->declared_.find(prefix); found != scope->declared_.end()) {
                return found->second;
            }
        }
        if (prefix.empty()) {
            return {};
        }
        throw DataContractError("not namespace-well-formed XML: " + where + " uses the prefix " +
                                Excerpt(prefix) + ", which is not declared");
    }

private:
    // The first of repeated declarations counts.
    std::map<std::string, std::string, std::less<>> declared_;
    const Scope* outer_;
};

// Marked with the XML Schema instance "nil" attribute, under whatever prefix.
bool IsNil(pugi::xml_node element, const Scope& scope, const std::string& where) {
    for (const pugi::xml_attribute attribute : element.attributes()) {
        const QualifiedName name = Split(attribute.name());
        if (name.prefix.empty() || name.prefix == "xmlns" || name.local != "nil" ||
            scope.NamespaceOf(name.prefix, where) != DataContractNamespaces::Instance) {
            continue;
        }
        const std::string value = Unescape(attribute.value());
        const std::string_view trimmed = XmlChars::TrimSpace(value);
        if (trimmed == "true" || trimmed == "1") {
            return true;
        }
        if (trimmed == "false" || trimmed == "0") {
            return false;
        }
        throw DataContractError(where + " has the nil mark " + Excerpt(value) + ", not true or false");
    }
    return false;
}

// Every reference and character in the tree is checked up front, so that a damaged text fails as a
// whole rather than only when the damaged member is asked for. A loop, not recursion: nesting depth
// is the text's to choose.
void CheckReferences(pugi::xml_node top) {
    pugi::xml_node node = top;
    while (true) {
        if (node.type() == pugi::node_pcdata) {
            Unescape(node.value());
        } else if (node.type() == pugi::node_element) {
            for (const pugi::xml_attribute attribute : node.attributes()) {
                Unescape(attribute.value());
            }
        }
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == top) {
            return;
        }
        node = node.next_sibling();
    }
}

template <class T>
T ParseInteger(std::string_view text, const std::string& where) {
    std::string_view digits = XmlChars::TrimSpace(text);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    bool allDigits = !digits.empty();
    for (char c : digits) {
        allDigits = allDigits && c >= '0' && c <= '9';
    }
    if (!allDigits) {
        throw DataContractError(where + " is not a whole number: " + Excerpt(text));
    }
    // Parse with the sign so that the most negative value fits.
    const std::string_view signedDigits =
        negative ? std::string_view(digits.data() - 1, digits.size() + 1) : digits;
    T value = 0;
    const auto [end, ec] =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (ec != std::errc() || end != signedDigits.data() + signedDigits.size()) {
        throw DataContractError(where + " is out of range for a " + std::to_string(sizeof(T) * 8) +
                                "-bit integer: " + Excerpt(text));
    }
    return value;
}

} // namespace

struct DataContractReader::Impl {
    struct Member {
        pugi::xml_node element;
        Scope scope;
    };

    pugi::xml_document document;
    std::string contractName;
    std::optional<Scope> rootScope;
    std::map<std::string, Member, std::less<>> members;

    std::string Where(std::string_view member) const {
        return "the member " + std::string(member) + " of " + contractName;
    }

    const Member* Find(std::string_view name) const {
        const auto found = members.find(name);
        return found == members.end() ? nullptr : &found->second;
    }

    // The element's text with its references resolved. Elements inside it are an error.
    std::string Text(pugi::xml_node element, std::string_view member) const {
        std::string text;
        for (const pugi::xml_node child : element.children()) {
            switch (child.type()) {
            case pugi::node_pcdata:
                text += Unescape(child.value());
                break;
            case pugi::node_cdata:
                text += child.value();
                break;
            case pugi::node_element:
                throw DataContractError(Where(member) + " holds elements where text belongs");
            default:
                break;
            }
        }
        return text;
    }

    std::optional<std::string> Scalar(std::string_view name, const char* typeName) const {
        const Member* member = Find(name);
        if (member == nullptr) {
            return std::nullopt;
        }
        if (IsNil(member->element, member->scope, Where(name))) {
            throw DataContractError(Where(name) + " is nil, which a " + typeName + " cannot be");
        }
        return Text(member->element, name);
    }

    template <class T>
    std::optional<T> Integer(std::string_view name, const char* typeName) const {
        const std::optional<std::string> text = Scalar(name, typeName);
        if (!text) {
            return std::nullopt;
        }
        return ParseInteger<T>(*text, Where(name));
    }

    template <class T>
    std::optional<std::vector<T>> Array(std::string_view name, std::string_view itemName) const {
        const Member* member = Find(name);
        if (member == nullptr || IsNil(member->element, member->scope, Where(name))) {
            return std::nullopt;
        }
        std::vector<T> items;
        for (const pugi::xml_node child : member->element.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                if (!XmlChars::IsAllSpace(child.value())) {
                    throw DataContractError(Where(name) + " holds text where <" + std::string(itemName) +
                                            "> items belong");
                }
                continue;
            }
            if (child.type() != pugi::node_element) {
                continue;
            }
            const QualifiedName itemQName = Split(child.name());
            const Scope scope(child, &member->scope);
            if (itemQName.local != itemName ||
                scope.NamespaceOf(itemQName.prefix, Where(name)) != DataContractNamespaces::Arrays) {
                throw DataContractError(Where(name) + " holds <" + child.name() + "> where <" +
                                        std::string(itemName) + "> items belong");
            }
            const std::string where = Where(name) + " item " + std::to_string(items.size());
            if (IsNil(child, scope, where)) {
                throw DataContractError(where + " is nil, which a number cannot be");
            }
            items.push_back(ParseInteger<T>(Text(child, name), where));
        }
        return items;
    }
};

DataContractReader::DataContractReader(std::string_view xml, std::string_view contractName)
    : impl_(std::make_unique<Impl>()) {
    if (!XmlChars::IsAsciiNcName(contractName)) {
        throw std::invalid_argument("the contract name " + Excerpt(contractName) +
                                    " is not a plain XML name");
    }
    impl_->contractName = std::string(contractName);
    const std::string expected = "<" + impl_->contractName + ">";

    if (const auto bad = XmlChars::FindInvalid(xml)) {
        throw DataContractError("not XML: " + XmlChars::DescribeAt(xml, *bad) + " at byte " +
                                std::to_string(*bad));
    }
    // References are resolved by Unescape; whitespace-only text must survive for strings of spaces;
    // as a fragment, text outside the root stays in the tree for the check below to refuse.
    constexpr unsigned Options =
        (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata | pugi::parse_fragment;
    const pugi::xml_parse_result parsed =
        impl_->document.load_buffer(xml.data(), xml.size(), Options, pugi::encoding_utf8);
    if (!parsed) {
        throw DataContractError(fmt::format("not XML: {} at byte {}", parsed.description(), parsed.offset));
    }

    pugi::xml_node root;
    for (const pugi::xml_node child : impl_->document.children()) {
        if (child.type() == pugi::node_element) {
            if (root) {
                throw DataContractError("not XML: more than one root element");
            }
            root = child;
        } else if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) &&
                   !XmlChars::IsAllSpace(child.value())) {
            throw DataContractError("not XML: text outside the root element");
        }
    }
    if (!root) {
        throw DataContractError("not XML: there is no root element");
    }
    const QualifiedName rootName = Split(root.name());
    if (rootName.local != impl_->contractName) {
        throw DataContractError("the root element is <" + std::string(root.name()) + ">, not " + expected);
    }
    const Scope& rootScope = impl_->rootScope.emplace(root, nullptr);
    const std::string rootNamespace(rootScope.NamespaceOf(rootName.prefix, "the root element"));
    if (rootNamespace != DataContractNamespaces::Contract) {
        throw DataContractError("the root element " + expected + " is in the namespace " +
                                Excerpt(rootNamespace) + ", not \"" +
                                std::string(DataContractNamespaces::Contract) + "\"");
    }
    if (IsNil(root, rootScope, "the root element")) {
        throw DataContractError("the record " + expected + " is nil");
    }
    CheckReferences(root);

    for (const pugi::xml_node child : root.children()) {
        switch (child.type()) {
        case pugi::node_element: {
            const QualifiedName name = Split(child.name());
            Impl::Member member{child, Scope(child, &rootScope)};
            // Elements of other namespaces are no members of ours.
            if (member.scope.NamespaceOf(name.prefix, "the element <" + std::string(child.name()) + "> of " +
                                                          expected) != DataContractNamespaces::Contract) {
                break;
            }
            if (!impl_->members.emplace(std::string(name.local), std::move(member)).second) {
                throw DataContractError(impl_->Where(name.local) + " appears twice");
            }
            break;
        }
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (!XmlChars::IsAllSpace(child.value())) {
                throw DataContractError("the record " + expected + " holds text between its members: " +
                                        Excerpt(XmlChars::TrimSpace(child.value())));
            }
            break;
        default:
            break;
        }
    }
}

DataContractReader::~DataContractReader() = default;
DataContractReader::DataContractReader(DataContractReader&&) noexcept = default;
DataContractReader& DataContractReader::operator=(DataContractReader&&) noexcept = default;

std::optional<int32_t> DataContractReader::Int(std::string_view name) const {
    return impl_->Integer<int32_t>(name, "number");
}

std::optional<int64_t> DataContractReader::Long(std::string_view name) const {
    return impl_->Integer<int64_t>(name, "number");
}

std::optional<bool> DataContractReader::Bool(std::string_view name) const {
    const std::optional<std::string> text = impl_->Scalar(name, "boolean");
    if (!text) {
        return std::nullopt;
    }
    // The schema's boolean: lower case only, or a digit.
    const std::string_view value = XmlChars::TrimSpace(*text);
    if (value == "true" || value == "1") {
        return true;
    }
    if (value == "false" || value == "0") {
        return false;
    }
    throw DataContractError(impl_->Where(name) + " is not a boolean (true or false): " + Excerpt(*text));
}

std::optional<std::string> DataContractReader::String(std::string_view name) const {
    const Impl::Member* member = impl_->Find(name);
    if (member == nullptr || IsNil(member->element, member->scope, impl_->Where(name))) {
        return std::nullopt;
    }
    return impl_->Text(member->element, name);
}

std::optional<std::vector<int32_t>> DataContractReader::IntArray(std::string_view name) const {
    return impl_->Array<int32_t>(name, "int");
}

std::optional<std::vector<int64_t>> DataContractReader::LongArray(std::string_view name) const {
    return impl_->Array<int64_t>(name, "long");
}

const std::string& DataContractReader::contractName() const {
    return impl_->contractName;
}

} // namespace pelto
