#pragma once
#include <string>

#include "platform/Physics.h"

// A finish trigger and a loose crate that visits it: what the race components hear when
// something drives through their finish.
namespace rh::test {

struct Visitor {
    ObjectRef object;

    /// A gravity-free crate of its own, well away from the finish.
    static Visitor make(const std::string& name) {
        Visitor v{createObject(name)};
        v.object.setPosition({0, 1, -30});
        v.object.add<BoxCollider>().size = {1, 1, 1};
        v.object.add<Rigidbody>().useGravity = false;
        return v;
    }
    void enterFinish() const { object.setPosition({0, 1, 0}); }
    void leave() const { object.setPosition({0, 1, -30}); }
};

/// A finish trigger at the origin holding the component T.
template <class T>
T& finishTrigger(const std::string& name = "Finish") {
    ObjectRef finish = createObject(name);
    finish.setPosition({0, 1, 0});
    auto& box = finish.add<BoxCollider>();
    box.size = {6, 2, 2};
    box.isTrigger = true;
    return finish.add<T>();
}

}  // namespace rh::test
