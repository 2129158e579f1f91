/*
 * Forwards each key store operation unchanged to the app's Preferences object, so no value is
 * cached or held back here.
 */
#include "shell/preference_key_store.h"

#include "platform/preferences.h"

namespace wf
{
int PreferenceKeyStore::GetInt(const std::string& key, int fallback) { return _preferences.GetInt(key, fallback); }

void PreferenceKeyStore::SetInt(const std::string& key, int value) { _preferences.SetInt(key, value); }

void PreferenceKeyStore::Save() { _preferences.Save(); }
} // namespace wf
