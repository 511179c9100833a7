/*
 * Reads named numbers, booleans, strings and integer arrays out of one XML record. The constructor
 * checks the characters, then tries CanonicalForm, a strict scan that keeps views into the stored
 * text. If that refuses, BuildTree parses with pugixml and checks names, namespaces and
 * references. A getter asks the quick form first and falls back to the tree, building it then if
 * needed. Both routes must give the same answer for a text, so a change to one usually needs its
 * match in the other.
 */
#include "Engine/Serialization/DataContractReader.h"

#include "Engine/Serialization/Backend/XmlChars.h"
#include "Engine/Serialization/DataContractNamespaces.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <charconv>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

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

// "a:int" gives "a" and "int", and "int" gives an empty prefix. ":int", "a:" and "a:b:c" throw.
// The parts are views into `name`, which has to outlive them.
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
            // The second argument is a start position, so this copies everything from i to the
            // end.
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
            // "&#x41;" and "&#65;" both give "A". An upper-case X is not taken as hex and then
            // fails as a decimal digit. A number too large for 32 bits fails through `ec`, and the
            // test for no digits comes first so that digits[0] is not read from an empty view.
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
        // Continues behind the reference, so its result is not read again: "&amp;lt;" becomes the
        // text "&lt;", not "<".
        i = semicolon + 1;
    }
    return out;
}

// The namespace declarations in force at an element: its own, then those of the elements around it.
// Built once per element looked at, so that no look-up rescans a long list of attributes.
class Scope {
public:
    // The default namespace is stored under the empty prefix. An attribute named just "xmlns:" is
    // passed over because it declares no prefix.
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
        // Goes from the inside out, so an inner declaration hides an outer one with the same
        // prefix.
        for (const Scope* scope = this; scope != nullptr; scope = scope->outer_) {
            if (const auto found = scope->declared_.find(prefix); found != scope->declared_.end()) {
                return found->second;
            }
        }
        // An unprefixed name with no default namespace around it is legal and belongs to no
        // namespace, unlike an undeclared prefix.
        if (prefix.empty()) {
            return {};
        }
        throw DataContractError("not namespace-well-formed XML: " + where + " uses the prefix " +
                                Excerpt(prefix) + ", which is not declared");
    }

private:
    // The first of repeated declarations counts.
    std::map<std::string, std::string, std::less<>> declared_;
    // Not owned. The outer scope must outlive this one and stay at its address.
    const Scope* outer_;
};

// Marked with the XML Schema instance "nil" attribute, under whatever prefix.
bool IsNil(pugi::xml_node element, const Scope& scope, const std::string& where) {
    for (const pugi::xml_attribute attribute : element.attributes()) {
        // An attribute without a prefix has no namespace, so a bare nil="true" is no mark.
        // Declarations such as xmlns:nil are skipped before the look-up, which would report
        // "xmlns" as undeclared. The namespace is looked up last, for attributes whose local name
        // is "nil".
        const QualifiedName name = Split(attribute.name());
        if (name.prefix.empty() || name.prefix == "xmlns" || name.local != "nil" ||
            scope.NamespaceOf(name.prefix, where) != DataContractNamespaces::Instance) {
            continue;
        }
        // Kept in a variable of its own because the trimmed text and the error message both read
        // from it.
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
            // The resolved text is thrown away; the call is made for the exception it throws on a
            // bad reference. CDATA needs no such visit, as '&' is plain text there.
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
        // Climbs until some element has a next sibling. In <r><a/><b/></r> the walk visits r, a
        // and b, then climbs from b to r and stops. Testing for `top` first keeps it from moving
        // on to siblings of the starting node.
        while (node != top && !node.next_sibling()) {
            node = node.parent();
        }
        if (node == top) {
            return;
        }
        node = node.next_sibling();
    }
}

// Accepts surrounding space and one sign, so " +7 " gives 7. The digits are checked before parsing
// so that "12x" is reported as no number and 99999999999 as out of range for 32 bits.
template <class T>
T ParseInteger(std::string_view text, const std::string& where) {
    std::string_view digits = XmlChars::TrimSpace(text);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    // An empty text or a lone sign leaves no digits and must fail too.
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
    // For "-2147483648" the digits alone exceed the largest int32_t by one. Stepping back one
    // character restores the minus, which lies directly before them in the same text. A plus stays
    // off because from_chars does not accept it.
    T value = 0;
    const auto [end, ec] =
        std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (ec != std::errc() || end != signedDigits.data() + signedDigits.size()) {
        throw DataContractError(where + " is out of range for a " + std::to_string(sizeof(T) * 8) +
                                "-bit integer: " + Excerpt(text));
    }
    return value;
}

