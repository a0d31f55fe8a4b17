#pragma once

// The coroutine types the routines use. A standard library that has them only in their
// experimental form (libc++ 13 of the browser toolchain) gives them from <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace korvex::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace korvex::co
#else
#include <experimental/coroutine>
namespace korvex::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace korvex::co
#endif
