// The test program's start: like the game, it declares everything before anything runs, so
// every process-wide value is declared with the value a fresh launch gives it, and every
// engine a test tears down puts them all back.
#include <gtest/gtest.h>

#include "content/GameContent.h"

int main(int argc, char** argv) {
    rh::declareGameTypes(rh::TypeRegistry::instance());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
