#include "platform/input/DomKeyMap.h"

#include "core/services/Utf8.h"

namespace korvex {

KeyMeaning DomKeyMap::Translate(std::string_view key, bool typing) {
    using Side = PointerMapper::Side;
    if (key == "ArrowLeft") return {Key::Left, typing ? std::nullopt : std::optional(Side::Left)};
    if (key == "ArrowRight") {
        return {Key::Right, typing ? std::nullopt : std::optional(Side::Right)};
    }
    if (key == "a" || key == "A") return typing ? KeyMeaning{} : KeyMeaning{Key::Left, Side::Left};
    if (key == "d" || key == "D") {
        return typing ? KeyMeaning{} : KeyMeaning{Key::Right, Side::Right};
    }
    if (key == "ArrowUp") return {Key::Up, {}};
    if (key == "ArrowDown") return {Key::Down, {}};
    if (key == "Escape" || key == "GoBack" || key == "BrowserBack") return {Key::Back, {}};
    if (key == "Enter") return {Key::Enter, {}};
    if (key == " ") return {typing ? std::nullopt : std::optional(Key::Space), {}};
    if (key == "Backspace") return {Key::Backspace, {}};
    if (key == "Tab") return {Key::Tab, {}};
    if (key == "Delete") return {Key::Delete, {}};
    if (key == "Home") return {Key::Home, {}};
    if (key == "End") return {Key::End, {}};
    if (key == "F11") return {Key::F11, {}};
    return {};
}

bool DomKeyMap::TypesText(std::string_view key) {
    // One code point, not a control character; named keys are longer words.
    return !key.empty() && Utf8::SequenceLength(key, 0) == key.size() &&
           !Utf8::HasControlCharacters(key);
}

}  // namespace korvex
