#include "Engine/Storage/PlayerPrefs.h"

#include "Engine/Core/Engine.h"
#include "Engine/Storage/PlayerPrefsStore.h"

namespace pelto {

namespace {

PlayerPrefsStore& Store() {
    return Engine::Current().prefs();
}

} // namespace

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}

void PlayerPrefs::Save() {
    Store().Save();
}

} // namespace pelto
