#pragma once
#include "content/city/CombatEffects.h"
#include "platform/Object.h"
#include "platform/Template.h"

namespace rh::CombatZones {

/// A gunman: tag "AIPerson", a body, walking, hurt and shooting figures with a weapon in
/// hand, and a money drop that pays on the player's touch.
[[nodiscard]] TemplateRef gunmanTemplate(const std::string& name, unsigned shirt, const CombatEffects::Set& effects,
                                         int money);

/// The city's combat zones, each with a boundary painted on the ground and its gunmen: the
/// car park, the south-west square and the north end of the middle street.
void build(ObjectRef onFootPlayer, const CombatEffects::Set& effects);

}  // namespace rh::CombatZones
