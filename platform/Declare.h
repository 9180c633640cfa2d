#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/FieldText.h"

// Components declare their fields and operations under their game names, once, in their
// subsystem's registration list. Buttons call operations through it, scene content sets
// settings by name, and the automation console reads and calls them.

namespace rh {

/// The argument a button or the console passes to an operation.
using Argument = std::variant<std::monostate, int, float, std::string>;

/// The argument as text, as a log line shows it.
std::string argumentText(const Argument& a);

struct OperationInfo {
    std::string name;
    /// Calls the operation; false with a reason when the argument does not fit.
    std::function<bool(Component& target, const Argument& argument, std::string& error)> call;
    /// Whether an argument fits without calling it (a button's binding, checked at scene load):
    /// false with the reason when it does not.
    std::function<bool(const Argument& argument, std::string& error)> accepts;
};

struct ComponentType {
    std::string name;
    std::type_index type;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    [[nodiscard]] const FieldInfo* field(std::string_view n) const;
    [[nodiscard]] const OperationInfo* operation(std::string_view n) const;
};

namespace detail {
template <class P>
bool toParameter(const Argument& a, P& out, std::string& error) {
    if constexpr (std::is_same_v<P, int>) {
        if (auto* i = std::get_if<int>(&a)) return out = *i, true;
        if (auto* s = std::get_if<std::string>(&a); s && parseNumber(*s, out)) return true;
        error = "needs a whole number";
        return false;
    } else if constexpr (std::is_same_v<P, float>) {
        if (auto* f = std::get_if<float>(&a)) return out = *f, true;
        if (auto* i = std::get_if<int>(&a)) return out = static_cast<float>(*i), true;
        if (auto* s = std::get_if<std::string>(&a); s && parseNumber(*s, out)) return true;
        error = "needs a number";
        return false;
    } else {
        static_assert(std::is_same_v<P, std::string>);
        if (auto* s = std::get_if<std::string>(&a)) return out = *s, true;
        if (auto* i = std::get_if<int>(&a)) return out = std::to_string(*i), true;
        error = "needs a text";
        return false;
    }
}
}  // namespace detail

/// Builder returned by TypeRegistry::component<T>(name).
template <class T>
class ComponentDeclaration {
public:
    explicit ComponentDeclaration(ComponentType& type) : type_(type) {}

    /// A scene setting or state field under its game name.
    template <class V>
    ComponentDeclaration& field(std::string name, V T::*member) {
        type_.fields.push_back(
            {std::move(name),
             [member](const void* owner, std::optional<std::size_t> entry) {
                 return readFieldText(static_cast<const T*>(owner)->*member, entry);
             },
             [member](void* owner, std::string_view text) {
                 return FieldText<V>::write(static_cast<T*>(owner)->*member, text);
             },
             [member](const void* owner) { return followValue(static_cast<const T*>(owner)->*member); }});
        return *this;
    }

    /// A read-only value that a member function computes (a body's velocity), for the console.
    template <class V>
    ComponentDeclaration& property(std::string name, V (T::*getter)() const) {
        type_.fields.push_back(
            {std::move(name),
             [getter](const void* owner, std::optional<std::size_t> entry) -> std::optional<std::string> {
                 if (entry) return std::nullopt;
                 return FieldText<std::remove_cvref_t<V>>::read((static_cast<const T*>(owner)->*getter)());
             },
             [](void*, std::string_view) { return false; }});
        return *this;
    }

    /// A public operation with no argument, or with one whole number, number or text.
    ComponentDeclaration& operation(std::string name, void (T::*fn)()) {
        type_.operations.push_back({std::move(name),
                                    [fn](Component& c, const Argument&, std::string&) {
                                        (static_cast<T&>(c).*fn)();
                                        return true;
                                    },
                                    [](const Argument& a, std::string& error) {
                                        if (std::holds_alternative<std::monostate>(a)) return true;
                                        error = "takes no argument";
                                        return false;
                                    }});
        return *this;
    }
    template <class P>
    ComponentDeclaration& operation(std::string name, void (T::*fn)(P)) {
        using Param = std::remove_cvref_t<P>;
        type_.operations.push_back(
            {std::move(name), [fn](Component& c, const Argument& a, std::string& error) {
                 Param p{};
                 if (!detail::toParameter(a, p, error)) return false;
                 (static_cast<T&>(c).*fn)(p);
                 return true;
             },
             [](const Argument& a, std::string& error) {
                 Param p{};
                 return detail::toParameter(a, p, error);
             }});
        return *this;
    }

private:
    ComponentType& type_;
};

/// Every declared component class and process-wide value, by name.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    template <class T>
    ComponentDeclaration<T> component(std::string name) {
        return ComponentDeclaration<T>(add(std::move(name), typeid(T)));
    }
    /// A process-wide value under "Class.field", for the console's state command and for the
    /// reset. The value it holds at its first declaration (the game declares everything at
    /// start-up) is its initial value, which resetShared puts back.
    template <class V>
    void shared(std::string name, V* value) {
        addShared({{std::move(name),
                    [value](const void*, std::optional<std::size_t> entry) { return readFieldText(*value, entry); },
                    [value](void*, std::string_view text) { return FieldText<V>::write(*value, text); }},
                   value,
                   [value, initial = *value] { *value = initial; }});
    }
    /// Puts every declared process-wide value back to its initial value.
    void resetShared();

    struct SharedValue {
        FieldInfo field;
        const void* address;
        std::function<void()> reset;
    };
    /// Every declared process-wide value, in declaration order.
    [[nodiscard]] const std::vector<SharedValue>& sharedValues() const { return shared_; }

    [[nodiscard]] const ComponentType* find(std::string_view name) const;
    [[nodiscard]] const ComponentType* find(std::type_index type) const;
    [[nodiscard]] const FieldInfo* findShared(std::string_view name) const;

private:
    ComponentType& add(std::string name, std::type_index type);
    void addShared(SharedValue value);

    std::vector<std::unique_ptr<ComponentType>> types_;
    std::vector<SharedValue> shared_;
};

/// Calls a declared operation on a component, logging what went wrong; true when it ran.
bool callOperation(Component& target, std::string_view operation, const Argument& argument);

}  // namespace rh
