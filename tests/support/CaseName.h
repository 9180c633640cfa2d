#pragma once
#include <gtest/gtest.h>

#include <string>

namespace rh::test {

/// Names each case of a parameterised test after its `name` field (letters, digits and
/// underscores), so ctest lists "Suite/Fixture.Test/TwoSecondsThenOne" instead of a number:
/// INSTANTIATE_TEST_SUITE_P(Suite, Fixture, ::testing::Values(...), CaseName()).
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace rh::test
