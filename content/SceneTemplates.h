#pragma once
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Template.h"

namespace rh {

/// The templates a scene names for QA: the console's `spawn` makes instances of them and
/// `templates` lists them. The list sits on one object of the scene and goes with it.
class SceneTemplates : public Component {
public:
    std::vector<TemplateRef> templates;

    /// Adds a template to the current scene's list.
    static void add(TemplateRef t) {
        ObjectRef holder = findObject(kHolder);
        if (!holder) holder = createObject(kHolder);
        SceneTemplates* list = holder.get<SceneTemplates>();
        if (!list) list = &holder.add<SceneTemplates>();
        list->templates.push_back(std::move(t));
    }
    /// Every template of the current scene, in the order they were added.
    [[nodiscard]] static std::vector<TemplateRef> all() {
        const SceneTemplates* list = findObject(kHolder).get<SceneTemplates>();
        return list ? list->templates : std::vector<TemplateRef>{};
    }
    /// The first template of the current scene with that name, or none.
    [[nodiscard]] static TemplateRef find(std::string_view name) {
        for (const TemplateRef& t : all())
            if (t->name == name) return t;
        return nullptr;
    }

private:
    static constexpr std::string_view kHolder = "Scene Templates";
};

}  // namespace rh
