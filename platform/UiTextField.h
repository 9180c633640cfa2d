#pragma once
#include <string>
#include <string_view>

#include "platform/ComponentRef.h"
#include "platform/Declare.h"

namespace rh {

/// What pressing Enter in a field does: call a declared operation of a component with the
/// field's text as its argument.
struct FieldSubmit {
    ComponentId target;
    std::string operation;
};

/// A one-line text box on the screen canvas. A press gives it the keyboard; typed text is
/// added at the caret (the end) while it fits in maxBytes, whole UTF-8 characters only.
/// Its object's UiRect places it and a UiText on the same object, when there is one, shows
/// the text the field holds.
class UiTextField : public Component {
public:
    std::string text;
    std::string placeholder;  ///< shown dimmed while the field is empty
    int maxBytes = 32;
    float fontSize = 34;
    bool enabled = true;
    FieldSubmit onSubmit;

    /// Binds Enter to target's declared operation, which takes the text.
    void bind(Component& target, std::string operation) { onSubmit = {target.id(), std::move(operation)}; }

    /// Takes the keyboard (and takes it from any other field); false when disabled or not shown.
    bool focus();
    /// Gives the keyboard back.
    void blur();
    [[nodiscard]] bool focused() const;
    /// The field that has the keyboard, if any.
    [[nodiscard]] static UiTextField* focusedField();

    /// Adds typed text at the caret: invalid UTF-8 and control characters are dropped, and the
    /// first character that would not fit ends the typing. Answers how many bytes were added.
    std::size_t type(std::string_view typed);
    /// Replaces the text by typed, by the same rules.
    void setText(std::string_view typed);
    /// Deletes the character before the caret (all of its bytes).
    void backspace();
    /// Calls the bound operation with the text; false when the field is disabled, not shown,
    /// or the binding is gone.
    bool submit();

    [[nodiscard]] std::string describe() const { return text; }

    void onPointerDown(const PointerEvent& e) override;
    void onHidden() override;
    void onDestroyed() override;
};

namespace TextInput {
/// The longest prefix of text, at most maxBytes long, made of whole well-formed UTF-8
/// characters that are not control characters; malformed bytes are skipped.
[[nodiscard]] std::string acceptable(std::string_view text, std::size_t maxBytes);
/// How many bytes the last UTF-8 character of text takes (0 for empty text).
[[nodiscard]] std::size_t lastCharacterBytes(std::string_view text);
}  // namespace TextInput

class TextFieldRef : public ComponentRef<UiTextField> {
public:
    using ComponentRef<UiTextField>::ComponentRef;
    void setText(std::string_view text) const {
        if (UiTextField* f = get()) f->setText(text);
    }
    [[nodiscard]] std::string text() const {
        const UiTextField* f = get();
        return f ? f->text : std::string();
    }
};

}  // namespace rh
