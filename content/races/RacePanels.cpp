/*
 * Builds the HUD pieces that races and parking levels share: a hidden modal result dialog and a
 * small read-out box. Both give back references to their changeable text, so a caller can fill it
 * in later, while the dialog's buttons are bound by operation name to the scene's manager.
 */
#include "content/races/RacePanels.h"

#include <vector>

#include "platform/Scenes.h"
#include "platform/UiBuild.h"

namespace rh::RacePanels {

using namespace UiBuild;

Panel build(ObjectRef hud, const std::string& objectName, const std::string& title, Color titleColor,
            const std::string& detail, CityManager& manager, const Buttons& buttons) {
    Panel p;
    p.root = modal(hud, objectName);
    ObjectRef dialog = panel(p.root, objectName + " Dialog", centred({1100, 620}), kDialog);
    text(dialog, objectName + " Title", title, {.anchor = {0.5f, 0.8f}, .size = {1000, 130}}, boldText(96, titleColor));
    p.detail = TextRef(
        text(dialog, objectName + " Detail", detail, {.anchor = {0.5f, 0.57f}, .size = {1000, 70}}, boldText(48))
            .get<UiText>());

    struct Choice {
        std::string label;
        std::string operation;
        Argument argument;
        Color color;
    };
    // Gathered before anything is placed, because the layout below depends on how many buttons are
    // wanted.
    std::vector<Choice> choices;
    if (buttons.retry) choices.push_back({"RETRY", "RestartScene", {}, kButtonColor});
    if (buttons.next >= 0) choices.push_back({"NEXT", "SceneLoad", buttons.next, kSuccess});
    if (buttons.menu) choices.push_back({"MENU", "SceneLoad", Scenes::kMenuScene, kButtonColor});
    const float gap = 340;
    // Centres the row: two buttons land at -170 and 170, three at -340, 0 and 340. At 300 wide,
    // they stand 40 apart.
    const float first = -gap * (static_cast<float>(choices.size()) - 1) / 2;
    for (std::size_t c = 0; c < choices.size(); ++c) {
        const Choice& choice = choices[c];
        button(dialog, objectName + " " + choice.label, choice.label,
               {.anchor = {0.5f, 0.2f}, .offset = {first + gap * static_cast<float>(c), 0}, .size = {300, 110}},
               buttonLook(44, choice.color))
            .bind(manager, choice.operation, choice.argument);
    }
    p.root.hide();
    return p;
}

TextRef readout(ObjectRef hud, const std::string& objectName, const std::string& label, Vec2 offset) {
    ObjectRef box =
        panel(hud, objectName + " Panel", {.anchor = Anchor::kTop, .offset = offset, .size = {300, 130}}, kHudPanel);
    text(box, objectName + " Label", label, {.anchor = {0.5f, 0.78f}, .size = {300, 36}}, bodyText(26, kMuted));
    // Keep the value a direct child of the box: DuelScenes takes the text's parent as the panel to
    // hide.
    return TextRef(text(box, objectName, "", {.anchor = {0.5f, 0.35f}, .size = {300, 70}}, boldText(56)).get<UiText>());
}

}  // namespace rh::RacePanels
