/*
 * Passes one registration between tokens: a moved-from token is left with no registry and id 0, so
 * its destructor removes nothing.
 */
#include "core/ui/ListenerToken.h"

#include <utility>

namespace korvex {

ListenerToken::ListenerToken(ListenerToken&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {
    other.registry_.reset();
}

ListenerToken& ListenerToken::operator=(ListenerToken&& other) noexcept {
    if (this != &other) {
        // Removes the listener held so far; once registry_ is overwritten, this token could no
        // longer reach it.
        Remove();
        registry_ = std::move(other.registry_);
        other.registry_.reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ListenerToken::Remove() {
    if (auto registry = registry_.lock()) registry->RemoveListener(id_);
    Detach();
}

void ListenerToken::Detach() {
    registry_.reset();
    id_ = 0;
}

bool ListenerToken::Active() const {
    auto registry = registry_.lock();
    return registry != nullptr && registry->HasListener(id_);
}

}  // namespace korvex
