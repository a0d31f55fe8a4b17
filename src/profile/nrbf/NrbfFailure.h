#pragma once

#include <cstddef>
#include <string>

#include "core/Result.h"

namespace korvex::nrbf {

// A stream that cannot be read: the message says what is wrong and at which byte.
inline Failure FailAt(std::size_t at, const std::string& message) {
    return Fail(message + " at byte " + std::to_string(at));
}

}  // namespace korvex::nrbf

// Inside the reader, where nearly every step can fail: passes a failed Result on to the caller,
// or goes on (NRBF_TRY_ASSIGN: with its value in `target`).
#define NRBF_CONCAT_INNER(a, b) a##b
#define NRBF_CONCAT(a, b) NRBF_CONCAT_INNER(a, b)
#define NRBF_TRY(expression)                             \
    do {                                                 \
        if (auto nrbf_try_ = (expression); !nrbf_try_) { \
            return nrbf_try_.failure();                  \
        }                                                \
    } while (false)
#define NRBF_TRY_ASSIGN_AS(result, target, expression) \
    auto result = (expression);                        \
    if (!result) return result.failure();              \
    target = std::move(*result)
#define NRBF_TRY_ASSIGN(target, expression) \
    NRBF_TRY_ASSIGN_AS(NRBF_CONCAT(nrbf_result_, __LINE__), target, expression)
