/*
 * Gives each property name a small integer id shared by the whole program, and keeps a material's
 * colours, floats and textures in maps keyed by those ids. The overloads that take a name look up
 * its id and hand over to the overload that takes the id, which does the work. Storing a value, or
 * really changing the keyword set, raises version_, so a renderer can tell that what it uploaded
 * is stale.
 */
#include "Engine/Render/Material.h"

#include "Engine/Render/Shader.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace pelto {

namespace {

struct PropertyNames {
    // Guards both containers: an id is an index into names, so the two have to grow together under
    // one lock.
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyNames& Names() {
    // Built on the first call, so static initialisers elsewhere can register names whatever order
    // they run in.
    static PropertyNames names;
    return names;
}

} // namespace

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    // The id offered is the number of names so far, giving 0, 1, 2 and so on; a known name keeps
    // its id and the offer is dropped.
    auto [it, added] = n.ids.try_emplace(std::string(name), static_cast<int>(n.names.size()));
    if (added) {
        n.names.emplace_back(name);
    }
    return it->second;
}

std::string Shader::PropertyName(int id) {
    PropertyNames& n = Names();
    std::lock_guard lock(n.mutex);
    // Copied out while the lock is held, since a later registration may move the strings. An id
    // never handed out gives an empty string.
    return id >= 0 && static_cast<size_t>(id) < n.names.size() ? n.names[static_cast<size_t>(id)]
                                                               : std::string();
}

int Material::ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int Material::MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int Material::EmissionColorId() {
    static const int id = Shader::PropertyToID("_EmissionColor");
    return id;
}

Material::Material(ShaderKind kind, std::string materialName)
    : name(std::move(materialName)), shader(kind),
      renderQueue(kind == ShaderKind::Transparent || kind == ShaderKind::Particle ? 3000 : 2000) {}

void Material::EnableKeyword(std::string_view keyword) {
    // Enabling a keyword that is already on leaves the version alone, so nothing is uploaded again
    // for it.
    if (keywords_.emplace(keyword).second) {
        ++version_;
    }
}
void Material::DisableKeyword(std::string_view keyword) {
    auto it = keywords_.find(keyword);
    if (it != keywords_.end()) {
        keywords_.erase(it);
        ++version_;
    }
}
bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

bool Material::HasProperty(int id) const {
    // A texture set to null still counts, because its key is in the map.
    return colors_.count(id) || floats_.count(id) || textures_.count(id);
}
bool Material::HasProperty(std::string_view name) const {
    // Asking about a name registers it if it is new, so the shared table can grow on a read as
    // well.
    return HasProperty(Shader::PropertyToID(name));
}
Color Material::GetColor(int id) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? Color::White() : it->second;
}
Color Material::GetColor(std::string_view name) const {
    return GetColor(Shader::PropertyToID(name));
}
void Material::SetColor(int id, Color c) {
    colors_[id] = c;
    ++version_;
}
void Material::SetColor(std::string_view name, Color c) {
    SetColor(Shader::PropertyToID(name), c);
}
float Material::GetFloat(int id) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? 0.0f : it->second;
}
float Material::GetFloat(std::string_view name) const {
    return GetFloat(Shader::PropertyToID(name));
}
void Material::SetFloat(int id, float v) {
    floats_[id] = v;
    ++version_;
}
void Material::SetFloat(std::string_view name, float v) {
    SetFloat(Shader::PropertyToID(name), v);
}
std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : it->second;
}
std::shared_ptr<Texture2D> Material::GetTexture(std::string_view name) const {
    return GetTexture(Shader::PropertyToID(name));
}
void Material::SetTexture(int id, std::shared_ptr<Texture2D> texture) {
    textures_[id] = std::move(texture);
    ++version_;
}
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
}

} // namespace pelto
