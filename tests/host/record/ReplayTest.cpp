// A recorded headless session replays to the same save, picture and analytics; a replay that leaves
// the recorded path, or a file from another build, says so in one line with the frame; a bad file
// is refused naming its line and touches nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <json/json.h>
#include <sstream>
#include <string>
#include <vector>

#include "RunGame.h"
#include "host/record/RecordingFile.h"
#include "support/TempDir.h"

namespace rec = host::recording;
using recording_test::GameRun;
using recording_test::joined;
using recording_test::lineCount;
using recording_test::runGame;
using recording_test::shellWord;
using recording_test::slurp;
using recording_test::writeFile;

namespace {

// The replay is given only the recording: no seed, size, advertisement length or save directory of
// its own. Whatever it needs to reach the same result must therefore come out of the session file,
// and the comparisons below would show anything the recording fails to carry.
TEST(Replay, HeadlessSessionReplaysToTheSameSavePictureAndAnalytics) {
    testing_support::TempDir dir;
    const std::string save = dir.file("save"), file = dir.file("session.rec");
    // The built-in player plays through touches only: the login reward and the stage collection
    // with an advertisement, stage 1 won, then the shop.
    const GameRun recorded = runGame(
        dir.path(), "--headless --autoplay --frames 1100 --seed 7 --ad-seconds 0.5 --quiet --size 207x368"
                    " --save-dir " +
                        shellWord(save) + " --record " + shellWord(file) + " --screenshot " +
                        shellWord(dir.file("recorded.png")) + " --analytics " +
                        shellWord(dir.file("recorded.jsonl")));
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // A separate run prints the save the session left; the replay's own --print-save output is
    // compared with this text. Each run overwrites the output files in dir, but a GameRun holds
    // its own copies, so recorded and saved stay usable later.
    const GameRun saved = runGame(dir.path(), "--print-save --save-dir " + shellWord(save));
    ASSERT_EQ(saved.status, 0) << saved.err;

    rec::Recording session;
    std::string error;
    ASSERT_TRUE(rec::readFile(file, &session, &error)) << error;
    EXPECT_EQ(session.endFrame, 1100u);
    bool shop = false, answered = false;
    std::string asked;
    // Events are walked in file order, so asked holds the text of the latest request when a
    // rewardAdsOver comes by. Only an event with that same text counts as its answer; one for an
    // earlier, different request does not.
    for (const rec::Event& e : session.events) {
        if (e.kind == rec::EventKind::Touch && e.screen == "LevelUpLayer") shop = true;
        if (e.kind == rec::EventKind::Ask && e.name == "showRewardAds") asked = e.text;
        if (e.kind == rec::EventKind::HostEvent && e.name == "rewardAdsOver" && e.text == asked)
            answered = true;
    }
    EXPECT_TRUE(shop) << "the session reaches the shop";
    EXPECT_TRUE(answered) << "an advertisement asked for is answered in the recording";
    Json::Value left;
    ASSERT_TRUE(Json::Reader().parse(saved.out, left, false)) << saved.out;
    // A missing curStage would read as null, whose asInt() is 0, so it fails here instead of
    // passing unnoticed.
    EXPECT_GE(left["base_info"]["curStage"].asInt(), 2) << "a stage was won";

    const GameRun replayed =
        runGame(dir.path(), "--replay " + shellWord(file) + " --print-save --screenshot " +
                                shellWord(dir.file("replayed.png")) + " --analytics " +
                                shellWord(dir.file("replayed.jsonl")) + " --frame-log " +
                                shellWord(dir.file("frames.log")));
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "") << "nothing to say about a faithful replay";
    EXPECT_EQ(replayed.out, saved.out) << "the save the replay left";
    const std::string picture = slurp(dir.file("recorded.png"));
    // slurp gives an empty string for a file that was never made, so two missing pictures would
    // compare equal; this rules that out first.
    ASSERT_FALSE(picture.empty());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files into the test
    // log.
    EXPECT_TRUE(picture == slurp(dir.file("replayed.png"))) << "the last frame, byte for byte";
    const std::string analytics = slurp(dir.file("recorded.jsonl"));
    // Demands at least four lines, so the equality that follows is not satisfied by two nearly
    // empty logs.
    EXPECT_GT(lineCount(analytics), 3);
    EXPECT_EQ(slurp(dir.file("replayed.jsonl")), analytics) << "the same events at the same times";
    // It stops after the recording's last frame: one frame-log line a frame, the last numbered so.
    const std::vector<std::string> logged = testing_support::textLines(slurp(dir.file("frames.log")));
    // Must stop the test on failure, because back() on an empty list is undefined.
    ASSERT_EQ(logged.size(), 1100u);
    // rfind with position 0 matches only at the start of the line. The space in the pattern ends
    // the number, so a line for frame 11000 would not pass as 1100.
    EXPECT_EQ(logged.back().rfind("1100 ", 0), 0u) << logged.back();
}

