#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Sound.h"
#include "platform/SoundBank.h"
#include "platform/Template.h"
#include "tests/support/GameFixture.h"

namespace rh::test {

/// A sound that counts its starts; a looping one plays until it is stopped.
inline SoundRef testSound(ObjectRef on, const std::string& name, bool loop = false) {
    auto& s = on.createChild(name).add<Sound>();
    s.clip = SoundBank::clip(SoundBank::kGunshot);
    s.loop = loop;
    return SoundRef(s);
}

/// A template of a small body that counts how many were made: the tests' bullets and effects.
inline TemplateRef countedTemplate(const std::string& name, const std::string& tag = "") {
    return makeTemplate(name, [tag](ObjectRef root) {
        root.setTag(tag);
        auto& body = root.add<Rigidbody>();
        body.useGravity = false;
        root.add<SphereCollider>().radius = 0.05f;
    });
}

/// Live objects with that tag.
inline int countTagged(const std::string& tag) {
    int n = 0;
    for (ObjectRef o : findObjectsWithTag(tag)) n += !o.destroying();
    return n;
}

/// Something that touches: an object with a tag and a name, for contact callbacks.
inline Contact touchBy(const std::string& name, const std::string& tag) {
    ObjectRef o = createObject(name);
    o.setTag(tag);
    return Contact{o, o, {}, {}, 0};
}

/// One frame is 1/60 s; the number of frames in s seconds, plus one for the clock's rounding.
inline int framesFor(double s) { return static_cast<int>(s * 60.0 + 0.5) + 1; }

}  // namespace rh::test
