#include "frontend/AboutUsView.h"

#include "core/scene/Scene.h"

namespace korvex {

void AboutUsView::OnCreate() {
    const Settings& settings = GetScene().GetSettings();
    str_FacebookURL = settings.String("about.facebook");
    str_PlaystoreURL = settings.String("about.store");
    str_TwitterURL = settings.String("about.twitter");
}

void AboutUsView::FacebookUrl() {
    Open(str_FacebookURL);
}

void AboutUsView::RateUsUrl() {
    Open(str_PlaystoreURL);
}

void AboutUsView::TwiiterUrl() {
    Open(str_TwitterURL);
}

void AboutUsView::Open(const std::string& url) {
    // The opener takes web addresses only; anything else in a config file is not started.
    if (!GetScene().App().OpenUrl(url))
        GetScene().GetLog().Info("about: cannot open \"" + url + "\"");
}

}  // namespace korvex
