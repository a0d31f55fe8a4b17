#include "core/services/Application.h"

namespace korvex {

bool Application::IsOpenableUrl(const std::string& url) {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!(starts("https://") || starts("http://") || starts("mailto:"))) return false;
    for (char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool Application::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) return false;
    opened_.push_back(url);
    return opener_ ? opener_(url) : true;
}

}  // namespace korvex
