#pragma once
#include <deque>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "platform/ConsoleCommand.h"
#include "platform/Object.h"

namespace rh {

/// The automation console: one command a line, one answer line starting with "ok" or
/// "error <reason>". QA scripts and end-to-end tests depend on every answer staying as it is.
class Console {
public:
    explicit Console(Engine& engine);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();

    /// Runs commands from in until it ends, a quit command, or the game asks to quit.
    void run(std::istream& in, std::ostream& out);
    /// Runs one command line; false when the console should stop. Blank lines and lines
    /// starting with '#' are skipped without an answer.
    bool execute(std::string_view line, std::ostream& out);

    /// Adds a row to the command table; its name must be new.
    void add(ConsoleCommand command);
    /// The command table in the order the rows were added.
    [[nodiscard]] const std::vector<ConsoleCommand>& commands() const { return commands_; }

private:
    std::string answer(std::string_view line, std::ostream& out);
    void stepFrames(int n, float dt);

    // The console's own commands; each takes the words after the command's name.
    std::string load(std::string_view arguments);
    std::string frames(std::string_view arguments);
    std::string scene(std::string_view arguments);
    std::string scenes(std::string_view arguments);
    std::string call(std::string_view arguments);
    std::string get(std::string_view arguments);
    std::string state(std::string_view arguments);
    std::string store(std::string_view arguments);
    std::string axis(std::string_view arguments);
    std::string press(std::string_view arguments);
    std::string drag(std::string_view arguments);
    std::string typeInto(std::string_view arguments);
    std::string release(std::string_view arguments);
    std::string pos(std::string_view arguments);
    std::string ray(std::string_view arguments);
    std::string screen(std::string_view arguments);
    std::string rect(std::string_view name);
    std::string stats(std::string_view arguments);
    std::string log(std::string_view arguments, std::ostream& before);
    std::string quit(std::string_view arguments);
    std::string help(std::string_view arguments);
    /// Drag and release: a finger on a UI rectangle.
    std::string touch(std::string_view name, bool down, Vec2 at);

    /// A UI rectangle a drag is holding down, and where it is now.
    struct Held {
        ObjectRef object;
        Vec2 at;
    };

    Engine& engine_;
    std::vector<ConsoleCommand> commands_;
    bool stopping_ = false;
    int sink_;
    std::vector<Held> held_;
    std::mutex capturedMutex_;  // log lines may come from the store's writer thread
    std::deque<std::string> captured_;
    std::size_t dropped_ = 0;
};

}  // namespace rh
