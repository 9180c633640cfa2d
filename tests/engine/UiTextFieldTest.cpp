// The canvas's text field: what typing keeps, how Backspace and Enter behave, and a field bound
// to an operation that cannot take its text reported when the scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Declare.h"
#include "platform/UiRect.h"
#include "platform/UiTextField.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

// The target that fields are bound to. Its operations differ in what they take (text, a whole
// number, nothing), which is what the check at scene load tells apart.
struct SubmitProbe : Component {
    std::vector<std::string> said;
    int picked = -1;
    void Say(const std::string& s) { said.push_back(s); }
    void Pick(int i) { picked = i; }
    // The body is empty because just the signature matters: the load check must refuse it for
    // text.
    void Honk() {}
    // Enter empties the field, as a chat line does once said.
    void SayAndClear(const std::string& s);
};

class TextField : public EngineFixture {
protected:
    // Bindings name their operation by string, so these declarations have to exist before a scene
    // with a bound field loads. "Shout" is left out on purpose, for the undeclared case.
    TextField() {
        TypeRegistry::instance()
            .component<SubmitProbe>("SubmitProbe")
            .operation("Say", &SubmitProbe::Say)
            .operation("SayAndClear", &SubmitProbe::SayAndClear)
            .operation("Pick", &SubmitProbe::Pick)
            .operation("Honk", &SubmitProbe::Honk);
    }

    /// Loads a scene with a target and one field bound as given; answers the "UI: field" lines.
    std::vector<std::string> loadWithField(const std::string& operation, int maxBytes = 32) {
        // Dropping earlier lines makes the answer cover this load alone, even when a test loads
        // several times.
        logLines.clear();
        loadScene(3, [&] {
            auto& probe = createObject("Target").add<SubmitProbe>();
            ObjectRef o = createObject("Name Field");
            o.add<UiRect>().size = {400, 70};
            auto& f = o.add<UiTextField>();
            f.maxBytes = maxBytes;
            // An empty operation leaves the field unbound, which is a valid state and not an
            // error.
            if (!operation.empty()) f.bind(probe, operation);
        });
        std::vector<std::string> lines;
        for (const std::string& l : logLines)
            if (l.starts_with("UI: field")) lines.push_back(l);
        return lines;
    }
    // Looked up afresh on each call, because every loadWithField builds a new field. It
    // dereferences the result, so it needs a live "Name Field"; a hidden one is still found.
    UiTextField& field() { return *findObject("Name Field").get<UiTextField>(); }
    SubmitProbe& probe() { return *findObject("Target").get<SubmitProbe>(); }
};

void SubmitProbe::SayAndClear(const std::string& s) {
    // Recorded before the field is emptied, so the record holds even if s refers to the field's
    // own text.
    said.push_back(s);
    findObject("Name Field").get<UiTextField>()->setText("");
}

TEST_F(TextField, TypingKeepsWholeCharactersThatFit) {
    struct Case {
        const char* what;
        int maxBytes;
        std::vector<std::string> typed;  // one SDL text event each
        std::string kept;
    };
    // Lengths count UTF-8 bytes, not characters. "Kiwi" is 4 bytes and é is 2, so a limit of 5
    // keeps "Kiwi" and a limit of 6 keeps both. "ab" plus one 4-byte emoji fills 6, so the second
    // emoji is left out whole. The malformed case is written as several literals because a hex
    // escape would otherwise swallow the letter b that follows it as another digit.
    const Case cases[] = {
        {"plain letters", 32, {"Kiwi", " ", "Racer"}, "Kiwi Racer"},
        {"stops at the length", 4, {"Kiwi Racer"}, "Kiwi"},
        {"a two-byte letter that would pass the length is left out", 5, {"Kiwi\xc3\xa9"}, "Kiwi"},
        {"a two-byte letter that just fits", 6, {"Kiwi\xc3\xa9"}, "Kiwi\xc3\xa9"},
        {"a four-byte emoji, whole or not at all", 6, {"ab\xf0\x9f\x9a\x97", "\xf0\x9f\x9a\x97"}, "ab\xf0\x9f\x9a\x97"},
        {"a full field takes nothing more", 3, {"abc", "d", "\xc3\xa9"}, "abc"},
        {"malformed bytes are dropped", 32, {"a\xc0\xaf" "b\xff" "c\xed\xa0\x80" "d"}, "abcd"},
        {"a lead byte with its tail missing", 32, {"ok\xe2\x82"}, "ok"},
        {"control characters are dropped", 32, {"line\nbreak\t\x7f", "\xc2\x85"}, "linebreak"},
    };
    for (const Case& c : cases) {
        loadWithField("Say", c.maxBytes);
        for (const std::string& t : c.typed) field().type(t);
        EXPECT_EQ(field().text, c.kept) << c.what;
        // The same input again through setText, which must apply the same limit and filtering as
        // typing. Each step starts from what the field kept, so the end result has to match.
        field().setText("");
        for (const std::string& t : c.typed) field().setText(field().text + t);
        EXPECT_EQ(field().text, c.kept) << c.what << " (set as a whole)";
    }
}

