#pragma once

#include <string>
#include <utility>

namespace korvex {

// Outcome of reading a saved record: the record and the library its class was declared in,
// or a message saying what was wrong and where.
template <class T>
struct DecodeResult {
    T value{};
    std::string libraryName;
    std::string error;

    bool ok() const { return error.empty(); }

    static DecodeResult Success(T value, std::string libraryName) {
        DecodeResult result;
        result.value = std::move(value);
        result.libraryName = std::move(libraryName);
        return result;
    }
    static DecodeResult Failure(std::string error) {
        DecodeResult result;
        result.error = error.empty() ? std::string("unknown error") : std::move(error);
        return result;
    }
};

}  // namespace korvex
