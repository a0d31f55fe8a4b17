#pragma once

#include <string>

#include "core/scene/Behaviour.h"

namespace korvex {

// The about page: three buttons that open the game's outside pages in the browser. The
// addresses are settings ("about.facebook", "about.store", "about.twitter"), so a build or a
// user's config file sets them, never the code.
class AboutUsView : public Behaviour {
public:
    void OnCreate() override;

    void FacebookUrl();
    void RateUsUrl();
    void TwiiterUrl();

    const std::string& FacebookAddress() const { return str_FacebookURL; }
    const std::string& StoreAddress() const { return str_PlaystoreURL; }
    const std::string& TwitterAddress() const { return str_TwitterURL; }

private:
    void Open(const std::string& url);

    std::string str_FacebookURL;
    std::string str_PlaystoreURL;
    std::string str_AppleStoreURL;  // no page of the game's own there
    std::string str_TwitterURL;
};

}  // namespace korvex
