#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pelto {

// A content asset that cannot be used: missing, not JSON, or a field missing, of the wrong type or
// out of range. The message names the file and the field ("assets/snowball.json: course.roadWidth:
// must be from 1 to 100").
class AssetError : public std::runtime_error {
public:
    AssetError(const std::filesystem::path& file, const std::string& field, const std::string& why)
        : std::runtime_error(file.string() + ": " + (field.empty() ? "" : field + ": ") + why), file_(file),
          field_(field) {}

    const std::filesystem::path& file() const { return file_; }
    // The dotted path of the field ("tuning.growSpeed.max", "course.segments[2].length"); empty when
    // the whole file is at fault.
    const std::string& field() const { return field_; }

private:
    std::filesystem::path file_;
    std::string field_;
};

} // namespace pelto
