#pragma once

#include "Engine/Math/Color.h"
#include "Engine/Serialization/DataContract.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelto {

// Conversions from text, version numbers, compressed text and the XML form of records.
struct StringExtensions {
    // Decimal, an optional sign, surrounding whitespace allowed. Throws std::invalid_argument for
    // anything else and std::out_of_range outside the 32-bit range.
    static int ToInt(std::string_view str);

    // An HTML colour ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name); magenta when the text
    // is none.
    static Color ToColor(std::string_view str);

    // The index of the layer with this name, -1 for none.
    static int ToLayer(std::string_view str);
    // 1 << (index & 31): an unknown name (-1) gives bit 31.
    static int ToLayerMask(std::string_view str);
    static int ToLayerMask(std::span<const std::string> strs);

    // The comma-separated parts as integers (each as ToInt reads it); an empty list for a missing or
    // empty text. Throws like ToInt for a part that is not a number, an empty part included.
    static std::vector<int> ToIntList(std::optional<std::string_view> str);

    // Whether the text holds characters, such as pictographs, that the Japanese Shift_JIS code page
    // cannot carry (it changes on a round trip through it).
    static bool CheckPictograph(std::string_view text);

    // 0 for equal versions, positive when a is newer, negative when it is older. Dot-separated parts
    // are compared as numbers; with all shared parts equal, the longer version is newer (1.0 is older
    // than 1.0.0). Throws std::invalid_argument for a part that is not a number, as ToInt does.
    static int CompareVersion(std::string_view a, std::string_view b);
    // Whether three dot-separated runs of digits appear anywhere in the text ("v1.2.3-beta" is one).
    static bool IsVersion(std::string_view str);

    // Raw deflate of the text's bytes, as Base64 with CR LF after every 76 characters.
    static std::string Compression(std::string_view str);
    // The text Compression was given. Throws std::invalid_argument for text that is not Base64 and
    // DeflateError for a damaged, cut-short or oversized stream.
    static std::string DeCompression(std::string_view str);

    template <DataContract T>
    static std::string DataToXML(const T& data) {
        DataContractWriter writer(T::ContractName);
        data.WriteContract(writer);
        return writer.ToString();
    }

    // Throws DataContractError for a text that is not the record's XML.
    template <DataContract T>
    static T XMLToData(std::string_view xml) {
        const DataContractReader reader(xml, T::ContractName);
        return T::ReadContract(reader);
    }
};

} // namespace pelto