// The form our own writer gives, read without building a tree: one line, the declarations exactly as
// written, no comments, no CDATA, no raw CR. Whatever strays from it is left to the full reader, which
// gives the same answers (and the errors) for any text; this only makes the stored record quick to load.
class CanonicalForm {
public:
    // Settled by the attributes of the start tag, not by the contents: an empty tag that declares
    // the array namespace is an empty Array, and one without it is an empty Text.
    enum class Kind { Text, Nil, Array, NilArray };
    struct Member {
        std::string_view name;
        Kind kind = Kind::Text;
        std::string_view text;               // Text: as written, references unresolved
        std::string_view itemName;           // Array: "a:int" or "a:long"; empty for an empty array
        std::vector<std::string_view> items; // Array: each item's text
    };

    // False when the text is not in the form; then nothing is known.
    bool Parse(std::string_view xml, std::string_view contractName) {
        // The results are views into `xml`, so that text must stay alive and in place for as long
        // as `members` is used.
        text_ = xml;
        at_ = 0;
        members.clear();
        if (!Take("<") || !Take(contractName) || !Take(" xmlns=\"") ||
            !Take(DataContractNamespaces::Contract) || !Take("\" xmlns:i=\"") ||
            !Take(DataContractNamespaces::Instance) || !Take("\"")) {
            return false;
        }
        if (Take("/>")) {
            // Anything behind the root, even a newline, leaves the quick form.
            return at_ == text_.size();
        }
        if (!Take(">")) {
            return false;
        }
        // Ends on any input: ParseMember consumes at least a '<' or returns false, and at the end
        // of the text it returns false.
        while (!Peek("</")) {
            if (!ParseMember()) {
                return false;
            }
        }
        return Take("</") && Take(contractName) && Take(">") && at_ == text_.size();
    }

    const Member* Find(std::string_view name) const {
        for (const Member& member : members) {
            if (member.name == name) {
                return &member;
            }
        }
        return nullptr;
    }

