#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/ui/ListenerToken.h"

namespace korvex {

// The listeners of one widget event (a click, a new slider value, an edit). Each Add returns the
// token that keeps its listener registered.
template <class... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;

    ListenerList() : registry_(std::make_shared<Registry>()) {}
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    ListenerToken Add(Listener listener) {
        const std::uint64_t id = registry_->nextId++;
        registry_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return ListenerToken(registry_, id);
    }

    // Calls the listeners in the order they were added. A listener may add or remove listeners
    // or destroy the widget: one added during the call waits for the next, one removed during
    // it is not called any more.
    void Invoke(Args... args) const {
        const auto registry = registry_;
        const auto snapshot = registry->entries;
        for (const auto& [id, listener] : snapshot) {
            if (registry->HasListener(id)) (*listener)(args...);
        }
    }

    void Clear() { registry_->entries.clear(); }
    std::size_t Count() const { return registry_->entries.size(); }

private:
    struct Registry : detail::ListenerRegistry {
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Listener>>> entries;
        std::uint64_t nextId = 1;

        void RemoveListener(std::uint64_t id) override {
            std::erase_if(entries, [id](const auto& e) { return e.first == id; });
        }
        bool HasListener(std::uint64_t id) const override {
            return std::any_of(entries.begin(), entries.end(),
                               [id](const auto& e) { return e.first == id; });
        }
    };
    std::shared_ptr<Registry> registry_;
};

}  // namespace korvex
