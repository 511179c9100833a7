#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

#include <cstddef>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

// One value of a JSON content asset, read with its type and range checked. Every failed read throws
// an AssetError naming the file and the field's dotted path, so a broken asset is reported once, at
// load, by what is wrong where. Numbers are read as written: a float field is the float nearest the
// decimal text, as a C++ literal of that text would be.
class AssetNode {
public:
    // Far above any content asset (a few hundred kilobytes).
    static constexpr size_t MaxBytes = 64u << 20;

    // Reads and parses a whole file. Throws AssetError when it is missing, unreadable (a folder, a
    // device, larger than MaxBytes included) or not JSON.
    static AssetNode Load(const std::filesystem::path& file);
    // Parses text as if read from `file`.
    static AssetNode Parse(const std::string& text, const std::filesystem::path& file);

    static constexpr double Huge = std::numeric_limits<double>::max();

    bool Has(const std::string& key) const;
    // The field `key` of this object; throws when this is not an object or has no such field.
    AssetNode operator[](const std::string& key) const;
    // The keys of this object, in the order written.
    std::vector<std::string> Keys() const;
    // The items of this array, which must have from `least` to `most` items.
    std::vector<AssetNode> Items(size_t least = 0, size_t most = std::numeric_limits<size_t>::max()) const;

    double Double(double min = -Huge, double max = Huge) const;
    float Float(double min = -Huge, double max = Huge) const;
    int Int(int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max()) const;
    bool Bool() const;
    std::string String() const;
    // Arrays of two or three numbers, each in [min, max].
    Vector2 Vec2(double min = -Huge, double max = Huge) const;
    Vector3 Vec3(double min = -Huge, double max = Huge) const;
    // [r, g, b] or [r, g, b, a], each from 0 to 8 (a flash may be brighter than white).
    Color ColorValue() const;
    // Two numbers, the first not above the second, both in [min, max].
    Vector2 Range(double min = -Huge, double max = Huge) const;

    const std::string& path() const { return path_; }
    const std::filesystem::path& file() const;
    [[noreturn]] void Fail(const std::string& why) const;

private:
    struct Document;
    AssetNode(std::shared_ptr<const Document> document, const void* value, const void* floatValue,
              std::string path);

    std::shared_ptr<const Document> document_;
    // The same value in the document read with doubles and in the one read with floats.
    const void* value_ = nullptr;
    const void* floatValue_ = nullptr;
    std::string path_;
};

} // namespace pelto
