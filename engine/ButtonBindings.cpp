#include "engine/ButtonBindings.h"

#include <string>

#include "platform/Declare.h"
#include "platform/UiButton.h"
#include "platform/UiTextField.h"

namespace rh {

namespace {

/// What is wrong with a call of operation on target with argument, or nothing. given, when
/// set, says what the argument is instead of its value.
std::string bindingProblem(ComponentId targetId, const std::string& operation, const Argument& argument,
                           const char* given = nullptr) {
    const Component* target = resolveComponent(targetId);
    const ComponentType* type = target ? target->type() : nullptr;
    if (!target) return operation + " on a component that is gone";
    if (!type) return operation + " on a component of an undeclared class";
    const OperationInfo* op = type->operation(operation);
    if (!op) return type->name + "." + operation + ", which " + type->name + " does not declare";
    if (std::string why; op->accepts && !op->accepts(argument, why)) {
        const std::string with = given                                               ? std::string(given)
                                 : std::holds_alternative<std::monostate>(argument) ? " with no argument"
                                                                                    : " with \"" + argumentText(argument) + "\"";
        return type->name + "." + operation + with + ", which " + why;
    }
    return {};
}

}  // namespace

int checkButtonBindings(World& world, Log& log) {
    int bad = 0;
    for (Component* c : world.componentsInCreationOrder()) {
        if (const auto* button = dynamic_cast<const UiButton*>(c)) {
            const std::string who = "UI: button \"" + button->object().name() + "\" calls ";
            for (const ButtonAction& action : button->onClick) {
                const std::string problem = bindingProblem(action.target, action.operation, action.argument);
                if (problem.empty()) continue;
                log.line(who + problem);
                ++bad;
            }
        } else if (const auto* field = dynamic_cast<const UiTextField*>(c)) {
            // A field without a binding is fine (it only collects text); one with a binding must take a text.
            if (field->onSubmit.operation.empty()) continue;
            const std::string problem = bindingProblem(field->onSubmit.target, field->onSubmit.operation,
                                                         Argument{std::string()}, " with the typed text");
            if (problem.empty()) continue;
            log.line("UI: field \"" + field->object().name() + "\" calls " + problem);
            ++bad;
        }
    }
    return bad;
}

}  // namespace rh
