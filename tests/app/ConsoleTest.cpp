// The automation console driven in process: every answer QA scripts rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Console.h"
#include "platform/Declare.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/UiButton.h"
#include "platform/UiTextField.h"
#include "platform/UiRect.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

// The fixture registers this variable by address as "ConsoleProbe.Total", so a plain assignment in
// a test is what the state command reads back. The fixture does not reset it, so a test that needs
// a certain value assigns it first.
int probeTotal = 0;

/// A game-like component with declared fields and operations.
struct ConsoleProbe : Component {
    int Score = 0;
    bool Active = true;
    std::string Title = "Garage";
    std::vector<float> Speeds{1.0f, 2.5f};
    ObjectRef Panel;
    void Add(int n) { Score += n; }
    void Rename(std::string title) { Title = std::move(title); }
};

/// Writes every pointer event it gets, as "down x y", "drag x y" and "up x y".
struct PointerLog : Component {
    // Set by the scene builder to the fixture's pointerEvents. write() uses it without a null
    // check, so it has to be set before the first pointer event arrives.
    std::vector<std::string>* events = nullptr;
    void onPointerDown(const PointerEvent& e) override { write("down", e); }
    void onDrag(const PointerEvent& e) override { write("drag", e); }
    void onPointerUp(const PointerEvent& e) override { write("up", e); }
    void write(const char* kind, const PointerEvent& e) {
        events->push_back(std::string(kind) + " " + floatText(e.position.x) + " " + floatText(e.position.y));
    }
};

// Builds a small "city" scene and a console over the same engine, so a test can send a line
// through run() and then check the effect on the components directly.
class ConsoleTest : public EngineFixture {
protected:
    // The order matters: names are registered first, then the scenes, then the start scene is
    // loaded, and the console comes last over an engine that is ready. The tests use first and
    // second right away, so the scene has to be built before the constructor ends.
    ConsoleTest() {
        // These strings are the names that get and call look up, not the C++ members themselves. A
        // name left out here is answered like "ConsoleProbe has no field Missing".
        TypeRegistry::instance()
            .component<ConsoleProbe>("ConsoleProbe")
            .field("Score", &ConsoleProbe::Score)
            .field("Active", &ConsoleProbe::Active)
            .field("Title", &ConsoleProbe::Title)
            .field("Speeds", &ConsoleProbe::Speeds)
            .field("Panel", &ConsoleProbe::Panel)
            .operation("Add", &ConsoleProbe::Add)
            .operation("Rename", &ConsoleProbe::Rename);
        TypeRegistry::instance().shared("ConsoleProbe.Total", &probeTotal);
        // One object with no component of its own, which is why stats answers "objects 1
        // components 0" once this scene is loaded.
        engine->registerScene(3, "garage", [] { createObject("garage marker"); });
        loadScene(0, [this] {
            // Creation order is the numbering: this one is ConsoleProbe#0 and the next is
            // ConsoleProbe#1. Swapping the two lines would break every test that addresses a probe
            // by number. The builder makes seven objects in all, a count the stats test relies on.
            first = &createObject("first probe").add<ConsoleProbe>();
            second = &createObject("second probe").add<ConsoleProbe>();
            first->Panel = createObject("panel");
            auto& button = createObject("add button").add<UiButton>();
            // The button acts on the second probe with a fixed argument, so one press takes
            // second->Score from 0 to 3 and leaves the first probe alone.
            button.bind(*second, "Add", 3);
            // Has neither a button nor a rectangle, so press, drag and rect can each be shown
            // refusing an object that exists but is of the wrong kind.
            createObject("plain");
            ObjectRef stick = createObject("left stick");
            stick.add<UiRect>();
            stick.add<PointerLog>().events = &pointerEvents;
            createObject("marker").setPosition({1.0f, 2.5f, -3.0f});
        }, "city");
        console = std::make_unique<Console>(*engine);
    }