TEST(Replay, LeavingTheRecordedPathOrAnotherBuildIsSaidInOneLineWithTheFrame) {
    testing_support::TempDir dir;
    const std::string file = dir.file("short.rec");
    const GameRun recorded =
        runGame(dir.path(), "--headless --autoplay --frames 120 --seed 7 --ad-seconds 0.5 --quiet"
                            " --save-dir " +
                                shellWord(dir.file("save")) + " --record " + shellWord(file));
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::vector<std::string> original = testing_support::textLines(slurp(file));

    // The first tap (the login reward's advertisement button) and the request it makes.
    std::size_t began = 0, ask = 0;
    // Index 0 doubles as "not found yet", which works because the first line of a recording is its
    // header and never an event.
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (!began && original[i].find(" began ") != std::string::npos) began = i;
        if (!ask && original[i].find(" ask \"showRewardAds\"") != std::string::npos) ask = i;
    }
    // The order matters as well as the presence: the last case below moves this tap and expects
    // the later request to go missing.
    ASSERT_TRUE(began && ask && began < ask) << joined(original);
    // A line starts with its frame, so "57 touch ..." gives "57".
    auto frameOf = [&](std::size_t i) { return original[i].substr(0, original[i].find(' ')); };
    // The line of a touch that began ends with the screen it landed on.
    const std::string screen = original[began].substr(original[began].rfind(' ') + 1);

    // Each case is a full copy of the recording with one edit, and says is the text expected right
    // after "the replay diverged ".
    struct Case {
        const char* what;
        std::vector<std::string> text;
        std::string says;
    };
    std::vector<Case> cases;
    {
        Case c{"the tap recorded on another screen", original, ""};
        // Only the last word changes. Frame, finger and position stay as recorded, so the tap
        // still lands on the real screen and the mismatch is reported at the tap's own frame.
        c.text[began] = original[began].substr(0, original[began].rfind(' ')) + " SetingsLayer";
        c.says = "at frame " + frameOf(began) + ": the touch at ";
        cases.push_back(c);
    }
    {
        Case c{"a request the recording lacks", original, ""};
        // The game still makes its request, now with no line to match it. The expected frame is
        // taken from original, since erasing shifts the later lines of c.text.
        c.text.erase(c.text.begin() + std::ptrdiff_t(ask));
        c.says = "at frame " + frameOf(ask) + ": the game asked for showRewardAds \"1\"";
        cases.push_back(c);
    }
    {
        // The tap lands in the corner: the button is not pressed, and the request never comes.
        Case c{"a tap moved off its button", original, ""};
        // Rewrites the tap's first line and the next touch line, so that the finger does not
        // return to the button halfway. Frame, id and phase are kept and the position becomes 1 1;
        // only a began line carries a screen, so only that one gets it back.
        for (std::size_t i = began, moved = 0; moved < 2; ++i) {
            if (original[i].find(" touch ") == std::string::npos) continue;
            ++moved;
            std::istringstream words(original[i]);
            std::string frame, touch, id, phase;
            words >> frame >> touch >> id >> phase;
            c.text[i] =
                frame + " touch " + id + " " + phase + " 1 1" + (phase == "began" ? " " + screen : "");
        }
        c.says = "at frame " + frameOf(ask) + ": the game did not send showRewardAds \"1\" (line " +
                 std::to_string(ask + 1) + ")";
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.file("edited.rec"), joined(c.text));
        const GameRun replayed = runGame(dir.path(), "--replay " + shellWord(dir.file("edited.rec")));
        EXPECT_EQ(replayed.status, 1);
        EXPECT_EQ(lineCount(replayed.err), 1) << replayed.err;
        EXPECT_NE(replayed.err.find("the replay diverged " + c.says), std::string::npos) << replayed.err;
        // Only the first case has "touch" in its expected text; its message must also name both
        // screens, the one hit and the one recorded.
        if (c.says.find("touch") != std::string::npos) {
            EXPECT_NE(replayed.err.find("landed on " + screen + ", recorded on SetingsLayer"),
                      std::string::npos)
                << replayed.err;
        }
    }

    // Another build's file still plays; it only says where it may part from this one.
    std::vector<std::string> other = original;
    // Everything but the version line stays as recorded, so the replay itself must succeed with
    // status 0 and the single line on stderr can only be the notice.
    for (std::string& line : other)
        if (line.rfind("version ", 0) == 0) line = "version 0.9+0123456789ab";
    writeFile(dir.file("other.rec"), joined(other));
    const GameRun replayed = runGame(dir.path(), "--replay " + shellWord(dir.file("other.rec")));
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(lineCount(replayed.err), 1) << replayed.err;
    EXPECT_NE(replayed.err.find("recorded by version 0.9+0123456789ab, this is "), std::string::npos)
        << replayed.err;
    EXPECT_NE(replayed.err.find("from frame 1"), std::string::npos) << replayed.err;
}

