#include "platform/UiTextField.h"

#include <cstdint>

namespace rh {
namespace {

// The one field that has the keyboard; the world's serials make a stale handle resolve to nothing.
ComponentId gFocused{};
bool gHasFocus = false;

/// The length of the well-formed UTF-8 character at the start of s, or 0 when it is malformed
/// (overlong forms, surrogates and anything past U+10FFFF are malformed).
std::size_t characterLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t b0 = byte(0);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b0 >= 0xc2 && b0 <= 0xdf) n = 2, cp = b0 & 0x1fu;
    else if (b0 >= 0xe0 && b0 <= 0xef) n = 3, cp = b0 & 0x0fu;
    else if (b0 >= 0xf0 && b0 <= 0xf4) n = 4, cp = b0 & 0x07u;
    else return 0;
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xc0u) != 0x80u) return 0;
        cp = (cp << 6) | (byte(i) & 0x3fu);
    }
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return n;
}

bool isControl(std::string_view character) {
    const auto b0 = static_cast<std::uint8_t>(character[0]);
    if (character.size() == 1) return b0 < 0x20 || b0 == 0x7f;
    // C1 controls, U+0080..U+009F, are 0xc2 0x80..0x9f.
    return character.size() == 2 && b0 == 0xc2 && static_cast<std::uint8_t>(character[1]) < 0xa0;
}

}  // namespace

std::string TextInput::acceptable(std::string_view text, std::size_t maxBytes) {
    std::string out;
    while (!text.empty()) {
        const std::size_t n = characterLength(text);
        if (n == 0) {
            text.remove_prefix(1);
            continue;
        }
        const std::string_view character = text.substr(0, n);
        text.remove_prefix(n);
        if (isControl(character)) continue;
        if (out.size() + n > maxBytes) break;
        out += character;
    }
    return out;
}

std::size_t TextInput::lastCharacterBytes(std::string_view text) {
    std::size_t n = 0;
    // Step back over continuation bytes to the lead byte, at most four in all.
    while (n < text.size() && n < 4) {
        ++n;
        if ((static_cast<std::uint8_t>(text[text.size() - n]) & 0xc0u) != 0x80u) break;
    }
    return n;
}

bool UiTextField::focus() {
    if (!enabled || !object().shownInScene()) return false;
    gFocused = id();
    gHasFocus = true;
    return true;
}

void UiTextField::blur() {
    if (focused()) gHasFocus = false;
}

bool UiTextField::focused() const { return gHasFocus && gFocused == id(); }

UiTextField* UiTextField::focusedField() {
    if (!gHasFocus) return nullptr;
    auto* field = dynamic_cast<UiTextField*>(resolveComponent(gFocused));
    if (!field) gHasFocus = false;
    return field;
}

std::size_t UiTextField::type(std::string_view typed) {
    const std::size_t room = maxBytes > static_cast<int>(text.size()) ? static_cast<std::size_t>(maxBytes) - text.size() : 0;
    const std::string added = TextInput::acceptable(typed, room);
    text += added;
    return added.size();
}

void UiTextField::setText(std::string_view typed) {
    text.clear();
    type(typed);
}

void UiTextField::backspace() { text.resize(text.size() - TextInput::lastCharacterBytes(text)); }

bool UiTextField::submit() {
    if (!enabled || !object().shownInScene()) return false;
    Component* target = resolveComponent(onSubmit.target);
    if (!target || onSubmit.operation.empty()) return false;
    // Copy first: the operation may clear the field, rebind it or load another scene.
    const std::string operation = onSubmit.operation;
    return callOperation(*target, operation, Argument{text});
}

void UiTextField::onPointerDown(const PointerEvent&) { focus(); }

void UiTextField::onHidden() { blur(); }

void UiTextField::onDestroyed() { blur(); }

}  // namespace rh
