#pragma once
#include "engine/Log.h"
#include "engine/World.h"

namespace rh {

/// Checks every button of the scene against the type registry when the scene has been built:
/// a binding to an operation its target's class does not declare, with an argument of the
/// wrong kind, or to a component that is gone or undeclared logs one line ("UI: button ...").
/// Text fields are checked the same way (\"UI: field ...\"), with a text as the argument.
/// Answers how many bindings were bad.
int checkButtonBindings(World& world, Log& log);

}  // namespace rh
