#pragma once

#include <cstdint>
#include <memory>

namespace korvex {

namespace detail {
// What a token needs of the list it belongs to, whatever the listeners' signature.
class ListenerRegistry {
public:
    virtual ~ListenerRegistry() = default;
    virtual void RemoveListener(std::uint64_t id) = 0;
    virtual bool HasListener(std::uint64_t id) const = 0;
};
}  // namespace detail

// Keeps a widget listener registered: destroying the token removes the listener, so whoever
// adds one holds the token for as long as it wants to be called (a car for its own life, a
// screen while it is shown). Tokens move, never copy, and outliving the widget is harmless.
class [[nodiscard]] ListenerToken {
public:
    ListenerToken() = default;
    ListenerToken(std::weak_ptr<detail::ListenerRegistry> registry, std::uint64_t id)
        : registry_(std::move(registry)), id_(id) {}
    ListenerToken(ListenerToken&& other) noexcept;
    ListenerToken& operator=(ListenerToken&& other) noexcept;
    ListenerToken(const ListenerToken&) = delete;
    ListenerToken& operator=(const ListenerToken&) = delete;
    ~ListenerToken() { Remove(); }

    // Removes the listener now (nothing when it has gone already).
    void Remove();
    // The listener stays for the widget's whole life: for wiring between objects that live and
    // die together, such as a screen's buttons and its manager.
    void Detach();
    // The listener is still registered on a live widget.
    bool Active() const;

private:
    std::weak_ptr<detail::ListenerRegistry> registry_;
    std::uint64_t id_ = 0;
};

}  // namespace korvex