TEST(Replay, BadRecordingsNameTheirLineAndTouchNothing) {
    testing_support::TempDir dir;
    const std::string written = "swingshot-recording 1\n"
                                "version by-hand\n"
                                "seed 1\n"
                                "clock 1767225600 0\n"
                                "picture offscreen 100x178\n"
                                "save is_new_user false\n"
                                "save base_info {\"curStage\": 7, \"gold\": 5.5, \"curHeroId\": 1001, "
                                "\"curWeaponId\": 3001}\n"
                                "3 end\n";
    writeFile(dir.file("hand.rec"), written);
    // A hand-written recording plays from its save.
    const GameRun played =
        runGame(dir.path(), "--replay " + shellWord(dir.file("hand.rec")) + " --print-save --quiet");
    ASSERT_EQ(played.status, 0) << played.err;
    Json::Value left;
    ASSERT_TRUE(Json::Reader().parse(played.out, left, false)) << played.out;
    EXPECT_EQ(left["base_info"]["curStage"].asInt(), 7);

    // Only named here, never created, so its existence after a run would mean the game made it.
    const std::string unused = dir.file("never-made");
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"cut short", written.substr(0, written.rfind("3 end")), ": line 8: "},
        {"damaged",
         written.substr(0, written.find("seed")) + "seed x\n" + written.substr(written.find("clock")),
         ": line 3: "},
        {"not text", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ": line 1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.file("bad.rec"), c.text);
        const GameRun refused = runGame(dir.path(), "--replay " + shellWord(dir.file("bad.rec")) +
                                                        " --save-dir " + shellWord(unused));
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
        EXPECT_NE(refused.err.find(dir.file("bad.rec") + c.says), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(unused)) << "nothing is made for a refused file";
    }
    const GameRun missing = runGame(dir.path(), "--replay " + shellWord(dir.file("absent.rec")));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(lineCount(missing.err), 1) << missing.err;
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;

    // A save directory that holds a player's progress is never replayed over.
    const std::string save = dir.file("player");
    // Two frames are enough to leave a save in the directory.
    ASSERT_EQ(runGame(dir.path(), "--headless --frames 2 --quiet --save-dir " + shellWord(save)).status, 0);
    const std::string before = runGame(dir.path(), "--print-save --save-dir " + shellWord(save)).out;
    // hand.rec played successfully above, so the refusal can only come from the directory, and the
    // save printed afterwards must equal the one printed before.
    const GameRun overwrite =
        runGame(dir.path(), "--replay " + shellWord(dir.file("hand.rec")) + " --save-dir " + shellWord(save));
    EXPECT_EQ(overwrite.status, 1);
    EXPECT_EQ(lineCount(overwrite.err), 1) << overwrite.err;
    EXPECT_NE(overwrite.err.find("already holds a save"), std::string::npos) << overwrite.err;
    EXPECT_EQ(runGame(dir.path(), "--print-save --save-dir " + shellWord(save)).out, before);
}

} // namespace

namespace {

// The expected reasons are the system's own error texts. /dev/full can be opened but refuses every
// write for lack of space, which tests a failure after opening; it is skipped on systems without
// that device.
TEST(Record, AFileThatCannotBeWrittenFailsTheRunInOneLine) {
    testing_support::TempDir dir;
    const struct {
        std::string file;
        const char* says;
    } cases[] = {
        // Neither starts the game: one cannot be opened, the other is full at its header.
        {dir.file("missing/folder/a.rec"), "No such file"},
        {"/dev/full", "No space left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.file == "/dev/full" && !std::filesystem::exists(c.file)) continue;
        const GameRun run =
            runGame(dir.path(), "--headless --frames 30 --quiet --save-dir " + shellWord(dir.file("save")) +
                                    " --record " + shellWord(c.file));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("cannot write the recording " + c.file + ": " + c.says), std::string::npos)
            << run.err;
    }
}

} // namespace
