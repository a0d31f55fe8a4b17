#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/render/Texture.h"
#include "core/scene/Component.h"
#include "core/scene/Handle.h"
#include "core/ui/ListenerList.h"

namespace korvex {

// Root of a widget tree; its rectangle is the screen, in canvas units.
class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;
    int sortOrder = 0;

    void OnCreate() override;
    void OnDestroy() override;
};

// Something drawn on a canvas. Only graphics that catch touches can be pressed.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Drawn with its alpha times that of the graphic its parent object shows, so a label or an
    // icon fades with the button it sits on.
    bool inheritAlpha = false;
};

class Image : public Graphic {
public:
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    TexturePtr sprite;
    bool filled = false;   // draw only `fillAmount` of the image
    float fillAmount = 1;  // 0..1
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;
    float cornerRadius = 0;  // rounded corners, canvas units
    bool shadow = false;     // a soft drop shadow under it
};

class Text : public Graphic {
public:
    enum class Align {
        TopLeft,
        Top,
        TopRight,
        Left,
        Centre,
        Right,
        BottomLeft,
        Bottom,
        BottomRight
    };
    Text() { raycastTarget = false; }
    explicit Text(std::string t, int size = 28, Align a = Align::Centre)
        : text(std::move(t)), fontSize(size), align(a) {
        raycastTarget = false;
    }
    std::string text;
    int fontSize = 28;  // canvas units
    Align align = Align::Centre;
    bool bold = false;
    bool shadow = false;
    // A thin ring around the letters in a colour that contrasts with the text's own (light
    // around dark text, dark around light): a text whose colour comes from data stays readable.
    bool outline = false;
    // Shrinks to fit: a text that does not fit its box at `fontSize` is drawn at the largest size
    // down to `minFontSize` at which it does, on one line per line of its text (see TextFit).
    bool bestFit = false;
    int minFontSize = 10;
};

// Something a press goes to: a button, slider or input field.
class Selectable : public Component {
public:
    bool interactable = true;
    // Where the keyboard focus starts while none shows: the topmost such widget that can be
    // pressed (a screen's main button, a dialog's first choice).
    bool focusFirst = false;
    Handle<Graphic> targetGraphic;  // tinted by state; the object's own graphic when unset
    Color normalTint = Color::White();
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.6f};
    bool IsPressed() const { return pressed_; }

private:
    friend class UiSystem;
    bool pressed_ = false;
};

// Listeners of every widget stay registered while their token lives (see ListenerToken).
class Button : public Selectable {
public:
    // A BACK (or a dialog's way out): the back key (Escape, a gamepad's B) presses it while it
    // can be pressed where it stands, the topmost one when several can.
    bool pressedByBack = false;

    using Listener = ListenerList<>::Listener;
    ListenerToken AddListener(Listener l) { return listeners_.Add(std::move(l)); }
    void RemoveAllListeners() { listeners_.Clear(); }
    std::size_t ListenerCount() const { return listeners_.Count(); }
    // Runs the click listeners (what a release over an interactable button does).
    void Click() { listeners_.Invoke(); }

private:
    ListenerList<> listeners_;
};

class Slider : public Selectable {
public:
    using Listener = ListenerList<float>::Listener;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Handle<class RectLayout> fillRect;  // stretched from the left to the value
    Handle<class RectLayout> handleRect;

    float Value() const { return value_; }
    void SetValue(float v);
    // Value for a pointer at fraction f (0..1) of the slider's width.
    void SetFromFraction(float f) { SetValue(minValue + (maxValue - minValue) * f); }
    float NormalizedValue() const;
    ListenerToken AddListener(Listener l) { return listeners_.Add(std::move(l)); }
    std::size_t ListenerCount() const { return listeners_.Count(); }

private:
    void UpdateVisuals();
    float value_ = 0;
    ListenerList<float> listeners_;
};

class InputField : public Selectable {
public:
    using Listener = ListenerList<const std::string&>::Listener;
    Handle<Text> textComponent;
    Handle<Text> placeholder;
    int characterLimit = 0;  // 0: no limit

    const std::string& GetText() const { return text_; }
    // Sets the text (cut to the limit, at a whole UTF-8 character) and shows it.
    void SetText(const std::string& t);
    bool IsFocused() const { return focused_; }
    ListenerToken AddValueChangedListener(Listener l) { return changed_.Add(std::move(l)); }
    ListenerToken AddEndEditListener(Listener l) { return endEdit_.Add(std::move(l)); }
    void OnCreate() override { Refresh(); }

    // Editing, driven by the pointer routing and typed text.
    void Focus();
    void EndEdit();
    void TypeText(const std::string& typed);
    void Backspace();

private:
    void Refresh();
    std::string text_;
    bool focused_ = false;
    ListenerList<const std::string&> changed_;
    ListenerList<const std::string&> endEdit_;
};

// Text floating in the world above its object (names above cars).
class Label3D : public Component {
public:
    std::string text;
    Color color = Color::White();
    float height = 1.2f;      // world units of a line
    Vec3 offset{0, 2.5f, 0};  // from the object's position
};

}  // namespace korvex
