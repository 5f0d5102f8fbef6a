// A session played in a real window (under a virtual X server, driven by xdotool) replays headless
// to the save the window left and to the picture it showed last; F12 stops and starts recording
// there, with the mark on screen meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunGame.h"
#include "engine/media/Image.h"
#include "host/overlay/RecordingMark.h"
#include "host/record/RecordingFile.h"
#include "support/TempDir.h"

namespace rec = host::recording;
using recording_test::GameRun;
using recording_test::runGame;
using recording_test::shellWord;
using recording_test::slurp;

namespace {

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

engine::Image decode(const std::string& path) {
    const std::string bytes = slurp(path);
    engine::Image image;
    engine::decodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image);
    return image;
}

// Pixels that differ, for the message of a failed comparison.
std::size_t differingPixels(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height) return std::size_t(-1);
    std::size_t differing = 0;
    for (std::size_t i = 0; i + 3 < a.pixels.size(); i += 4)
        differing += !std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i]);
    return differing;
}

// Frames between the pictures both sides keep through the session.
constexpr int kEvery = 15;

// The names of the files in dir, sorted.
std::vector<std::string> fileNames(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The middle of the mark's red dot in a picture of the design area shown whole.
void markDot(int width, int height, int* x, int* y) {
    const engine::Size design(1242.f, 2208.f);
    host::SolidMesh mesh;
    host::buildRecordingMark(mesh, design);
    float minX = design.width, minY = design.height, maxX = 0.f, maxY = 0.f;
    for (const engine::Vertex& v : mesh.vertices) {
        if (v.color.r < 200 || v.color.g > 100) continue;
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    const float scale = std::min(width / design.width, height / design.height);
    const float left = 0.5f * (width - design.width * scale),
                bottom = 0.5f * (height - design.height * scale);
    *x = int(left + 0.5f * (minX + maxX) * scale);
    *y = height - 1 - int(bottom + 0.5f * (minY + maxY) * scale);
}

bool isMarkRed(const engine::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
    return p[0] > 180 && p[1] < 90 && p[2] < 90;
}

TEST(WindowRecording, ReplaysHeadlessToTheWindowsSaveAndLastPicture) {
#ifdef SWINGSHOT_EMULATOR
    GTEST_SKIP() << "a window through the emulator is untried";
#endif
    if (!onPath("xvfb-run") || !onPath("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/bootstrap)";
    testing_support::TempDir dir;
    const std::string save = dir.file("save");
    // A player who has played a little: the recording starts from a save.
    ASSERT_EQ(
        runGame(dir.path(), "--headless --autoplay --frames 200 --seed 5 --ad-seconds 0 --quiet --save-dir " +
                                shellWord(save))
            .status,
        0);

    // Fire for four seconds of frames, stop the --record file with F12, start another, tap once more,
    // then end the game as a terminal's Ctrl-C or a closed session would. The window keeps a picture
    // every kEvery frames besides its last, so a difference anywhere in the session shows, not only one
    // the last frame happens to draw. Every wait is on what the game writes: the recording's lines
    // (flushed every frame, a state line at least every half second, its frame first) and its line on
    // stderr.
    const std::string script = dir.file("drive.sh");
    // A real window, whatever video driver the suite asks for; under the leak checker, what the
    // system's D-Bus library keeps for the window's life is not the game's.
    std::ofstream(dir.file("leaks.supp")) << "leak:libdbus-1.so\n";
    std::ofstream(script)
        << "#!/bin/sh\n"
        << "unset SDL_VIDEODRIVER\n"
        << "export LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=" << dir.file("leaks.supp")
        << "\"\n"
        << "rec=" << shellWord(dir.file("window.rec")) << "\n"
        << "err=" << shellWord(dir.file("window.err")) << "\n"
        << recording_test::gameCommand() << " --size 414x736 --ad-seconds 0.5 --save-dir " << shellWord(save)
        << " --record \"$rec\" --screenshot " << shellWord(dir.file("window.png")) << " --screenshot-every "
        << kEvery << " --out " << shellWord(dir.file("window-frames")) << " 2>\"$err\" &\n"
        << "game=$!\n"
        // Polls (at most two minutes each) for what the game has written.
        << "gone() { echo \"waited in vain for $1\"; kill $game; exit 1; }\n"
        << "waitline() { n=0; until grep -q -- \"$2\" \"$1\" 2>/dev/null; do\n"
        << "  n=$((n + 1)); [ $n -lt 12000 ] || gone \"$2\"; sleep 0.01; done; }\n"
        << "frame() { awk 'END { print $1 + 0 }' \"$1\" 2>/dev/null || echo 0; }\n"
        << "waitframes() { target=$(($(frame \"$1\") + $2)); n=0\n"
        << "  until [ \"$(frame \"$1\")\" -ge $target ]; do\n"
        << "    n=$((n + 1)); [ $n -lt 12000 ] || gone \"frame $target\"; sleep 0.01; done; }\n"
        << "w=$(timeout 120 xdotool search --sync --name '^Swingshot$' | head -1)\n"
        << "[ -n \"$w\" ] || { kill $game; echo nowindow; exit 1; }\n"
        << "waitline \"$rec\" ' screens=GameMainLayer '\n"
        << "xdotool mousemove --window $w 207 478 mousedown 1\n"
        << "waitframes \"$rec\" 240\n"
        << "xdotool mouseup 1\n"
        << "waitframes \"$rec\" 60\n"
        << "xdotool key --window $w F12\n"
        << "waitline \"$rec\" ' end$'\n"
        << "xdotool key --window $w F12\n"
        << "waitline \"$err\" 'recording this session to '\n"
        << "second=$(sed -n 's/.*recording this session to \\(.*\\) (F12 stops)$/\\1/p' \"$err\")\n"
        << "xdotool mousemove --window $w 207 600 click 1\n"
        << "waitframes \"$second\" 240\n"
        << "kill -TERM $game\n"
        << "wait $game\n"
        << "echo $?\n";
    const std::string command = "xvfb-run -a -s '-screen 0 1280x1024x24' sh " + shellWord(script) + " >" +
                                shellWord(dir.file("drive.out")) + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0)
        << slurp(dir.file("drive.out")) << slurp(dir.file("window.err"));
    ASSERT_EQ(slurp(dir.file("drive.out")), "0\n") << slurp(dir.file("window.err"));
    const std::string windowErr = slurp(dir.file("window.err"));
    const GameRun left = runGame(dir.path(), "--print-save --save-dir " + shellWord(save));
    ASSERT_EQ(left.status, 0);

    // The --record file ends where F12 stopped it, and replays without leaving its path.
    rec::Recording first;
    std::string error;
    ASSERT_TRUE(rec::readFile(dir.file("window.rec"), &first, &error)) << error;
    EXPECT_TRUE(first.window);
    EXPECT_FALSE(first.save.empty()) << "the save the window started from";
    bool fired = false;
    for (const rec::Event& e : first.events)
        fired = fired || (e.kind == rec::EventKind::Touch && e.screen == "GameMainLayer");
    EXPECT_TRUE(fired) << slurp(dir.file("window.rec"));
    const GameRun firstReplay = runGame(dir.path(), "--replay " + shellWord(dir.file("window.rec")));
    EXPECT_EQ(firstReplay.status, 0) << firstReplay.err;

    // F12's file holds the whole session from the start, to the window's last frame.
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(save + "/recordings"))
        made.push_back(entry.path().string());
    ASSERT_EQ(made.size(), 1u) << windowErr;
    EXPECT_NE(windowErr.find("recording saved in " + made[0]), std::string::npos) << windowErr;
    const std::string second = slurp(made[0]);
    EXPECT_NE(second.find(" mark off\n"), std::string::npos) << second;
    EXPECT_NE(second.find(" mark on\n"), std::string::npos) << second;

    const GameRun replayed = runGame(
        dir.path(), "--replay " + shellWord(made[0]) + " --renderer gl --print-save" + " --screenshot " +
                        shellWord(dir.file("replayed.png")) + " --screenshot-every " +
                        std::to_string(kEvery) + " --out " + shellWord(dir.file("replayed-frames")));
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, left.out) << "the save the window left";

    const engine::Image shown = decode(dir.file("window.png"));
    const engine::Image drawn = decode(dir.file("replayed.png"));
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(drawn.empty());
    int x = 0, y = 0;
    markDot(shown.width, shown.height, &x, &y);
    EXPECT_TRUE(isMarkRed(shown, x, y)) << "the window shows that it records";
    // The same pixels need the same rasteriser on both sides: GL in the window and off screen.
    if (windowErr.find("SDL's renderer") != std::string::npos ||
        replayed.err.find("software rasteriser") != std::string::npos)
        GTEST_SKIP() << "no GL on one side: " << windowErr << replayed.err;
    EXPECT_TRUE(slurp(dir.file("window.png")) == slurp(dir.file("replayed.png")))
        << "the window's last picture, byte for byte: " << differingPixels(shown, drawn) << " pixels differ";
    const std::vector<std::string> windowFrames = fileNames(dir.file("window-frames")),
                                   replayedFrames = fileNames(dir.file("replayed-frames"));
    EXPECT_EQ(windowFrames, replayedFrames) << "the same frames kept on both sides";
    ASSERT_FALSE(replayedFrames.empty());
    std::string differing;
    for (const std::string& name : replayedFrames) {
        const std::string a = dir.file("window-frames/" + name), b = dir.file("replayed-frames/" + name);
        if (slurp(a) != slurp(b))
            differing +=
                " " + name + " (" + std::to_string(differingPixels(decode(a), decode(b))) + " pixels)";
    }
    EXPECT_EQ(differing, "") << "the window's pictures through the session, byte for byte";
}

} // namespace
