#include "engine/ButtonBindings.h"

#include <string>

#include "platform/Declare.h"
#include "platform/UiButton.h"

namespace rh {

int checkButtonBindings(World& world, Log& log) {
    int bad = 0;
    for (Component* c : world.componentsInCreationOrder()) {
        const auto* button = dynamic_cast<const UiButton*>(c);
        if (!button) continue;
        const std::string who = "UI: button \"" + button->object().name() + "\" calls ";
        for (const ButtonAction& action : button->onClick) {
            const Component* target = resolveComponent(action.target);
            const ComponentType* type = target ? target->type() : nullptr;
            std::string problem;
            if (!target) {
                problem = action.operation + " on a component that is gone";
            } else if (!type) {
                problem = action.operation + " on a component of an undeclared class";
            } else if (const OperationInfo* op = type->operation(action.operation); !op) {
                problem = type->name + "." + action.operation + ", which " + type->name + " does not declare";
            } else if (std::string why; op->accepts && !op->accepts(action.argument, why)) {
                const std::string given = std::holds_alternative<std::monostate>(action.argument)
                                              ? " with no argument"
                                              : " with \"" + argumentText(action.argument) + "\"";
                problem = type->name + "." + action.operation + given + ", which " + why;
            }
            if (problem.empty()) continue;
            log.line(who + problem);
            ++bad;
        }
    }
    return bad;
}

}  // namespace rh
