#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Physics.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {

/// Writes every contact callback it gets, as "who:event:other collider's name", to a journal.
class ContactLog : public Component {
public:
    ContactLog(std::vector<std::string>& journal, std::string who) : journal_(journal), who_(std::move(who)) {}
    void onTriggerEnter(const Contact& c) override { note("enter", c); }
    void onTriggerStay(const Contact& c) override { note("stay", c); }
    void onTriggerExit(const Contact& c) override { note("exit", c); }
    void onCollisionEnter(const Contact& c) override { note("hit", c); }
    Contact last;  ///< the contact of the latest callback

private:
    void note(const char* event, const Contact& c) {
        journal_.push_back(who_ + ":" + event + ":" + c.collider.name());
        last = c;
    }
    std::vector<std::string>& journal_;
    std::string who_;
};

/// A flat static ground: a 40 × 1 × 40 box whose top is at y = 0.
inline ObjectRef makeGround(std::string name = "Ground", std::string tag = "Road") {
    ObjectRef g = createObject(name);
    g.setTag(tag);
    g.setPosition({0, -0.5f, 0});
    g.add<BoxCollider>().size = {40, 1, 40};
    return g;
}

/// A dynamic body with one box collider on its own object.
inline ObjectRef makeCrate(std::string name, Vec3 at, Vec3 size = Vec3::one(), float mass = 1.0f) {
    ObjectRef o = createObject(name);
    o.setPosition(at);
    auto& body = o.add<Rigidbody>();
    body.mass = mass;
    o.add<BoxCollider>().size = size;
    return o;
}

/// A static trigger box.
inline ObjectRef makeTrigger(std::string name, Vec3 at, Vec3 size) {
    ObjectRef o = createObject(name);
    o.setPosition(at);
    auto& box = o.add<BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o;
}

/// Counts a journal's entries equal to entry.
inline long countOf(const std::vector<std::string>& journal, const std::string& entry) {
    long n = 0;
    for (const auto& e : journal) n += e == entry;
    return n;
}

}  // namespace rh::test
