// The key store of the splash and the start-up hint, kept in the app's preference store, so the
// consent flags and the start count survive a restart (message thread).
#pragma once

#include "shell/key_store.h"

namespace wf
{
class Preferences;

class PreferenceKeyStore final : public KeyStore
{
public:
    // preferences must outlive this store.
    explicit PreferenceKeyStore(Preferences& preferences) : _preferences(preferences) {}

    int GetInt(const std::string& key, int fallback) override;
    void SetInt(const std::string& key, int value) override;
    // Commits the writes so far; a store that can not be written logs and keeps them pending.
    void Save() override;

private:
    Preferences& _preferences;
};
} // namespace wf