TEST_F(TextField, BackspaceDeletesOneWholeCharacter) {
    loadWithField("Say");
    // Characters of 1, 2, 3 and 4 bytes, 10 bytes in all. The presses remove 4, 3, 2 and then 1
    // byte, and the fifth finds an empty field and changes nothing.
    field().setText("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x9a\x97");  // a é € 🚗
    const std::vector<std::string> after = {"a\xc3\xa9\xe2\x82\xac", "a\xc3\xa9", "a", "", ""};
    for (const std::string& expected : after) {
        field().backspace();
        EXPECT_EQ(field().text, expected);
    }
}

TEST_F(TextField, APressFocusesAndEnterCallsTheBoundOperationWithTheText) {
    loadWithField("SayAndClear");
    EXPECT_FALSE(field().focused());
    Ui::pointerDown(field().object(), {{10, 10}, 0});
    EXPECT_TRUE(field().focused());
    EXPECT_EQ(UiTextField::focusedField(), &field());
    field().type("Race me?");
    EXPECT_TRUE(field().submit());
    EXPECT_EQ(probe().said, std::vector<std::string>{"Race me?"});
    EXPECT_EQ(field().text, "") << "the operation may change the field it came from";
    EXPECT_TRUE(field().focused()) << "Enter keeps the keyboard for the next line";

    // Disabled or hidden: no focus, no submit; hiding drops the focus.
    field().enabled = false;
    // Focus is dropped by hand first, so the next check shows that a disabled field refuses to
    // take it.
    field().blur();
    EXPECT_FALSE(field().focus());
    EXPECT_FALSE(field().submit());
    field().enabled = true;
    ASSERT_TRUE(field().focus());
    field().object().hide();
    EXPECT_EQ(UiTextField::focusedField(), nullptr);
    EXPECT_FALSE(field().submit());
    // Still the one line from before: neither refused submit reached the operation.
    EXPECT_EQ(probe().said.size(), 1u);

    // A destroyed field is nobody's focus.
    field().object().show();
    ASSERT_TRUE(field().focus());
    field().object().destroy();
    // From here field() must not be called, as there is no field to find; the last check compares
    // the static pointer alone.
    frames(1);
    EXPECT_EQ(UiTextField::focusedField(), nullptr);
}

TEST_F(TextField, BindingsThatCannotTakeTheTextAreReportedAtLoad) {
    EXPECT_TRUE(loadWithField("Say").empty());
    EXPECT_TRUE(loadWithField("").empty()) << "a field with no binding only holds text";
    struct Case {
        const char* operation;
        const char* line;
    };
    // One operation for each way a binding can fail: not declared, takes no argument, takes an
    // argument of another type.
    const Case cases[] = {
        {"Shout", "UI: field \"Name Field\" calls SubmitProbe.Shout, which SubmitProbe does not declare"},
        {"Honk", "UI: field \"Name Field\" calls SubmitProbe.Honk with the typed text, which takes no argument"},
        {"Pick", "UI: field \"Name Field\" calls SubmitProbe.Pick with the typed text, which needs a whole number"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = loadWithField(c.operation);
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0], c.line);
    }
}

}  // namespace
}  // namespace rh::test