    /// Everything the console printed for one line, without the last newline.
    std::string run(std::string_view line) {
        // Also keeps what execute() returned in running, so a test can tell whether the line ended
        // the session. One newline at most is removed: the inner ones of a multi-line answer such
        // as "| a\nok" stay. The empty check guards back() for blank and comment lines, which
        // print nothing.
        std::ostringstream out;
        running = console->execute(line, out);
        std::string text = out.str();
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    // Both point into components of the city scene and own nothing. Do not use them after a test
    // has loaded another scene or destroyed the object.
    ConsoleProbe* first = nullptr;
    ConsoleProbe* second = nullptr;
    std::vector<std::string> pointerEvents;
    std::unique_ptr<Console> console;
    bool running = true;
};

TEST_F(ConsoleTest, AnswersEachCommandWithOneLine) {
    struct Case {
        const char* command;
        const char* answer;
    };
    // The rows share one console and run from top to bottom, so their order counts: "frames 3"
    // brings the counter to 3, and "frames 0" then steps nothing and still answers 3. The probes
    // are #0 and #1, so #2 is the first number that is missing. 4294967296 is 2 to the power 32,
    // one more than 32 bits can hold, and must be refused rather than wrapped to 0.
    const Case cases[] = {
        {"scene", "ok 0"},
        {"scenes", "ok 0:city 3:garage"},
        {"frames 3", "ok frame 3"},
        {"frames 0", "ok frame 3"},
        {"frames two", "error frames needs a count"},
        {"frames 1 11", "error frame time must be 0 to 10 seconds"},
        {"load 9", "error no scene has build index 9"},
        {"load", "error load needs a build index"},
        {"get Nobody.Score", "error no component class Nobody"},
        {"get ConsoleProbe#2.Score", "error the scene has no ConsoleProbe #2"},
        {"get ConsoleProbe.Missing", "error ConsoleProbe has no field Missing"},
        {"get ConsoleProbe", "error expected Component[#k].member, got \"ConsoleProbe\""},
        {"call ConsoleProbe.Fly", "error ConsoleProbe has no operation Fly"},
        {"store set Coins lots", "error store set needs a 32-bit whole number"},
        {"store set Coins 4294967296", "error store set needs a 32-bit whole number"},
        {"store take Coins", "error store takes get or set"},
        {"axis CarHorn", "error axis needs a name and a value"},
        {"press nothing here", "error no object named nothing here"},
        {"press plain", "error plain is not a button"},
        {"drag plain 1 2", "error plain is not a UI rectangle"},
        {"drag left stick", "error drag needs an object name and x y in screen pixels"},
        {"pos marker", "ok 1 2.5 -3"},
        {"honk", "error unknown command honk"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.command), c.answer) << c.command;
    // A refused or unknown command is an answer, not an end: the session goes on after all of
    // these errors.
    EXPECT_TRUE(running);
}

TEST_F(ConsoleTest, GetsAndCallsByInstanceInCreationOrder) {
    // Numbers count from zero, and a name without a number means #0. Adding 5 to #1 therefore
    // leaves the unnumbered probe at 0.
    EXPECT_EQ(run("call ConsoleProbe#1.Add 5"), "ok");
    EXPECT_EQ(run("get ConsoleProbe#1.Score"), "ok 5");
    EXPECT_EQ(run("get ConsoleProbe.Score"), "ok 0");
    // The text argument is the rest of the line, so it may hold spaces without quotes.
    EXPECT_EQ(run("call ConsoleProbe.Rename Night Garage"), "ok");
    EXPECT_EQ(run("get ConsoleProbe#0.Title"), "ok Night Garage");
    // The argument is checked before the operation is called, which is why the score is still 0
    // afterwards.
    EXPECT_EQ(run("call ConsoleProbe.Add five"), "error Add needs a whole number, got \"five\"");
    EXPECT_EQ(first->Score, 0);

    EXPECT_EQ(run("get ConsoleProbe.Active"), "ok true");
    // A list without an index answers its length, here 2. With an index it answers the entry, so
    // [1] is the last one and [2] is already past the end.
    EXPECT_EQ(run("get ConsoleProbe.Speeds"), "ok 2");
    EXPECT_EQ(run("get ConsoleProbe.Speeds[1]"), "ok 2.5");
    EXPECT_EQ(run("get ConsoleProbe.Speeds[2]"), "error no entry 2");
    // An object reference is answered by its visibility, so hiding the panel changes the answer
    // though the field itself still refers to the same object.
    EXPECT_EQ(run("get ConsoleProbe.Panel"), "ok shown");
    first->Panel.hide();
    EXPECT_EQ(run("get ConsoleProbe.Panel"), "ok hidden");
}

TEST_F(ConsoleTest, ReadsSharedValuesAndTheStore) {
    probeTotal = 7;
    EXPECT_EQ(run("state ConsoleProbe.Total"), "ok 7");
    EXPECT_EQ(run("state ConsoleProbe.Nothing"), "error no shared value ConsoleProbe.Nothing");
    // A key that was never set reads as 0 and is no error, so a script cannot tell the two apart
    // by this answer.
    EXPECT_EQ(run("store get Coins"), "ok 0");
    EXPECT_EQ(run("store set Coins -250"), "ok");
    EXPECT_EQ(run("store get Coins"), "ok -250");
    // Read past the console, to show that the command wrote to the engine's own store.
    EXPECT_EQ(engine->store().getInt("Coins"), -250);
}

TEST_F(ConsoleTest, LoadStepsUntilTheSceneIsThere) {
    // The answer comes once the new scene is in place, so a script may use its objects on the very
    // next line without stepping frames itself.
    EXPECT_EQ(run("load 3"), "ok scene 3");
    EXPECT_EQ(run("scene"), "ok 3");
    EXPECT_TRUE(findObject("garage marker"));
    // The probes went with the city scene. The type is still registered, so the complaint is about
    // the instance and not about an unknown class.
    EXPECT_EQ(run("get ConsoleProbe.Score"), "error the scene has no ConsoleProbe #0");
}

TEST_F(ConsoleTest, StatsCountsWhatTheSceneHoldsNow) {
    const std::string city = run("stats");
    // Seven is the two probes, the panel, the button, the plain object, the stick and the marker.
    // The number of components is left open between the two checks, so it can change without
    // breaking this test.
    EXPECT_TRUE(city.starts_with("ok objects 7 components ")) << city;
    EXPECT_TRUE(city.ends_with(" routines 0")) << city;
    EXPECT_EQ(run("load 3"), "ok scene 3");
    EXPECT_EQ(run("stats"), "ok objects 1 components 0 routines 0");
}

TEST_F(ConsoleTest, LogPrintsWhatWasWrittenSinceTheLastLog) {
    // Reads away whatever setting up the fixture logged. Without this the exact comparison below
    // would also meet those lines.
    run("log");
    logLine("DRIFT: first");
    logLine("DRIFT: second");
    EXPECT_EQ(run("log"), "| DRIFT: first\n| DRIFT: second\nok");
    // Reading empties the log, so a second request right after has only its "ok" to give.
    EXPECT_EQ(run("log"), "ok");
}

TEST_F(ConsoleTest, LogKeepsTheNewestLinesWhenNobodyAsks) {
    run("log");
    for (int i = 0; i < 10'003; ++i) logLine("line " + std::to_string(i));
    const std::string out = run("log");
    EXPECT_EQ(out.substr(0, out.find('\n')), "| (3 earlier lines dropped)");
    EXPECT_NE(out.find("| line 3\n"), std::string::npos);
    EXPECT_EQ(out.find("| line 2\n"), std::string::npos);
    EXPECT_NE(out.find("| line 10002\nok"), std::string::npos);
}

TEST_F(ConsoleTest, PressClicksOnlyAShownEnabledButton) {
    EXPECT_EQ(run("press add button"), "ok");
    EXPECT_EQ(second->Score, 3);
    findObject("add button").get<UiButton>()->enabled = false;
    EXPECT_EQ(run("press add button"), "error button disabled");
    // Enabled again before it is hidden, so the next refusal can come from the hiding alone.
    findObject("add button").get<UiButton>()->enabled = true;
    findObject("add button").hide();
    EXPECT_EQ(run("press add button"), "error button hidden");
    // Neither refused press reached the bound operation: the score is still the 3 of the first
    // press.
    EXPECT_EQ(second->Score, 3);
}

TEST_F(ConsoleTest, TypeFillsAFieldAsTypedAndPressesEnter) {
    // Object names may hold spaces, so the command has to find where the name ends. "title field
    // Grand" must go to "title field" and not to "title" with the text "field Grand".
    createObject("title");  // a name that only starts the field's
    auto& titleField = createObject("title field").add<UiTextField>();
    titleField.maxBytes = 8;
    // Submitting the field calls Rename on the first probe, so its Title shows exactly what text
    // the field handed over.
    titleField.bind(*first, "Rename");
    createObject("note field").add<UiTextField>();
    struct Case {
        const char* line;
        const char* answer;
        const char* title;  // what the bound operation was given
    };
    // The limit counts bytes, not letters. "Caf" is three, the é two, then the space, "B" and "l"
    // make eight. In "1234567é" the é would need bytes eight and nine, so it is left out whole.
    // Bytes that are not valid UTF-8 are dropped and the rest is kept. When no object matches, the
    // error names the first word alone.
    const Case cases[] = {
        {"type title field Grand", "ok", "Grand"},
        {"type title field Grand Prix", "ok", "Grand Pr"},       // eight bytes
        {"type title field Caf\xc3\xa9 Bleu", "ok", "Caf\xc3\xa9 Bl"},  // the é counts two
        {"type title field 1234567\xc3\xa9", "ok", "1234567"},   // no half letter
        {"type title field \xff\xfeok", "ok", "ok"},
        {"type title field", "ok", ""},
        {"type title Grand", "error title is not a text field", ""},
        {"type nothing here", "error no object named nothing", ""},
        {"type", "error type needs an object name and a text", ""},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so a refused line has to leave it empty and cannot pass on the
        // text of the row before.
        first->Title = "";
        EXPECT_EQ(run(c.line), c.answer) << c.line;
        EXPECT_EQ(first->Title, c.title) << c.line;
    }
    auto* field = findObject("title field").get<UiTextField>();
    EXPECT_TRUE(field->focused());
    EXPECT_EQ(run("get UiTextField.focused"), "ok true");
    // One space ends the name and the second belongs to the text, so the field holds " a note" and
    // the answer below shows two spaces.
    EXPECT_EQ(run("type note field  a note"), "ok") << "a field with no binding only takes the text";
    EXPECT_EQ(run("get UiTextField#1.text"), "ok  a note");
    EXPECT_FALSE(field->focused()) << "the other field has the keyboard now";

    // Disabled and hidden are tried one at a time, each undone before the next, so each error has
    // a single cause.
    field->enabled = false;
    EXPECT_EQ(run("type title field Grand"), "error field disabled");
    field->enabled = true;
    findObject("title field").hide();
    EXPECT_EQ(run("type title field Grand"), "error field hidden");
    findObject("title field").show();
    // The field is still there but the probe it is bound to is gone. The command must then report
    // that the submit did not run instead of answering "ok".
    findObject("first probe").destroy();
    frames(1);
    EXPECT_EQ(run("type title field Grand"), "error the field's submit did not run");
}

TEST_F(ConsoleTest, DragTouchesDownFirstAndReleaseLiftsWhereTheFingerIs) {
    // The first drag on an object gives a down and a drag at the same point, later ones give a
    // drag alone. Release takes no position and lifts at the last one, 30.5 40. The drag after it
    // starts with a new down, since the finger was up.
    EXPECT_EQ(run("drag left stick 10 20"), "ok");
    EXPECT_EQ(run("drag left stick 30.5 40"), "ok");
    EXPECT_EQ(run("release left stick"), "ok");
    EXPECT_EQ(run("drag left stick 5 5"), "ok");
    const std::vector<std::string> expected{"down 10 20", "drag 10 20", "drag 30.5 40", "up 30.5 40",
                                            "down 5 5", "drag 5 5"};
    EXPECT_EQ(pointerEvents, expected);
}

TEST_F(ConsoleTest, ScreenSizesTheCanvasAndRectAnswersWhereARectangleLies) {
    // A 200×100 rectangle 60 reference pixels in from the top right corner, one under it.
    auto& corner = createObject("corner box").add<UiRect>();
    // Anchor and pivot are both the top right corner, so a negative position moves the box left
    // and down. The inner box uses the bottom left corner for both and so shares the outer box's x
    // and y.
    corner.anchor = corner.pivot = {1, 1};
    corner.position = {-60, -60};
    corner.size = {200, 100};
    auto& inner = corner.object().createChild("inner box").add<UiRect>();
    inner.anchor = inner.pivot = {0, 0};
    inner.size = {50, 50};
    struct Case {
        const char* command;
        const char* answer;
    };
    // The rows depend on each other, since a rect answer uses the last accepted screen size. At
    // 1920×1080 the scale is 1 and the margin 43.2: 1920 - 43.2 - 60 - 200 gives x 1616.8, and
    // 1080 - 43.2 - 60 - 100 gives y 876.8, measured from the bottom.
    const Case cases[] = {
        // 1560×720: two thirds of a screen pixel per reference pixel, a margin of 28.8.
        {"screen 1560 720", "ok"},
        {"rect corner box", "ok 1357.87 584.53 133.33 66.67"},
        {"rect inner box", "ok 1357.87 584.53 33.33 33.33"},
        {"screen 1920 1080", "ok"},
        {"rect corner box", "ok 1616.8 876.8 200 100"},
        {"screen 1920", "error screen needs a width and a height in whole screen pixels, 100 to 16384"},
        {"screen 0 720", "error screen needs a width and a height in whole screen pixels, 100 to 16384"},
        {"screen 1280 99", "error screen needs a width and a height in whole screen pixels, 100 to 16384"},
        {"screen 20000 720", "error screen needs a width and a height in whole screen pixels, 100 to 16384"},
        {"screen 1280.5 720", "error screen needs a width and a height in whole screen pixels, 100 to 16384"},
        {"screen wide tall", "error screen needs a width and a height in whole screen pixels, 100 to 16384"},
        {"screen 1280 720 60", "error screen needs a width and a height in whole screen pixels, 100 to 16384"},
        {"rect corner box", "ok 1616.8 876.8 200 100"},  // a refused size changes nothing
        {"rect nothing here", "error no object named nothing here"},
        {"rect plain", "error plain is not a UI rectangle"},
        {"rect", "error no object named "},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.command), c.answer) << c.command;
    // The last accepted size, still in force after seven refused ones.
    EXPECT_EQ(Ui::screenSize(), (Vec2{1920, 1080}));
}

TEST_F(ConsoleTest, AxisSetsAVirtualAxisAndQuitStops) {
    EXPECT_EQ(run("axis CarHorn 1"), "ok");
    EXPECT_EQ(Input::axis("CarHorn"), 1.0f);
    // Comments and blank lines print nothing at all, not even "ok", so a script that pairs answers
    // with commands must not count them.
    EXPECT_EQ(run("# a comment"), "");
    EXPECT_EQ(run("   "), "");
    EXPECT_TRUE(running);
    // Comes last because it ends the session: the answer is still printed, and execute() reports
    // the end through its return value.
    EXPECT_EQ(run("quit"), "ok");
    EXPECT_FALSE(running);
}

TEST_F(ConsoleTest, HelpNamesEveryCommandAndTellsHowOneIsWritten) {
    // Compared as a whole, so a new, renamed or moved command needs this text changed too.
    EXPECT_EQ(run("help"),
              "ok load frames scene scenes call get state store axis press drag release type pos ray screen rect spawn templates place "
              "velocity probe count ads drive enter exit online crowd stats log quit help");
    EXPECT_EQ(run("help drive"), "ok drive <throttle -1..1> <steer -1..1> <handbrake 0|1>");
    EXPECT_EQ(run("help   frames"), "ok frames <n> [dt]");
    EXPECT_EQ(run("help honk"), "error unknown command honk");

    // A row added to the table is a command like the others, and help lists it last.
    console->add({"honk", "honk <times>", [](std::string_view arguments, std::ostream& before) {
                      before << "| beep\n";
                      return "ok " + std::string(arguments);
                  }});
    EXPECT_EQ(run("honk  2 3"), "| beep\nok 2 3");
    EXPECT_EQ(run("help honk"), "ok honk <times>");
    const std::string names = run("help");
    EXPECT_EQ(names.substr(names.rfind(' ')), " honk");
}

/// The command names in the README's console table (the first word of each backticked usage
/// in a row's first cell).
std::set<std::string> readmeCommands() {
    // The path starts from the source folder given at build time, so the test does not depend on
    // where it is run. If the file cannot be opened, the loop never runs and the set stays empty.
    std::ifstream in(std::string(RH_SOURCE_DIR) + "/README.md");
    std::set<std::string> names;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // Every second-level heading sets the flag anew, so the next section ends the table and
        // tables elsewhere in the README are not read.
        if (line.starts_with("## ")) inTable = line == "## The automation console";
        if (!inTable || !line.starts_with("| `")) continue;
        // Starts at 1 to pass the pipe that opens the row, then stops at the first pipe with no
        // backslash before it. A usage such as "<handbrake 0\|1>" would otherwise be cut in the
        // middle. If no pipe is left, the cell is the rest of the line.
        std::size_t end = 1;
        while ((end = line.find('|', end)) != std::string::npos && line[end - 1] == '\\') ++end;  // "\|" is text
        const std::string cell = line.substr(1, end - 1);
        for (std::size_t open = cell.find('`'); open != std::string::npos;) {
            const std::size_t close = cell.find('`', open + 1);
            if (close == std::string::npos) break;
            const std::string usage = cell.substr(open + 1, close - open - 1);
            // A usage of one word has no space, and substr then takes all of it. The set drops
            // repeats, so a command may be listed with several usages.
            names.insert(usage.substr(0, usage.find(' ')));
            // Looks on after the closing backtick. Starting at it would take the end of one usage
            // for the start of the next.
            open = cell.find('`', close + 1);
        }
    }
    return names;
}

TEST_F(ConsoleTest, TheReadmeTableListsExactlyTheConsolesCommands) {
    std::set<std::string> known;
    for (const ConsoleCommand& command : console->commands()) known.insert(command.name);
    const std::set<std::string> documented = readmeCommands();
    // Stops here with a clear message when the README or its heading was not found, rather than
    // reporting every command as undocumented.
    ASSERT_FALSE(documented.empty()) << "no console table found in README.md";
    // Fails in both directions: for a command the table leaves out and for a row whose command is
    // gone. The order of the rows does not matter.
    EXPECT_EQ(documented, known);
}

}  // namespace
}  // namespace rh::test
