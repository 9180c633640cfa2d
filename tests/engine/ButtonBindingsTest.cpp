// A button bound to an operation its target does not have, or with the wrong kind of argument,
// is reported once when the scene loads, long before anyone presses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Declare.h"
#include "platform/UiButton.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

// Has one operation for each kind of parameter tested: none, a whole number and a text. picked
// starts at -1, a value no test passes, so a call can be told from no call.
struct BindingProbe : Component {
    int picked = -1;
    std::string said;
    void Honk() {}
    void Pick(int i) { picked = i; }
    void Say(std::string s) { said = std::move(s); }
};
// Never declared in the constructor below, so a binding to it has no class name to report.
struct UndeclaredProbe : Component {};

class ButtonBindings : public EngineFixture {
protected:
    ButtonBindings() {
        // The declaration has to come before the scene loads, because the bindings are compared
        // with it during the load. The fixture is built anew for every test, so this runs again on
        // the same registry.
        TypeRegistry::instance()
            .component<BindingProbe>("BindingProbe")
            .operation("Honk", &BindingProbe::Honk)
            .operation("Pick", &BindingProbe::Pick)
            .operation("Say", &BindingProbe::Say);
    }

    /// Loads a scene with one button bound as given and answers the lines the load logged
    /// about buttons.
    std::vector<std::string> loadWithBinding(std::string operation, Argument argument, bool declaredTarget = true) {
        // The tests call this in a loop, and lines from an earlier load would otherwise be counted
        // again.
        logLines.clear();
        loadScene(3, [&] {
            ObjectRef target = createObject("Horn Target");
            // The casts give both branches the common type Component&. The two probe classes are
            // unrelated, so the conditional would not compile without them.
            Component& probe = declaredTarget ? static_cast<Component&>(target.add<BindingProbe>())
                                              : static_cast<Component&>(target.add<UndeclaredProbe>());
            createObject("Horn Button").add<UiButton>().bind(probe, operation, argument);
        });
        std::vector<std::string> lines;
        // A load logs other lines too, so the prefix picks out those about buttons.
        for (const std::string& l : logLines)
            if (l.starts_with("UI: button")) lines.push_back(l);
        return lines;
    }
};

TEST_F(ButtonBindings, GoodBindingsLoadQuietly) {
    struct Case {
        const char* operation;
        Argument argument;
    };
    // The argument need not have the parameter's own type: the text "7" passes as a whole number
    // and the number 5 passes as a text.
    for (const Case& c : {Case{"Honk", {}}, Case{"Pick", 2}, Case{"Pick", std::string("7")}, Case{"Say", std::string("hi")},
                          Case{"Say", 5}}) {
        EXPECT_TRUE(loadWithBinding(c.operation, c.argument).empty()) << c.operation << " " << argumentText(c.argument);
    }
}

TEST_F(ButtonBindings, EachBadBindingLogsOneClearLineAtLoad) {
    struct Case {
        const char* operation;
        Argument argument;
        bool declaredTarget;
        const char* line;
    };
    // Here the conversion fails: "left" is not a number, and 1.5 is refused as a text although 5
    // is accepted above. A missing argument and a superfluous one are errors as well.
    const Case cases[] = {
        {"Hnok", {}, true, "UI: button \"Horn Button\" calls BindingProbe.Hnok, which BindingProbe does not declare"},
        {"Pick", std::string("left"), true,
         "UI: button \"Horn Button\" calls BindingProbe.Pick with \"left\", which needs a whole number"},
        {"Pick", {}, true, "UI: button \"Horn Button\" calls BindingProbe.Pick with no argument, which needs a whole number"},
        {"Honk", 3, true, "UI: button \"Horn Button\" calls BindingProbe.Honk with \"3\", which takes no argument"},
        {"Say", 1.5f, true, "UI: button \"Horn Button\" calls BindingProbe.Say with \"1.5\", which needs a text"},
        {"Honk", {}, false, "UI: button \"Horn Button\" calls Honk on a component of an undeclared class"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = loadWithBinding(c.operation, c.argument, c.declaredTarget);
        // Must be an ASSERT: it leaves the test when there is no line, before lines[0] would read
        // from an empty vector.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0], c.line);
    }
}

// The load leaves picked at -1, and the click then sets it to 4. The second half shows that the
// binding was a working one, so the -1 is not just the result of a broken button.
TEST_F(ButtonBindings, TheCheckNeverCallsTheOperation) {
    loadWithBinding("Pick", 4);
    auto* probe = findObject("Horn Target").get<BindingProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->picked, -1);
    EXPECT_TRUE(findObject("Horn Button").get<UiButton>()->click());
    EXPECT_EQ(probe->picked, 4);
}

}  // namespace
}  // namespace rh::test
