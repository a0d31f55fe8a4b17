#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace korvex {

// The error side of a Result: a message for a log line or the player, saying what went wrong
// and where ("myData.dat: byte 112: record type 9 is not allowed here").
// One address per enum of failure kinds, so that kinds of different enums never compare equal.
template <class Kind>
inline constexpr char kFailureKindTag = 0;

struct Failure {
    std::string message;
    // Which of the ways it documents an operation failed, for callers that act on the
    // difference: a value of the operation's own enum, and which enum it is (none: the
    // operation tells no failures apart).
    int kind = 0;
    const void* kindEnum = nullptr;

    template <class Kind>
    requires std::is_enum_v<Kind>
    bool Is(Kind k) const {
        return kindEnum == &kFailureKindTag<Kind> && kind == static_cast<int>(k);
    }
};

inline Failure Fail(std::string message) {
    return Failure{message.empty() ? std::string("unknown error") : std::move(message)};
}

// A failure of a documented kind: `return Fail(ReadProblem::Missing, "no such file");`, told
// apart by the caller with `r.failure().Is(ReadProblem::Missing)`.
template <class Kind>
requires std::is_enum_v<Kind> Failure Fail(Kind kind, std::string message) {
    Failure failure = Fail(std::move(message));
    failure.kind = static_cast<int>(kind);
    failure.kindEnum = &kFailureKindTag<Kind>;
    return failure;
}

// The one result type of operations that can fail: a value, or a Failure with its message.
// Decoders, files, the network and the command line all return it.
//
//     Result<Config> r = ReadConfig(path);
//     if (!r) return Fail("config: " + r.error());
//     Use(*r);
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : v_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(v_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(v_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(v_));
    }
    T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Empty when ok.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(v_).message;
    }
    // The failure, to pass on unchanged: `if (!r) return r.failure();`
    Failure failure() const { return ok() ? Failure{} : std::get<1>(v_); }

private:
    std::variant<T, Failure> v_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return failure_.message; }
    Failure failure() const { return failure_; }

private:
    bool failed_ = false;
    Failure failure_;
};

inline Result<void> Ok() {
    return {};
}

}  // namespace korvex
