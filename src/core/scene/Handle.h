#pragma once

#include <memory>

namespace korvex {

// Base of everything a weak Handle can point at: the token flips to dead when the object
// is destroyed, so handles never dangle.
class Trackable {
public:
    Trackable() : alive_(std::make_shared<bool>(true)) {}
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { *alive_ = false; }

    const std::shared_ptr<bool>& AliveToken() const { return alive_; }

protected:
    void MarkDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

// Weak reference to a scene object or component; reads as empty once it is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p), alive_(p ? p->AliveToken() : nullptr) {}
    Handle(T& p) : Handle(&p) {}
    template <class U>
    Handle(const Handle<U>& o) : ptr_(o.Get()), alive_(o.Get() ? o.Get()->AliveToken() : nullptr) {}

    T* Get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        ptr_ = nullptr;
        alive_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

}  // namespace korvex
