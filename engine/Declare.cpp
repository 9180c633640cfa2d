/*
 * Keeps the process-wide table of component types and shared values, and calls operations by name.
 * Declarations fill it through add and addShared; lookups then scan linearly and answer null for
 * an unknown name. callOperation goes from a component to its type, to the operation, to the call,
 * and logs any failure on the way.
 */
#include "platform/Declare.h"

#include <unordered_map>

#include "platform/Log.h"

namespace rh {

// No argument and an empty string both give "", so a caller that must tell them apart has to test
// for std::monostate itself.
std::string argumentText(const Argument& a) {
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) return floatText(*f);
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return "";
}

const FieldInfo* ComponentType::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view n) const {
    for (const OperationInfo& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

// A match on either type or name reuses the entry in place, so pointers to the ComponentType stay
// good, but FieldInfo and OperationInfo pointers taken from it do not survive the clearing.
ComponentType& TypeRegistry::add(std::string name, std::type_index type) {
    for (auto& t : types_)
        if (t->type == type || t->name == name) {
            // Declaring twice (tests build several engines in one process) starts it afresh.
            t->name = std::move(name);
            t->type = type;
            t->fields.clear();
            t->operations.clear();
            return *t;
        }
    types_.push_back(std::make_unique<ComponentType>(ComponentType{std::move(name), type, {}, {}}));
    return *types_.back();
}

// The field name alone is the key: the same name at another address replaces the whole entry,
// reset included, and resetShared then leaves the earlier address alone.
void TypeRegistry::addShared(SharedValue value) {
    for (SharedValue& s : shared_)
        if (s.field.name == value.field.name) {
            // Declared again (every engine of a test run declares the game): the value keeps
            // the initial value of its first declaration, taken before anything changed it.
            if (s.address == value.address) value.reset = std::move(s.reset);
            s = std::move(value);
            return;
        }
    shared_.push_back(std::move(value));
}

// The engine's destructor calls this after clearing its objects and routines, so teardown still
// sees the current values.
void TypeRegistry::resetShared() {
    for (SharedValue& s : shared_) s.reset();
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* TypeRegistry::find(std::type_index type) const {
    for (const auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

const FieldInfo* TypeRegistry::findShared(std::string_view name) const {
    for (const SharedValue& s : shared_)
        if (s.field.name == name) return &s.field;
    return nullptr;
}

bool callOperation(Component& target, std::string_view operation, const Argument& argument) {
    const ComponentType* type = target.type();
    const OperationInfo* op = type ? type->operation(operation) : nullptr;
    if (!op) {
        logLine("UI: " + std::string(type ? type->name : "an undeclared component") + " has no operation " +
                std::string(operation));
        return false;
    }
    std::string error;
    // op is non-null only when type is, so type needs no check here. The error text lands
    // mid-sentence, between the operation's name and the argument.
    if (!op->call(target, argument, error)) {
        logLine("UI: " + type->name + "." + std::string(operation) + " " + error + ", got \"" +
                argumentText(argument) + "\"");
        return false;
    }
    return true;
}

}  // namespace rh
