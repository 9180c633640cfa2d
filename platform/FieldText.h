#pragma once
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/ComponentRef.h"
#include "platform/Object.h"
#include "platform/Template.h"

// Field values as text, for the automation console and for scene settings set by name.
// Numbers are decimal, bools true/false, an object "shown", "hidden" or "absent", a list
// its number of entries (or entry i when asked for one).

namespace rh {

/// Formats a float with as many digits as it takes to read back the same value.
inline std::string floatText(double v) {
    char buf[32];
    for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(v)) break;
    }
    return buf;
}

template <class T>
inline bool parseNumber(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        std::string s(text);
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size()) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
        return r.ec == std::errc() && r.ptr == text.data() + text.size();
    }
}

/// A handle type the console can describe: a reference to an engine component.
template <class T>
concept DescribableRef = requires(const T& r) {
    { r.get() };
    { r.get()->describe() } -> std::convertible_to<std::string>;
};

template <class T>
struct FieldText {
    static std::optional<std::string> read(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            return v ? "true" : "false";
        } else if constexpr (std::is_integral_v<T>) {
            return std::to_string(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            return floatText(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return v;
        } else if constexpr (std::is_same_v<T, Vec2>) {
            return floatText(v.x) + " " + floatText(v.y);
        } else if constexpr (std::is_same_v<T, Vec3>) {
            return floatText(v.x) + " " + floatText(v.y) + " " + floatText(v.z);
        } else if constexpr (std::is_same_v<T, ObjectRef>) {
            return !v.alive() ? "absent" : v.shown() ? "shown" : "hidden";
        } else if constexpr (std::is_same_v<T, TemplateRef>) {
            return v ? v->name : "absent";
        } else if constexpr (DescribableRef<T>) {
            const auto* c = v.get();
            return c ? std::optional<std::string>(c->describe()) : "absent";
        } else if constexpr (requires { v.get(); v.use_count(); }) {
            return v ? "present" : "absent";
        } else if constexpr (requires { v.get(); v.object(); }) {
            return v.get() ? "present" : "absent";
        } else if constexpr (requires { v.size(); v.begin(); }) {
            return std::to_string(v.size());
        } else {
            return std::nullopt;
        }
    }

    static bool write(T& v, std::string_view text) {
        if constexpr (std::is_same_v<T, bool>) {
            if (text == "true" || text == "1") v = true;
            else if (text == "false" || text == "0") v = false;
            else return false;
            return true;
        } else if constexpr (std::is_arithmetic_v<T>) {
            return parseNumber(text, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            v = std::string(text);
            return true;
        } else if constexpr (std::is_same_v<T, Vec2>) {
            const std::size_t space = text.find(' ');
            Vec2 parsed;
            if (space == std::string_view::npos || !parseNumber(text.substr(0, space), parsed.x) ||
                !parseNumber(text.substr(space + 1), parsed.y))
                return false;
            v = parsed;
            return true;
        } else if constexpr (std::is_same_v<T, ObjectRef>) {
            v = findObject(text);
            return v.alive();
        } else {
            return false;
        }
    }
};

template <class T>
struct FieldText<std::vector<T>> {
    static std::optional<std::string> read(const std::vector<T>& v) { return std::to_string(v.size()); }
    static std::optional<std::string> readEntry(const std::vector<T>& v, std::size_t i) {
        if (i >= v.size()) return std::nullopt;
        return FieldText<T>::read(v[i]);
    }
    static bool write(std::vector<T>&, std::string_view) { return false; }
};

/// What a reference field points at: the declared class of the value and its address.
struct FollowedValue {
    std::type_index type;
    const void* address;
};

/// A field reachable by name: its value as text, whole or entry i of a list. A reference to a
/// component or a shared record can also be followed to the value it names.
struct FieldInfo {
    std::string name;
    std::function<std::optional<std::string>(const void* owner, std::optional<std::size_t> entry)> read;
    std::function<bool(void* owner, std::string_view text)> write;
    std::function<std::optional<FollowedValue>(const void* owner)> follow = {};
};

/// The value a component handle or a shared record points at, if it is there.
template <class V>
std::optional<FollowedValue> followValue(const V& value) {
    if constexpr (requires { value.get(); } && !std::is_same_v<V, ObjectRef>) {
        const auto* p = value.get();
        if (!p) return std::nullopt;
        // A component's own class, not the handle's: a ComponentRef<Component> follows to its real one.
        return FollowedValue{std::type_index(typeid(*p)), static_cast<const void*>(p)};
    } else {
        return std::nullopt;
    }
}

template <class V>
std::optional<std::string> readFieldText(const V& value, std::optional<std::size_t> entry) {
    if constexpr (requires { FieldText<V>::readEntry(value, 0); }) {
        if (entry) return FieldText<V>::readEntry(value, *entry);
    } else if (entry) {
        return std::nullopt;
    }
    return FieldText<V>::read(value);
}

}  // namespace rh