    std::vector<Member> members;

private:
    // at_ moves only past text that was found, so it is at most the text's length and substr
    // cannot throw.
    bool Peek(std::string_view what) const { return text_.substr(at_, what.size()) == what; }
    bool Take(std::string_view what) {
        if (!Peek(what)) {
            return false;
        }
        at_ += what.size();
        return true;
    }
    // An empty result means no usable name, and the position is then unchanged.
    std::string_view Name() {
        const size_t end = text_.find_first_of(" />", at_);
        if (end == std::string_view::npos) {
            return {};
        }
        const std::string_view name = text_.substr(at_, end - at_);
        if (!XmlChars::IsAsciiNcName(name)) {
            return {};
        }
        at_ = end;
        return name;
    }
    // Text up to the next '<': no markup, no raw CR (a reader turns it into LF), references that resolve.
    bool Content(std::string_view& out) {
        const size_t end = text_.find('<', at_);
        if (end == std::string_view::npos) {
            return false;
        }
        out = text_.substr(at_, end - at_);
        if (out.find('\r') != std::string_view::npos) {
            return false;
        }
        if (out.find('&') != std::string_view::npos) {
            // Resolved here just to see that it works. The raw view is stored and String resolves
            // it again, so most members need no copy.
            try {
                Unescape(out);
            } catch (const DataContractError&) {
                return false;
            }
        }
        at_ = end;
        return true;
    }
    bool ParseMember() {
        Member member;
        if (!Take("<")) {
            return false;
        }
        member.name = Name();
        // A repeated name is refused here so that the full reader can report it as an error.
        if (member.name.empty() || Find(member.name)) {
            return false;
        }
        // The order is part of the form: the nil mark comes before the array namespace. Attributes
        // in another order match neither tag end below and send the text to the full reader.
        const bool nil = Take(" i:nil=\"true\"");
        const bool array = Take(" xmlns:a=\"") && Take(DataContractNamespaces::Arrays) && Take("\"");
        if (Take("/>")) {
            member.kind = array ? (nil ? Kind::NilArray : Kind::Array) : (nil ? Kind::Nil : Kind::Text);
            members.push_back(std::move(member));
            return true;
        }
        // A nil member is accepted only as an empty tag; <x i:nil="true"></x> goes to the full
        // reader.
        if (nil || !Take(">")) {
            return false;
        }
        if (array) {
            member.kind = Kind::Array;
            while (!Peek("</")) {
                std::string_view item;
                // Points at string literals, so the name stored in the member does not depend on
                // the text. The first item settles the name, and a list mixing a:int with a:long
                // is refused.
                const std::string_view itemName = Peek("<a:int>")    ? "a:int"
                                                  : Peek("<a:long>") ? "a:long"
                                                                     : "";
                if (itemName.empty() || (!member.itemName.empty() && itemName != member.itemName)) {
                    return false;
                }
                member.itemName = itemName;
                if (!Take("<") || !Take(itemName) || !Take(">") || !Content(item) || !Take("</") ||
                    !Take(itemName) || !Take(">")) {
                    return false;
                }
                member.items.push_back(item);
            }
        } else if (!Content(member.text)) {
            return false;
        }
        if (!Take("</") || !Take(member.name) || !Take(">")) {
            return false;
        }
        members.push_back(std::move(member));
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// A plain decimal integer, as the writer gives it; none for anything else (left to the full reader).
template <class T>
std::optional<T> PlainInteger(std::string_view text) {
    // from_chars takes a minus but no plus and no leading space, and the whole text must be used
    // up: "-12" passes, while " 12", "12 " and "12x" give none. The empty test comes first because
    // front() needs a character.
    T value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || text.front() == '+') {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Lives on the heap, so moving a reader moves a pointer and leaves this object where it is. That
// matters because the quick form holds views into `source` and the member scopes point at
// `rootScope`.
struct DataContractReader::Impl {
    struct Member {
        // A light handle into `document`, valid while the document is.
        pugi::xml_node element;
        Scope scope;
    };

    pugi::xml_document document;
    std::string contractName;
    std::optional<Scope> rootScope;
    std::map<std::string, Member, std::less<>> members;
    // The text, kept for the tree that is built only when the quick form cannot answer.
    std::string source;
    // Set if the constructor's quick scan succeeded. `source` must not change afterwards, since
    // the names and texts in here are views into it.
    std::optional<CanonicalForm> canonical;
    bool treeBuilt = false;

    void BuildTree();
    // The tree the answers below come from, built on first need.
    Impl& Tree() {
        // The const getters get here too, so a first fallback changes this object even though the
        // reader is const.
        if (!treeBuilt) {
            BuildTree();
        }
        return *this;
    }

    // A null result has two meanings, and `known` separates them: true says the record has no such
    // member, false says that there is no quick form to ask.
    const CanonicalForm::Member* Quick(std::string_view name, bool& known) const {
        known = canonical.has_value();
        return known ? canonical->Find(name) : nullptr;
    }
    // The outer optional says whether the quick form could answer, the inner one whether the
    // member exists. A missing member gives a filled outer with an empty inner. A nil or malformed
    // number gives an empty outer, so the full reader raises the error.
    template <class T>
    std::optional<std::optional<T>> QuickInteger(std::string_view name) const {
        bool known = false;
        const CanonicalForm::Member* member = Quick(name, known);
        if (!known) {
            return std::nullopt;
        }
        if (!member) {
            return std::optional<T>();
        }
        if (member->kind != CanonicalForm::Kind::Text) {
            return std::nullopt;
        }
        if (std::optional<T> value = PlainInteger<T>(member->text)) {
            return value;
        }
        return std::nullopt;
    }
    // Uses the same two layers as QuickInteger, but nil counts as an answer here: no array. An
    // empty array is different and gives an empty vector.
    template <class T>
    std::optional<std::optional<std::vector<T>>> QuickArray(std::string_view name,
                                                            std::string_view itemName) const {
        bool known = false;
        const CanonicalForm::Member* member = Quick(name, known);
        if (!known) {
            return std::nullopt;
        }
        if (!member || member->kind == CanonicalForm::Kind::Nil ||
            member->kind == CanonicalForm::Kind::NilArray) {
            return std::optional<std::vector<T>>();
        }
        // substr(2) drops "a:", so "a:int" is compared as "int". An empty array has no item name
        // and suits either type. A mismatch goes to the tree, which reports it.
        if (member->kind != CanonicalForm::Kind::Array ||
            (!member->itemName.empty() && member->itemName.substr(2) != itemName)) {
            return std::nullopt;
        }
        std::vector<T> items;
        items.reserve(member->items.size());
        for (std::string_view item : member->items) {
            std::optional<T> value = PlainInteger<T>(item);
            if (!value) {
                // One item that is no plain integer gives up the whole quick answer, so that the
                // full reader can judge it.
                return std::nullopt;
            }
            items.push_back(*value);
        }
        return std::optional<std::vector<T>>(std::move(items));
    }

    std::string Where(std::string_view member) const {
        return "the member " + std::string(member) + " of " + contractName;
    }

    const Member* Find(std::string_view name) const {
        const auto found = members.find(name);
        return found == members.end() ? nullptr : &found->second;
    }

    // The element's text with its references resolved. Elements inside it are an error.
    std::string Text(pugi::xml_node element, std::string_view member) const {
        // The text may come in several pieces, so they are joined: ab<![CDATA[&]]>cd gives
        // "ab&cd". CDATA is added as it stands because references have no meaning in it.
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

    // A missing member gives none, but a nil one throws, as a number or boolean has no nil value.
    // `typeName` serves the error message alone.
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
        // Missing and nil both mean no array; a member without items gives an empty vector
        // instead.
        if (member == nullptr || IsNil(member->element, member->scope, Where(name))) {
            return std::nullopt;
        }
        std::vector<T> items;
        for (const pugi::xml_node child : member->element.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                // The parser keeps whitespace nodes, so the indentation between items turns up
                // here and has to be let through.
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
            // An item may declare its own prefix, so it needs a scope of its own inside the
            // member's.
            const Scope scope(child, &member->scope);
            if (itemQName.local != itemName ||
                scope.NamespaceOf(itemQName.prefix, Where(name)) != DataContractNamespaces::Arrays) {
                throw DataContractError(Where(name) + " holds <" + child.name() + "> where <" +
                                        std::string(itemName) + "> items belong");
            }
            // The index counts from 0, as the item has not been added yet.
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
    // Checked before use because the name is matched literally against the tags and repeated in
    // errors. A bad one is the caller's mistake, hence invalid_argument rather than
    // DataContractError.
    if (!XmlChars::IsAsciiNcName(contractName)) {
        throw std::invalid_argument("the contract name " + Excerpt(contractName) +
                                    " is not a plain XML name");
    }
    impl_->contractName = std::string(contractName);

    if (const auto bad = XmlChars::FindInvalid(xml)) {
        throw DataContractError("not XML: " + XmlChars::DescribeAt(xml, *bad) + " at byte " +
                                std::to_string(*bad));
    }
    // The copy must come before Parse, which keeps views into the text it is given; the caller's
    // `xml` may be gone once the constructor returns.
    impl_->source = std::string(xml);
    CanonicalForm form;
    if (form.Parse(impl_->source, impl_->contractName)) {
        // Moving the form is harmless to its views, which refer to `source` and not to the form
        // itself.
        impl_->canonical = std::move(form);
        return;
    }
    impl_->BuildTree();
}

// Parses `source` and works inwards: one root with the right name and namespace, not nil, sound
// references throughout, then the members by local name. The getters on the tree rely on these
// checks having passed.
void DataContractReader::Impl::BuildTree() {
    treeBuilt = true;
    const std::string_view xml = source;
    const std::string expected = "<" + contractName + ">";
    // References are resolved by Unescape; whitespace-only text must survive for strings of spaces;
    // as a fragment, text outside the root stays in the tree for the check below to refuse.
    constexpr unsigned Options =
        (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_ws_pcdata | pugi::parse_fragment;
    // load_buffer parses a copy of its own, so `source` and the views into it stay unchanged.
    const pugi::xml_parse_result parsed =
        document.load_buffer(xml.data(), xml.size(), Options, pugi::encoding_utf8);
    if (!parsed) {
        throw DataContractError(fmt::format("not XML: {} at byte {}", parsed.description(), parsed.offset));
    }

    pugi::xml_node root;
    for (const pugi::xml_node child : document.children()) {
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
    if (rootName.local != contractName) {
        throw DataContractError("the root element is <" + std::string(root.name()) + ">, not " + expected);
    }
    // Stored in Impl rather than as a local because the member scopes keep a pointer to it after
    // this method returns.
    const Scope& scope = rootScope.emplace(root, nullptr);
    const std::string rootNamespace(scope.NamespaceOf(rootName.prefix, "the root element"));
    if (rootNamespace != DataContractNamespaces::Contract) {
        throw DataContractError("the root element " + expected + " is in the namespace " +
                                Excerpt(rootNamespace) + ", not \"" +
                                std::string(DataContractNamespaces::Contract) + "\"");
    }
    if (IsNil(root, scope, "the root element")) {
        throw DataContractError("the record " + expected + " is nil");
    }
    // Comes before the members are collected, so it also covers elements of other namespaces that
    // the loop below skips.
    CheckReferences(root);

    for (const pugi::xml_node child : root.children()) {
        switch (child.type()) {
        case pugi::node_element: {
            const QualifiedName name = Split(child.name());
            Impl::Member member{child, Scope(child, &scope)};
            // Elements of other namespaces are no members of ours.
            if (member.scope.NamespaceOf(name.prefix, "the element <" + std::string(child.name()) + "> of " +
                                                          expected) != DataContractNamespaces::Contract) {
                // Leaves the switch, not the loop; the next child is still looked at.
                break;
            }
            // emplace does not overwrite, so a second member of the same name is noticed here.
            // Names are compared without prefix, so <x> and <p:x> clash when both are in the
            // contract namespace.
            if (!members.emplace(std::string(name.local), std::move(member)).second) {
                throw DataContractError(Where(name.local) + " appears twice");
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

// Defaulted here, where Impl is a complete type, since deleting it needs the full definition.
DataContractReader::~DataContractReader() = default;
DataContractReader::DataContractReader(DataContractReader&&) noexcept = default;
DataContractReader& DataContractReader::operator=(DataContractReader&&) noexcept = default;

std::optional<int32_t> DataContractReader::Int(std::string_view name) const {
    if (auto quick = impl_->QuickInteger<int32_t>(name)) {
        // The inner optional, which is empty for a missing member.
        return *quick;
    }
    return impl_->Tree().Integer<int32_t>(name, "number");
}

std::optional<int64_t> DataContractReader::Long(std::string_view name) const {
    if (auto quick = impl_->QuickInteger<int64_t>(name)) {
        return *quick;
    }
    return impl_->Tree().Integer<int64_t>(name, "number");
}

std::optional<bool> DataContractReader::Bool(std::string_view name) const {
    bool known = false;
    // The quick form settles a missing member and the exact words. "1", "0", padded words and nil
    // pass on to the tree below.
    if (const CanonicalForm::Member* member = impl_->Quick(name, known); known) {
        if (!member) {
            return std::nullopt;
        }
        if (member->kind == CanonicalForm::Kind::Text &&
            (member->text == "true" || member->text == "false")) {
            return member->text == "true";
        }
    }
    const std::optional<std::string> text = impl_->Tree().Scalar(name, "boolean");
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
    bool known = false;
    if (const CanonicalForm::Member* member = impl_->Quick(name, known); known) {
        // Missing and nil both give none, while an empty tag such as <x/> gives an empty string.
        if (!member || member->kind == CanonicalForm::Kind::Nil ||
            member->kind == CanonicalForm::Kind::NilArray) {
            return std::nullopt;
        }
        if (member->kind == CanonicalForm::Kind::Text) {
            // Cannot fail on a bad reference, as Content has already resolved this same text once.
            return Unescape(member->text);
        }
    }
    // Reached without a quick form or for an array member. Text then throws if the member holds
    // items.
    Impl& tree = impl_->Tree();
    const Impl::Member* member = tree.Find(name);
    if (member == nullptr || IsNil(member->element, member->scope, tree.Where(name))) {
        return std::nullopt;
    }
    return tree.Text(member->element, name);
}

std::optional<std::vector<int32_t>> DataContractReader::IntArray(std::string_view name) const {
    if (auto quick = impl_->QuickArray<int32_t>(name, "int")) {
        // Moves the vector out of the local result instead of copying it.
        return std::move(*quick);
    }
    return impl_->Tree().Array<int32_t>(name, "int");
}

std::optional<std::vector<int64_t>> DataContractReader::LongArray(std::string_view name) const {
    if (auto quick = impl_->QuickArray<int64_t>(name, "long")) {
        return std::move(*quick);
    }
    // "long" is the item name the elements must carry: a list of a:int items is an error here,
    // even though its values would fit.
    return impl_->Tree().Array<int64_t>(name, "long");
}

const std::string& DataContractReader::contractName() const {
    return impl_->contractName;
}

} // namespace pelto
