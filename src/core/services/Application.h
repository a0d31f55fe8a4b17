#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvex {

// Application services: quit, the URL opener and requests that the backend carries out.
class Application {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;

    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Hands the address to the platform's opener; only http(s) and mailto addresses are opened.
    bool OpenUrl(const std::string& url);
    void SetUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
    const std::vector<std::string>& OpenedUrls() const { return opened_; }

    static bool IsOpenableUrl(const std::string& url);

private:
    bool quitRequested_ = false;
    UrlOpener opener_;
    std::vector<std::string> opened_;
};

}  // namespace korvex
