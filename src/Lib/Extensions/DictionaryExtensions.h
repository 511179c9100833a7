#pragma once

namespace pelto {

struct DictionaryExtensions {
    // The stored value, or defaultValue when the key is absent; the map is left as it is (unlike
    // operator[]). Works with std::map, std::unordered_map and anything with find() and end().
    template <typename Map>
    static typename Map::mapped_type GetOrDefault(const Map& dict, const typename Map::key_type& key,
                                                  const typename Map::mapped_type& defaultValue) {
        const auto it = dict.find(key);
        return it != dict.end() ? it->second : defaultValue;
    }
};

} // namespace pelto
