#pragma once

#include <functional>
#include <memory>

#include "core/Result.h"
#include "core/services/Settings.h"
#include "core/ui/ListenerList.h"

namespace korvex {

// Where the settings a player changes in the game are kept (the desktop: the user's config
// file). A store keeps every entry it is not given, and the file's comments.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual Result<void> Save(const Settings& changes) = 0;
};

// The scene's settings: the platform's defaults and the user's own, which the game reads, and
// the changes a player makes (volumes, window mode, key bindings): each is in effect at once,
// told to the listeners (the window applies its mode, the game its volumes), and kept by the
// store when there is one. Without a store a change lasts for the run.
class SettingsService {
public:
    explicit SettingsService(Settings initial = {}) : values_(std::move(initial)) {}

    const Settings& Values() const { return values_; }
    // In effect even when the store fails; the failure says why it was not kept.
    Result<void> Change(const Settings& changes);
    void SetStore(std::shared_ptr<SettingsStore> store) { store_ = std::move(store); }
    bool HasStore() const { return store_ != nullptr; }
    // The listener gets the settings that changed, after they are in effect.
    ListenerToken AddListener(std::function<void(const Settings& changes)> listener) {
        return listeners_.Add(std::move(listener));
    }

private:
    Settings values_;
    std::shared_ptr<SettingsStore> store_;
    ListenerList<const Settings&> listeners_;
};

}  // namespace korvex
