#pragma once
#include <string>

#include "platform/ComponentRef.h"

namespace rh {

enum class TextAlign { Left, Center, Right };

/// A line of text on the screen canvas, laid out in its object's UiRect.
class UiText : public Component {
public:
    std::string text;
    float fontSize = 36;
    Color color = Color::hex(0xffffff);
    bool bold = false;
    TextAlign align = TextAlign::Center;
    Color shadow{0, 0, 0, 0};  ///< a soft halo round the letters that keeps them readable over the scene; clear for none

    [[nodiscard]] std::string describe() const { return text; }
};

class TextRef : public ComponentRef<UiText> {
public:
    using ComponentRef<UiText>::ComponentRef;
    void setText(std::string text) const {
        if (UiText* t = get()) t->text = std::move(text);
    }
    [[nodiscard]] std::string text() const {
        const UiText* t = get();
        return t ? t->text : std::string();
    }
};

}  // namespace rh
