// The main of every test program: GoogleTest's, and after each case the engine's autorelease pool is
// drained, so what a case left in it (an object released once too often, a node nothing holds) shows
// in that case, whether the program runs one case per process or all of them in one.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace {

class DrainAfterEachCase : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { engine::AutoreleasePool::getInstance()->clear(); }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new DrainAfterEachCase);
    return RUN_ALL_TESTS();
}
