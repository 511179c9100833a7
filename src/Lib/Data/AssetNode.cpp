/*
 * Reads a JSON asset through nodes that check type and range at each step. The text is parsed
 * twice, once with doubles and once with floats, and a node points at the same value in both
 * trees. Stepping into a field or an item makes a new node with a longer path, which a failed
 * check puts in its error. Checks and messages use the double tree; the float tree only supplies
 * the value that Float returns.
 */
#include "Lib/Data/AssetNode.h"

#include "Engine/Storage/Files.h"
#include "Engine/Storage/UnsuitableFileException.h"
#include "Lib/Data/AssetError.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace pelto {

namespace {

using Json = nlohmann::ordered_json;
// Read with strtof, so a float field is the float nearest its text rather than a rounded double.
using FloatJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, float>;

// Nodes hold untyped pointers, which keeps the JSON library out of the header. The cast checks
// nothing, so value_ may go only to J and floatValue_ only to F.
const Json& J(const void* v) {
    return *static_cast<const Json*>(v);
}

const FloatJson& F(const void* v) {
    return *static_cast<const FloatJson*>(v);
}

std::string Number(double v) {
    return fmt::format("{}", v);
}

} // namespace

// Every node made from a document shares its ownership, so the raw pointers into the two trees
// stay valid while any such node lives.
struct AssetNode::Document {
    std::filesystem::path file;
    Json json;
    FloatJson floats;
};

AssetNode::AssetNode(std::shared_ptr<const Document> document, const void* value, const void* floatValue,
                     std::string path)
    : document_(std::move(document)), value_(value), floatValue_(floatValue), path_(std::move(path)) {}

AssetNode AssetNode::Load(const std::filesystem::path& file) {
    std::error_code ec;
    // When the existence check itself fails, the read below goes ahead and reports the file as
    // unreadable rather than missing.
    if (!std::filesystem::exists(file, ec) && !ec) {
        throw AssetError(file, "", "is missing");
    }
    std::string text;
    try {
        // Bounded like every file the game reads: a folder, a device or a runaway file is no asset.
        text = Files::ReadAllText(file, MaxBytes);
    } catch (const UnsuitableFileException& e) {
        const std::string why = e.what();
        // Keeps only the reason that follows the file name, as AssetError adds the name itself. A
        // message like "cannot open a.json: too large" yields ": too large". Searching from the
        // end of the name skips any ": " within the path.
        const size_t reason = why.find(": ", why.find(file.string()) + file.string().size());
        throw AssetError(file, "",
                         "cannot be read" + (reason == std::string::npos ? "" : why.substr(reason)));
    } catch (const IOException&) {
        throw AssetError(file, "", "cannot be read");
    }
    return Parse(text, file);
}

AssetNode AssetNode::Parse(const std::string& text, const std::filesystem::path& file) {
    auto document = std::make_shared<Document>();
    document->file = file;
    try {
        document->json = Json::parse(text);
        // Both trees come from the same text, so a key or index found in one exists in the other.
        // The library's parse_error is one type for both kinds of json, so the handler below
        // serves both parses.
        document->floats = FloatJson::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the prefix.
        std::string why = e.what();
        if (const size_t at = why.find("] "); at != std::string::npos) {
            why = why.substr(at + 2);
        }
        throw AssetError(file, "", "is not JSON: " + why);
    }
    // Bound before the move below empties the pointer. Arguments may be evaluated in any order, so
    // going through document there could dereference null; the Document itself does not move.
    const Document& d = *document;
    return AssetNode(std::move(document), &d.json, &d.floats, "");
}

const std::filesystem::path& AssetNode::file() const {
    return document_->file;
}

void AssetNode::Fail(const std::string& why) const {
    throw AssetError(document_->file, path_, why);
}

// Answers false for a value that is not an object, where operator[] throws. A key whose value is
// null counts as present.
bool AssetNode::Has(const std::string& key) const {
    return J(value_).is_object() && J(value_).contains(key);
}

AssetNode AssetNode::operator[](const std::string& key) const {
    if (!J(value_).is_object()) {
        Fail("must be an object");
    }
    // Field "max" of "tuning.growSpeed" becomes "tuning.growSpeed.max"; at the root the path is
    // the key alone.
    const std::string path = path_.empty() ? key : path_ + "." + key;
    const auto it = J(value_).find(key);
    if (it == J(value_).end()) {
        // Thrown directly because Fail would name this object instead of the absent field.
        throw AssetError(document_->file, path, "is missing");
    }
    return AssetNode(document_, &*it, &F(floatValue_).at(key), path);
}

