#pragma once
#include <memory>
#include <typeindex>

namespace rh {

/// A subsystem that steps with the engine (physics, navigation, drawing, sound output) or keeps
/// a package's state for as long as the engine runs. The engine tears its modules down after
/// the last object, so a module's state never outlives the engine that made it.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    /// After the components' physics callbacks of one fixed step.
    virtual void physicsStep(float /*dt*/) {}
    /// After the frame callbacks and routines of one frame step.
    virtual void frame(float /*dt*/) {}
    /// After a scene load has built the new scene.
    virtual void sceneLoaded(int /*buildIndex*/) {}
};

namespace detail {
using ModuleMaker = std::unique_ptr<EngineModule> (*)();
/// The live engine's module of that type, made by make and handed to the engine when it has none.
EngineModule& engineModule(std::type_index type, ModuleMaker make);
}  // namespace detail

namespace EngineModules {
/// The live engine's module of type T: made the first time it is asked for in an engine's
/// life, torn down with that engine.
template <class T>
[[nodiscard]] T& get() {
    return static_cast<T&>(
        detail::engineModule(typeid(T), []() -> std::unique_ptr<EngineModule> { return std::make_unique<T>(); }));
}
}  // namespace EngineModules

}  // namespace rh
