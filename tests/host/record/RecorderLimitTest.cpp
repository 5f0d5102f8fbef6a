// A recording holds a day of play at the most: at its frame limit (made small here) the recorder
// ends the file being written, says so, and F12 records nothing more; what was written replays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "host/record/RecordingFile.h"
#include "host/record/SessionRecorder.h"
#include "support/TempDir.h"

namespace rec = host::recording;

namespace {

// Drives the recorder by hand through 100 frames with a limit of 45, in the order startFrame,
// beforeMainLoop, frameDone, then reads the file back from disk. No game runs, so the recorder's
// own events are what the file holds.
TEST(RecorderLimit, TheFileEndsAtTheFrameLimitAndF12RecordsNoMore) {
    testing_support::TempDir dir;
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    ASSERT_TRUE(store->open(dir.file("save")));
    host::SessionRecorder::Setup setup;
    setup.file = dir.file("limit.rec");
    setup.window = true;
    setup.recordingsDir = dir.file("recordings");
    setup.width = 100;
    setup.height = 178;
    // Small enough that the loop passes it with 55 frames to spare.
    setup.frameLimit = 45;
    host::SessionRecorder recorder(setup);
    std::string error;
    ASSERT_TRUE(recorder.open(&error)) << error;
    ASSERT_TRUE(recorder.prepareStore(store, &error)) << error;

    // Starts after the last assertion of the set-up, so an early return cannot leave stderr
    // captured.
    testing::internal::CaptureStderr();
    for (std::uint64_t frame = 1; frame <= 100; ++frame) {
        recorder.startFrame(frame);
        recorder.beforeMainLoop(frame);
        recorder.frameDone(frame);
        // Frame 60 lies 15 past the limit: the file has already ended, and the toggle must be
        // refused instead of starting another.
        if (frame == 60) recorder.toggle();
    }
    // Finishing at frame 100 must not move the end already written at 45.
    const bool finished = recorder.finish(100, &error);
    const std::string said = testing::internal::GetCapturedStderr();
    store->close();
    EXPECT_TRUE(finished) << error << "a session longer than a recording is no failure";
    EXPECT_NE(said.find("the recording " + setup.file + " ends at frame 45, the most a recording holds"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("longer than a recording holds"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(setup.recordingsDir)) << "F12 made a file past the limit";

    rec::Recording written;
    ASSERT_TRUE(rec::readFile(setup.file, &written, &error)) << error;
    EXPECT_EQ(written.endFrame, 45u);
    ASSERT_FALSE(written.events.empty());
    EXPECT_EQ(written.events.back().kind, rec::EventKind::State) << "the end's state is there to compare";
    EXPECT_EQ(written.events.back().frame, 45u);
}

} // namespace
