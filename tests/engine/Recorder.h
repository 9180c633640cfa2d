#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

namespace rh::test {

/// Writes every callback it gets, as "name:event", to a shared journal.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    void onCreated() override { note("created"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onPhysicsStep() override { note("physics"); }
    void onShown() override { note("shown"); }
    void onHidden() override { note("hidden"); }
    void onDestroyed() override { note("destroyed"); }

    int setting = 0;  // filled by a scene or template build

private:
    void note(const char* event) { journal_.push_back(name_ + ":" + event); }
    std::vector<std::string>& journal_;
    std::string name_;
};

}  // namespace rh::test
