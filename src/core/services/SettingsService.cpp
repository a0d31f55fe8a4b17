/*
 * Puts a change into effect in memory, then tells the listeners, and saves it last.
 */
#include "core/services/SettingsService.h"

namespace korvex {

Result<void> SettingsService::Change(const Settings& changes) {
    if (changes.Values().empty()) return Ok();
    values_.Merge(changes);
    listeners_.Invoke(changes);
    if (store_ == nullptr) return Ok();
    return store_->Save(changes);
}

}  // namespace korvex
