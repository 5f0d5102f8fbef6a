// A replay that parts from its recording says so at the frame where the game's state first differs:
// a recorded tap moved off its button (the settings' sound toggle, a purchase in the shop) is named
// at that tap, never replayed to a different save with status 0. And a drag in the shop's list
// replays as it was dragged.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "RunGame.h"
#include "ScriptedTaps.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/autoplay/SceneProbe.h"
#include "host/record/RecordingFile.h"
#include "kit/WyButton.h"
#include "screens/SetingsLayer.h"
#include "support/TempDir.h"

namespace rec = host::recording;
using namespace recording_test;

namespace {

// Puts a save into a new saveDir by replaying a recording that holds only it.
void writeSave(const std::string& dir, const std::string& saveDir, const std::string& baseInfo,
               const std::string& heros = "{\"1001\": {\"heroLevel\": 1}}") {
    writeFile(dir + "/save.rec", "swingshot-recording 2\nversion by-hand\nseed 1\nclock 1767225600 0\n"
                                 "picture offscreen 207x368\nsave is_new_user false\nsave base_info " +
                                     baseInfo + "\nsave heros_info " + heros +
                                     "\nsave weapons_info {\"3001\": {\"weaponPowerLevel\": 1, "
                                     "\"weaponBulletLevel\": 1}}\n2 end\n");
    const GameRun made = runGame(dir, "--replay " + shellWord(dir + "/save.rec") + " --quiet --save-dir " +
                                          shellWord(saveDir));
    ASSERT_EQ(made.status, 0) << made.err;
}

// A recorded tap: its began and ended events (indices into the recording's lines).
struct Tap {
    std::size_t began = 0, ended = 0;
    std::uint64_t beganFrame = 0, endedFrame = 0;
};

// The taps begun on the screen after which the saved state is not what it was before them.
std::vector<Tap> tapsThatChangeTheSave(const rec::Recording& session, const std::string& screen) {
    std::vector<Tap> found;
    const rec::Event* before = nullptr; // the last state before the tap began
    for (std::size_t i = 0; i < session.events.size(); ++i) {
        const rec::Event& e = session.events[i];
        if (e.kind == rec::EventKind::State) before = &e;
        if (e.kind != rec::EventKind::Touch || e.phase != rec::TouchPhase::Began || e.screen != screen ||
            !before)
            continue;
        std::size_t end = i + 1;
        while (end < session.events.size() &&
               !(session.events[end].kind == rec::EventKind::Touch && session.events[end].id == e.id))
            ++end;
        if (end == session.events.size() || session.events[end].phase != rec::TouchPhase::Ended) continue;
        const rec::Event& ended = session.events[end];
        for (std::size_t s = end; s < session.events.size() && session.events[s].frame == ended.frame; ++s) {
            const rec::Event& after = session.events[s];
            if (after.kind == rec::EventKind::State &&
                after.state[rec::StateField::Save] != before->state[rec::StateField::Save])
                found.push_back(Tap{e.line - 1, ended.line - 1, e.frame, ended.frame});
        }
    }
    return found;
}

// The lines with the tap moved to the window's corner.
std::vector<std::string> movedToTheCorner(std::vector<std::string> text, const Tap& tap) {
    for (std::size_t i : {tap.began, tap.ended}) {
        std::vector<std::string> words;
        std::size_t at = 0;
        for (std::size_t space; (space = text[i].find(' ', at)) != std::string::npos; at = space + 1)
            words.push_back(text[i].substr(at, space - at));
        words.push_back(text[i].substr(at));
        words[4] = words[5] = "1"; // "FRAME touch ID PHASE X Y [SCREEN]"
        std::string line;
        for (const std::string& word : words)
            line += (line.empty() ? "" : " ") + word;
        text[i] = line;
    }
    return text;
}

TEST(Parting, AMovedTapIsNamedAtTheFrameWhereTheStateFirstDiffers) {
    testing_support::TempDir dir;
    // The settings' sound toggle, tapped by a script in this process: a player whose rewards are
    // taken (their times lie ahead), so the battle screen shows no popup.
    const std::string settingsSave = dir.file("settings-save"), settings = dir.file("settings.rec");
    writeSave(dir.path(), settingsSave,
              "{\"curStage\": 1, \"gold\": 0.0, \"diamond\": 0, \"curHeroId\": 1001, \"curWeaponId\": 3001,"
              " \"musicIsOn\": true, \"soundIsOn\": true, \"shakeIsOn\": true, \"gameTime\": 2147480000,"
              " \"lastLoginTime\": 2147480000, \"lastLoginRewardTime\": 2147480000}");
    host::Options options;
    const char* const args[] = {"swingshot",
                                "--headless",
                                "--size",
                                "207x368",
                                "--seed",
                                "7",
                                "--quiet",
                                "--ad-seconds",
                                "0",
                                "--frames",
                                "3000",
                                "--save-dir",
                                settingsSave.c_str(),
                                "--assets",
                                SWINGSHOT_ASSETS_DIR,
                                "--record",
                                settings.c_str()};
    ASSERT_EQ(host::parseCommandLine(int(std::size(args)), args, options).status, host::ParseStatus::Ok);
    auto scene = [] { return engine::Director::getInstance()->getRunningScene(); };
    ASSERT_EQ(
        playTaps(options, {[&] { return host::probe::pressable(scene(), &GameMainLayer::settingsBtnDown); },
                           [&] { return host::probe::pressable(scene(), &SetingsLayer::soundSetting); },
                           [&] { return host::probe::pressable(scene(), &UIPopup::onCloseSender); }}),
        0);

    // Purchases in the shop, made by the built-in player headless.
    const std::string shop = dir.file("shop.rec");
    const GameRun played = runGame(
        dir.path(), "--headless --autoplay --frames 4000 --seed 7 --ad-seconds 0.5 --quiet --size 207x368"
                    " --save-dir " +
                        shellWord(dir.file("shop-save")) + " --record " + shellWord(shop));
    ASSERT_EQ(played.status, 0) << played.err;

    struct Case {
        const char* what;
        std::string file;
        std::string screen;
        int which; // of the taps that change the save; -1 the last
    };
    const Case cases[] = {
        {"the sound toggle in the settings", settings, "SetingsLayer", 0},
        {"the second of two purchases", shop, "LevelUpLayer", 1},
        {"the session's last purchase", shop, "LevelUpLayer", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRun faithful = runGame(dir.path(), "--replay " + shellWord(c.file));
        EXPECT_EQ(faithful.status, 0) << faithful.err;
        EXPECT_EQ(faithful.err, "");

        rec::Recording session;
        std::string error;
        ASSERT_TRUE(rec::readFile(c.file, &session, &error)) << error;
        const std::vector<Tap> taps = tapsThatChangeTheSave(session, c.screen);
        ASSERT_GT(int(taps.size()), c.which);
        ASSERT_FALSE(taps.empty());
        const Tap tap = c.which < 0 ? taps.back() : taps[std::size_t(c.which)];
        writeFile(dir.file("moved.rec"),
                  joined(movedToTheCorner(testing_support::textLines(slurp(c.file)), tap)));

        const GameRun moved = runGame(dir.path(), "--replay " + shellWord(dir.file("moved.rec")));
        EXPECT_EQ(moved.status, 1);
        ASSERT_EQ(lineCount(moved.err), 1) << moved.err;
        const std::string says = "the replay diverged at frame ";
        const std::size_t at = moved.err.find(says);
        ASSERT_NE(at, std::string::npos) << moved.err;
        const std::uint64_t frame = std::stoull(moved.err.substr(at + says.size()));
        EXPECT_GE(frame, tap.beganFrame) << moved.err;
        EXPECT_LE(frame, tap.endedFrame) << moved.err;
        EXPECT_NE(moved.err.find(": the game's state differs from the recording's"), std::string::npos)
            << moved.err;
    }
}

// The built-in player, rich at the last stage, buys its way down the hero list, dragging it to bring
// the rows into view: the replay must drag it the same way to buy the same heroes.
TEST(Parting, ADragInTheShopsListReplaysAsDragged) {
    testing_support::TempDir dir;
    const std::string save = dir.file("save"), file = dir.file("drag.rec");
    writeSave(
        dir.path(), save,
        "{\"curStage\": 150, \"gold\": 1e12, \"diamond\": 1e9, \"curHeroId\": 1001, \"curWeaponId\": 3001,"
        " \"musicIsOn\": true, \"soundIsOn\": true, \"shakeIsOn\": true}");
    const GameRun played =
        runGame(dir.path(), "--headless --autoplay --stages 2 --seed 7 --ad-seconds 0 --quiet --size 207x368"
                            " --save-dir " +
                                shellWord(save) + " --record " + shellWord(file));
    ASSERT_EQ(played.status, 0) << played.err;
    rec::Recording session;
    std::string error;
    ASSERT_TRUE(rec::readFile(file, &session, &error)) << error;
    std::size_t moves = 0;
    for (const rec::Event& e : session.events)
        moves += e.kind == rec::EventKind::Touch && e.phase == rec::TouchPhase::Moved;
    ASSERT_GT(moves, 0u) << "the session drags a list";
    EXPECT_GE(tapsThatChangeTheSave(session, "LevelUpLayer").size(), 2u) << "and buys";

    const GameRun replayed = runGame(dir.path(), "--replay " + shellWord(file) + " --print-save");
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    EXPECT_EQ(replayed.out, runGame(dir.path(), "--print-save --save-dir " + shellWord(save)).out);
}

} // namespace
