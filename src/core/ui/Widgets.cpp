/*
 * Holds the value and text logic behind the widgets. Setters first bring the stored state within
 * limits, then update the linked layouts or texts, and call listeners last and only on a real
 * change, so a listener sees the widget already up to date.
 */
#include "core/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "core/scene/Scene.h"
#include "core/scene/SceneObject.h"
#include "core/ui/RectLayout.h"

namespace korvex {

namespace {
// Length of the UTF-8 sequence starting with byte c (1 for stray continuation bytes).
std::size_t Utf8Length(unsigned char c) {
    if (c >= 0xf0) return 4;
    if (c >= 0xe0) return 3;
    if (c >= 0xc0) return 2;
    return 1;
}

std::string CutToCharacters(const std::string& s, int limit) {
    if (limit <= 0) return s;
    std::size_t i = 0;
    // Counts characters, not bytes: a limit of 2 on "aéb" keeps 3 bytes. The minimum below covers
    // a sequence cut short at the end.
    for (int n = 0; n < limit && i < s.size(); ++n)
        i += Utf8Length(static_cast<unsigned char>(s[i]));
    return s.substr(0, std::min(i, s.size()));
}
}  // namespace

void Canvas::OnCreate() {
    GetScene().Ui().Register(*this);
}

void Canvas::OnDestroy() {
    GetScene().Ui().Unregister(*this);
}

void Slider::SetValue(float v) {
    // Ordering the bounds lets minValue exceed maxValue, which std::clamp does not allow.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed) listeners_.Invoke(value_);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}

void Slider::UpdateVisuals() {
    float f = NormalizedValue();
    if (RectLayout* fill = fillRect.Get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {f, 1};
    }
    if (RectLayout* h = handleRect.Get()) {
        h->anchorMin = {f, 0.5f};
        h->anchorMax = {f, 0.5f};
    }
}

void InputField::SetText(const std::string& t) {
    std::string cut = CutToCharacters(t, characterLimit);
    if (cut == text_) {
        Refresh();
        return;
    }
    text_ = std::move(cut);
    Refresh();
    changed_.Invoke(text_);
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) t->text = text_;
    if (Text* p = placeholder.Get()) p->Object().SetActive(text_.empty() && !focused_);
}

void InputField::Focus() {
    focused_ = true;
    Refresh();
}

void InputField::EndEdit() {
    // Makes repeated calls harmless: listeners hear of each edit's end once.
    if (!focused_) return;
    focused_ = false;
    Refresh();
    endEdit_.Invoke(text_);
}

void InputField::TypeText(const std::string& typed) {
    std::string clean;
    for (char c : typed) {
        // Drops control characters; the unsigned cast keeps UTF-8 bytes from 0x80 up.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
    }
    SetText(text_ + clean);
}

void InputField::Backspace() {
    if (text_.empty()) return;
    std::size_t i = text_.size() - 1;
    // Steps back over continuation bytes, so a whole character goes.
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xc0) == 0x80)
        --i;
    SetText(text_.substr(0, i));
}

}  // namespace korvex
