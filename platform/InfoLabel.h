#pragma once
#include <string>

#include "platform/UiText.h"

namespace rh {

/// The vehicle package's on-screen information label: a short message in a panel at the top
/// of the screen that hides itself a few seconds (of real time) after it was last shown.
class InfoLabel : public Component {
public:
    ObjectRef panel;         ///< shown while a message is up
    TextRef label;           ///< the message's text
    float showSeconds = 3.0f;
    std::string text;        ///< the last message shown, kept after the panel hides

    /// Shows a message on the scene's label, building one when the scene has none.
    static void show(std::string message);
    /// The label of the current scene, or null.
    [[nodiscard]] static InfoLabel* current();
    /// Builds a label under parent (a root when parent is absent) and makes it current.
    static InfoLabel& build(ObjectRef parent = {});

    void display(std::string message);
    [[nodiscard]] bool showing() const { return panel.shown(); }
    [[nodiscard]] std::string describe() const { return text; }

    void onCreated() override;
    void onFrame() override;

private:
    float remaining_ = 0;
};

}  // namespace rh
