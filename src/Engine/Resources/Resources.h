#pragma once

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

namespace pelto {

class ObjectTemplate;

// What Resources::Load<T> hands back: shared ownership of the asset; templates stay read-only.
template <class T>
using ResourcePtr = std::shared_ptr<std::conditional_t<std::is_same_v<T, ObjectTemplate>, const T, T>>;

// The game's built-in assets by path, for the whole process: object templates, sprites, textures and
// any other asset type. Paths compare exactly, with one alias: voice clips are asked for under both
// "Sounds/Voice/" and "Sounds/VOICE/", and both spellings reach the same entry. Main thread only.
class Resources {
public:
    // Registers or replaces the asset at `path` (whatever its type was). Throws std::invalid_argument
    // for an empty path or a null asset.
    template <class T>
    static void Register(const std::string& path, std::shared_ptr<T> asset) {
        using Plain = std::remove_cv_t<T>;
        static_assert(!std::is_const_v<T> || std::is_same_v<Plain, ObjectTemplate>,
                      "register assets other than templates as mutable");
        Put(path, typeid(Plain), std::const_pointer_cast<void>(std::static_pointer_cast<const void>(asset)));
    }

    // The asset at `path` as a T; null when there is none or it is of another type.
    template <class T>
    static ResourcePtr<T> Load(const std::string& path) {
        using Plain = std::remove_cv_t<T>;
        auto it = Store().find(Key(path));
        if (it == Store().end() || it->second.type != typeid(Plain)) {
            return nullptr;
        }
        return std::static_pointer_cast<Plain>(it->second.asset);
    }

    static bool Exists(const std::string& path) { return Store().contains(Key(path)); }
    // Whether there was something to remove.
    static bool Unregister(const std::string& path);
    static void Clear();

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> asset;
    };
    static void Put(const std::string& path, std::type_index type, std::shared_ptr<void> asset);
    // The path an asset is stored under: the voice folder's other spelling made the usual one.
    static std::string Key(const std::string& path);
    static std::map<std::string, Entry>& Store();
};

} // namespace pelto