std::vector<std::string> AssetNode::Keys() const {
    if (!J(value_).is_object()) {
        Fail("must be an object");
    }
    std::vector<std::string> keys;
    for (const auto& [key, value] : J(value_).items()) {
        keys.push_back(key);
    }
    return keys;
}

std::vector<AssetNode> AssetNode::Items(size_t least, size_t most) const {
    if (!J(value_).is_array()) {
        Fail("must be an array");
    }
    const size_t n = J(value_).size();
    if (n < least || n > most) {
        // Items(2, 2) says "must have 2 items" and Items(3, 4) "must have 3 to 4 items". The
        // largest size_t means no upper limit, so it is left out of the message.
        Fail(least == most                     ? fmt::format("must have {} items", least)
             : most == static_cast<size_t>(-1) ? fmt::format("must have at least {} items", least)
                                               : fmt::format("must have {} to {} items", least, most));
    }
    std::vector<AssetNode> items;
    for (size_t i = 0; i < n; ++i) {
        items.push_back(
            AssetNode(document_, &J(value_)[i], &F(floatValue_)[i], fmt::format("{}[{}]", path_, i)));
    }
    return items;
}

double AssetNode::Double(double min, double max) const {
    if (!J(value_).is_number()) {
        Fail("must be a number");
    }
    const double v = J(value_).get<double>();
    // Both ends are allowed. The negated form also rejects a NaN, for which every comparison is
    // false.
    if (!(v >= min && v <= max)) {
        // A bound left at its default is not mentioned: Double(0) on -1 says "must be at least 0".
        Fail(max == Huge    ? "must be at least " + Number(min)
             : min == -Huge ? "must be at most " + Number(max)
                            : "must be from " + Number(min) + " to " + Number(max));
    }
    return v;
}

float AssetNode::Float(double min, double max) const {
    // Called for its checks alone. The range is tested on the double because the nearest float can
    // lie just outside: 0.1 read as a float is about 0.1000000015, which a maximum of 0.1 would
    // refuse.
    Double(min, max);
    const float v = F(floatValue_).get<float>();
    if (!std::isfinite(v)) {
        Fail("must be a number a float can hold");
    }
    return v;
}

int AssetNode::Int(int min, int max) const {
    // The range is checked first, so 2.5 with a range of 1 to 2 is reported as out of range. The
    // bounds are ints, so the cast at the end cannot overflow.
    const double v = Double(min, max);
    // Goes by how the number is written: 3 passes, 3.0 does not.
    if (!J(value_).is_number_integer()) {
        Fail("must be a whole number");
    }
    return static_cast<int>(v);
}

bool AssetNode::Bool() const {
    if (!J(value_).is_boolean()) {
        Fail("must be true or false");
    }
    return J(value_).get<bool>();
}

std::string AssetNode::String() const {
    if (!J(value_).is_string()) {
        Fail("must be a string");
    }
    return J(value_).get<std::string>();
}

Vector2 AssetNode::Vec2(double min, double max) const {
    // The count is checked before any number is read; a bad number is then reported under its own
    // index, such as "offset[1]".
    const std::vector<AssetNode> v = Items(2, 2);
    return Vector2(v[0].Float(min, max), v[1].Float(min, max));
}

Vector3 AssetNode::Vec3(double min, double max) const {
    const std::vector<AssetNode> v = Items(3, 3);
    return Vector3(v[0].Float(min, max), v[1].Float(min, max), v[2].Float(min, max));
}

Color AssetNode::ColorValue() const {
    const std::vector<AssetNode> v = Items(3, 4);
    return Color(v[0].Float(0, 8), v[1].Float(0, 8), v[2].Float(0, 8),
                 v.size() > 3 ? v[3].Float(0, 1) : 1.0f);
}

Vector2 AssetNode::Range(double min, double max) const {
    const Vector2 r = Vec2(min, max);
    // Equal ends pass, so [2, 2] is a range of one value; [3, 1] fails under the path of the pair,
    // not of an item.
    if (r.x > r.y) {
        Fail("must be [least, most], the first not above the second");
    }
    return r;
}

} // namespace pelto
