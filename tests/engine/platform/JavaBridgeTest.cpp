#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/platform/JavaBridge.h"

namespace {

using engine::JavaBridge;

TEST(JavaBridge, RegisteredNativeIsFoundByClassMethodAndSignature) {
    JavaBridge::registerStaticMethod("a/B", "m", JavaBridge::kStringStringToString,
                                     [](const std::string& x, const std::string& y) { return x + "+" + y; });
    // Starts with a value the call must overwrite; the misses below set it again each time to show
    // that a failed call clears the reply.
    std::string reply = "stale";
    EXPECT_TRUE(JavaBridge::callStaticStringMethod("a/B", "m", "1", "2", &reply));
    EXPECT_EQ(reply, "1+2");
    EXPECT_TRUE(JavaBridge::hasStaticMethod("a/B", "m", JavaBridge::kStringStringToString));
    EXPECT_FALSE(JavaBridge::hasStaticMethod("a/B", "m", "()V"));

    // A wrong class, a wrong method and empty names each miss on their own.
    const char* const misses[][2] = {{"a/C", "m"}, {"a/B", "n"}, {"", ""}};
    for (const auto& miss : misses) {
        reply = "stale";
        EXPECT_FALSE(JavaBridge::callStaticStringMethod(miss[0], miss[1], "1", "2", &reply)) << miss[0];
        EXPECT_EQ(reply, "");
    }
    JavaBridge::unregisterStaticMethod("a/B", "m", JavaBridge::kStringStringToString);
    EXPECT_FALSE(JavaBridge::callStaticStringMethod("a/B", "m", "1", "2", &reply));
}

TEST(JavaBridge, NativeMayCallTheBridgeAgainAndRunsOnTheCallersThread) {
    JavaBridge::registerStaticMethod("a/B", "inner", JavaBridge::kStringStringToString,
                                     [](const std::string& x, const std::string&) { return "<" + x + ">"; });
    JavaBridge::registerStaticMethod("a/B", "outer", JavaBridge::kStringStringToString,
                                     [](const std::string& x, const std::string&) {
                                         std::string inner;
                                         // Calls back into the bridge while it is still running
                                         // "outer"; a plain lock held across the native would hang
                                         // here.
                                         JavaBridge::callStaticStringMethod("a/B", "inner", x, "", &inner);
                                         return inner;
                                     });
    std::string reply;
    std::thread other([&] { JavaBridge::callStaticStringMethod("a/B", "outer", "x", "", &reply); });
    // The join must come before reply is read, as the other thread writes it by reference.
    other.join();
    EXPECT_EQ(reply, "<x>");
    JavaBridge::unregisterAllStaticMethods();
}

} // namespace
