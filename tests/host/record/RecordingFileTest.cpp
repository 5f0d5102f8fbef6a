// The recording's text: what is written reads back the same, and a bad file is refused with one line
// that names the line at fault.
#include <gtest/gtest.h>

#include <cmath>
#include <json/json.h>
#include <string>
#include <vector>

#include "host/record/RecordingFile.h"

namespace rec = host::recording;

namespace {

const char* const kHeader = "swingshot-recording 1\n"
                            "version 1.0+abc\n"
                            "seed 7\n"
                            "clock 1767225600.125 86400\n"
                            "picture offscreen 414x736\n";

// Fields other than the frame and kind keep their defaults. The tests lean on that: a touch made
// here is a began touch until its phase is set.
rec::Event event(std::uint64_t frame, rec::EventKind kind) {
    rec::Event e;
    e.frame = frame;
    e.kind = kind;
    return e;
}

// Puts the pieces together in the order the parser demands: header with the save, events, then the
// end line, after which nothing may follow.
std::string write(const rec::Recording& r) {
    std::string text = rec::headerText(r);
    for (const rec::Event& e : r.events)
        text += rec::eventLine(e);
    return text + rec::endLine(r.endFrame);
}

// Fills a recording with values at the edges of what the format allows, writes it, parses the text
// and compares field by field.
TEST(RecordingFile, WhatIsWrittenReadsBackTheSame) {
    rec::Recording r;
    r.version = "1.0+4c52fbd1e8a0-dirty";
    // The largest 32-bit unsigned number, which a signed reading would spoil.
    r.seed = 4294967295u;
    r.clockStart = 1767225600.123;
    r.clockOffset = -86400.5;
    r.window = true;
    r.width = 414;
    r.height = 736;
    // As the game stores a document (styled), a damaged one, and the new-player flag.
    r.save.push_back({"is_new_user", "false"});
    // toStyledString() spreads the document over several lines while a save entry in the file
    // takes one, so the parser has to style it again to give back the same text.
    Json::Value base(Json::objectValue);
    base["curStage"] = 3;
    base["gold"] = 120.5;
    base["name"] = "a\"b";
    r.save.push_back({"base_info", base.toStyledString()});
    // The closing braces are missing, so this is not valid JSON and can't be rewritten as one
    // line; it must travel as a quoted string.
    r.save.push_back({"heros_info", "{\"1001\": {\"heroLevel\": 2"});

    rec::Event began = event(12, rec::EventKind::Touch);
    began.id = 8;
    began.x = 298.6667f;
    began.y = 133.54663f;
    began.screen = "LoginReward";
    rec::Event moved = began;
    moved.phase = rec::TouchPhase::Moved;
    // A screen belongs to began touches: a moved touch that names one is refused, as a case
    // further down shows. The copy otherwise keeps finger 8, frame 12 and y.
    moved.screen.clear();
    moved.x = -3.25f;
    rec::Event cancelled = moved;
    cancelled.frame = 13;
    cancelled.phase = rec::TouchPhase::Cancelled;
    rec::Event key = event(13, rec::EventKind::Key);
    key.key = rec::Key::Menu;
    rec::Event size = event(14, rec::EventKind::Size);
    // 8192 is the largest width accepted; 8193 is among the refused files below.
    size.width = 8192;
    size.height = 1;
    // Names and arguments come from the host: any bytes, quotes, newlines and controls included.
    rec::Event hostEvent = event(15, rec::EventKind::HostEvent);
    hostEvent.name = "rewardAdsOver";
    // The length of 12 counts each byte up to the last space. \xc3\xa9 is a valid UTF-8 pair while
    // \xff is valid nowhere in UTF-8, so the text must be carried as bytes; the space at the end
    // survives only because of the quotes.
    hostEvent.text = std::string("3\"\\\n\r\t\x01\x7f\xc3\xa9\xff ", 12);
    rec::Event ask = event(15, rec::EventKind::Ask);
    ask.name = "showRewardAds";
    // An empty argument must come back as empty and not as a missing word.
    ask.text = "";
    rec::Event reply = event(15, rec::EventKind::Reply);
    reply.name = "MKDir";
    reply.text = "true";
    rec::Event screen = event(16, rec::EventKind::AdScreen);
    screen.seconds = 0;
    rec::Event gone = event(17, rec::EventKind::AdScreen);
    gone.seconds = -1;
    rec::Event markOff = event(18, rec::EventKind::Mark);
    markOff.on = false;
    rec::Event state = event(18, rec::EventKind::State);
    state.state[rec::StateField::Stage] = "150";
    // The sum is 0.30000000000000004 as a double, so printing it with too few digits would read
    // back as a different number.
    state.state[rec::StateField::Gold] = rec::stateNumber(0.1 + 0.2);
    state.state[rec::StateField::Diamond] = rec::stateNumber(-1e300);
    state.state[rec::StateField::Save] = "00ff12ab";
    state.state[rec::StateField::Screens] = "GameMainLayer>LevelUpLayer+SetingsLayer";
    state.state[rec::StateField::Battle] = "-";
    // State values are held as text, so even this one can equal itself after the round trip;
    // compared as doubles, NaN never would.
    state.state[rec::StateField::Hp] = rec::stateNumber(std::nan(""));
    // The largest 64-bit unsigned number. A double can't hold it exactly, so it has to stay a
    // string of digits.
    state.state[rec::StateField::Random] = "18446744073709551615";
    // Frames must not go backwards, or the parser refuses the file; several events may share a
    // frame. An ask is allowed at frame 0, where a touch or a state is not.
    r.events = {event(0, rec::EventKind::Ask),
                began,
                moved,
                cancelled,
                key,
                event(13, rec::EventKind::Background),
                event(13, rec::EventKind::Foreground),
                size,
                hostEvent,
                ask,
                reply,
                screen,
                gone,
                event(18, rec::EventKind::Mark),
                markOff,
                state};
    r.events[0].name = "showInterstitialAds";
    // Equal to the last event's frame, the smallest end the parser takes.
    r.endFrame = 18;

    const std::string text = write(r);
    // A clean document is one line of JSON; a damaged one stays its text, quoted.
    EXPECT_NE(text.find("save base_info {\"curStage\":3,\"gold\":120.5,\"name\":\"a\\\"b\"}\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("save heros_info \"{\\\"1001\\\""), std::string::npos) << text;
    EXPECT_NE(text.find("12 touch 8 began 298.6667 133.54663 LoginReward\n"), std::string::npos) << text;

    rec::Recording back;
    std::string error;
    ASSERT_TRUE(rec::parse(text, &back, &error)) << error << "\n" << text;
    EXPECT_EQ(back.version, r.version);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.clockStart, r.clockStart);
    EXPECT_EQ(back.clockOffset, r.clockOffset);
    EXPECT_TRUE(back.window);
    EXPECT_EQ(back.width, 414);
    EXPECT_EQ(back.endFrame, 18u);
    ASSERT_EQ(back.save.size(), r.save.size());
    for (std::size_t i = 0; i < r.save.size(); ++i) {
        EXPECT_EQ(back.save[i].key, r.save[i].key);
        EXPECT_EQ(back.save[i].text, r.save[i].text) << "the stored text, byte for byte";
    }
    ASSERT_EQ(back.events.size(), r.events.size());
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        const rec::Event &a = r.events[i], &b = back.events[i];
        SCOPED_TRACE(rec::eventLine(a));
        EXPECT_EQ(b.frame, a.frame);
        EXPECT_EQ(b.kind, a.kind);
        // Lines count from 1, and the header with its three save entries fills the first nine.
        // Another save entry above, or another header line, moves the 10.
        EXPECT_EQ(b.line, 10 + i) << "each event knows its line";
        // Only the fields that a kind carries are compared. Background and foreground have nothing
        // beyond the frame and kind checked above, so they fall to the default.
        switch (a.kind) {
        case rec::EventKind::Touch:
            EXPECT_EQ(b.id, a.id);
            EXPECT_EQ(b.phase, a.phase);
            EXPECT_EQ(b.x, a.x) << "coordinates come back to the bit";
            EXPECT_EQ(b.y, a.y);
            EXPECT_EQ(b.screen, a.screen);
            break;
        case rec::EventKind::Key:
            EXPECT_EQ(b.key, a.key);
            break;
        case rec::EventKind::Size:
            EXPECT_EQ(b.width, a.width);
            EXPECT_EQ(b.height, a.height);
            break;
        case rec::EventKind::HostEvent:
        case rec::EventKind::Ask:
        case rec::EventKind::Reply:
            EXPECT_EQ(b.name, a.name);
            EXPECT_EQ(b.text, a.text);
            break;
        case rec::EventKind::AdScreen:
            EXPECT_EQ(b.seconds, a.seconds);
            break;
        case rec::EventKind::Mark:
            EXPECT_EQ(b.on, a.on);
            break;
        case rec::EventKind::State:
            // The text comes first because it shows which value is off when the comparison fails;
            // the equality after it gives just true or false.
            EXPECT_EQ(rec::stateText(b.state), rec::stateText(a.state));
            EXPECT_TRUE(b.state == a.state) << "numbers come back to the bit";
            break;
        default:
            break;
        }
    }
}

// Sixty frames a second for 86400 seconds make 5184000. The limit itself is still allowed, for an
// event as for the end; the refused files below try 5184001.
TEST(RecordingFile, ADayOfFramesReads) {
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::parse(std::string(kHeader) + "5184000 key back\n5184000 end\n", &r, &error)) << error;
    EXPECT_EQ(r.endFrame, rec::kMaxFrames);
}

TEST(RecordingFile, PeopleMayAnnotateAndEditIt) {
    // Mixes what an editor may leave behind: Windows line ends, a comment, a line of blanks,
    // indentation, doubled and trailing spaces. The last line has no line end, so each parse below
    // can finish it in its own way.
    const std::string body = std::string(kHeader) + "\r\n# the player taps Collect here\r\n"
                                                    "   \t\n"
                                                    "save base_info {\"curStage\": 9}\n"
                                                    "5 touch 0 began 1 2\n" // no screen: not checked
                                                    "  6 touch 0 ended 1e2 2.5\n"
                                                    "6 host \"rewardAdsOver\" \"3\"\n"
                                                    "6 state  gold=150.0 stage=2 screens=A+B ";
    rec::Recording r;
    std::string error;
    ASSERT_TRUE(rec::parse(body + "\n9 end\n", &r, &error)) << error;
    ASSERT_EQ(r.save.size(), 1u);
    Json::Value stage(Json::objectValue);
    stage["curStage"] = 9;
    EXPECT_EQ(r.save[0].text, stage.toStyledString())
        << "a hand-written document is stored as the game stores it";
    // Two touches, the host event and the state. The comment, the blank lines and the save entry
    // make no events.
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[1].x, 100.f);
    EXPECT_TRUE(r.events[0].screen.empty());
    // Any of a state's values, in any order, as numbers are written; it says what it leaves out.
    EXPECT_EQ(rec::stateText(r.events[3].state), "stage=2 gold=150 screens=A+B");
    // Starts from the recorded state and changes gold, then adds an ammo value that the recording
    // does not have. Only what was recorded is compared, so ammo never shows up in the difference.
    rec::State now = r.events[3].state;
    now[rec::StateField::Gold] = "120";
    now[rec::StateField::Ammo] = "7";
    EXPECT_EQ(rec::stateDifference(r.events[3].state, now), "gold 120, recorded 150");
    now[rec::StateField::Screens] = "A";
    EXPECT_EQ(rec::stateDifference(r.events[3].state, now),
              "gold 120, recorded 150; screens A, recorded A+B");
    EXPECT_EQ(r.clockOffset, 86400.0);
    // Comments take whole lines only.
    EXPECT_FALSE(rec::parse(body + " # the answer\n9 end\n", &r, &error));
    // Five header lines, a blank one, the comment, the line of blanks, the save, two touches and
    // the host event make twelve, so the state line is the 13th. The parser counts skipped lines
    // too, so the number matches what an editor shows.
    EXPECT_EQ(error.rfind("line 13: ", 0), 0u) << error;
}

// Runs a table of broken texts through the parser and checks for each the line named, a piece of
// the message and that the caller's recording stays as it was.
TEST(RecordingFile, BadFilesAreRefusedNamingTheLine) {
    const std::string header = kHeader;
    // The line is where the message must point, and says is a fragment it must contain, so the
    // rest of the wording may change. Texts that build on the header have their first own line at
    // 6. A file that stops without an end line is blamed on the line after its last. The NUL case
    // gives its length, 18, because a plain C string would stop at the NUL.
    const struct {
        std::string text;
        int line;
        const char* says;
    } cases[] = {
        {"", 1, "empty"},
        {"# only a comment\n", 2, "empty"},
        {"swingshot-recording\n", 1, "format number"},
        {"hello world\n1 end\n", 1, "not a recording"},
        {"swingshot-recording 3\n", 1, "format 3"},
        // Cut short: the line after the last one is named.
        {header + "5 touch 0 began 1 2 GameMainLayer\n", 7, "cut short"},
        {header + "5 touch 0 began 1 2 Game", 7, "cut short"},
        {"swingshot-recording 1\nseed 7\n3 end\n", 3, "no 'version'"},
        {header + "seed 8\n1 end\n", 6, "second 'seed'"},
        {header + "1 key back\nsave base_info {}\n2 end\n", 7, "before the first event"},
        {header + "9 key back\n3 key back\n9 end\n", 7, "frame order"},
        {header + "4 key back\n3 end\n", 7, "frame order"},
        {header + "1 end\n2 key back\n", 7, "nothing may follow"},
        {header + "0 touch 0 began 1 2\n1 end\n", 6, "start-up"},
        {header + "1 jump\n1 end\n", 6, "unknown event"},
        {header + "bogus 1\n1 end\n", 6, "unknown header"},
        {header + "1 touch 0 pressed 1 2\n1 end\n", 6, "touch phase"},
        {header + "1 touch -1 began 1 2\n1 end\n", 6, "finger id"},
        {header + "1 touch 0 began nan 2\n1 end\n", 6, "x must be"},
        {header + "1 touch 0 began 1 inf\n1 end\n", 6, "y must be"},
        {header + "1 touch 0 began 1 1e9\n1 end\n", 6, "y must be"},
        {header + "1 touch 0 moved 1 2 Screen\n1 end\n", 6, "unexpected"},
        {header + "1 touch 0 began 1 2 A B\n1 end\n", 6, "unexpected"},
        {header + "1 size 0x10\n1 end\n", 6, "size"},
        {header + "1 size 8193x10\n1 end\n", 6, "size"},
        {header + "1 size 10\n1 end\n", 6, "size"},
        {header + "99999999999999999999 key back\n", 6, "frame"},
        // A day of frames at the most: longer is no session a replay could play back.
        {header + "5184001 end\n", 6, "the frame must be a whole number from 0 to 5184000"},
        {header + "5184001 key back\n5184001 end\n", 6, "from 0 to 5184000"},
        {header + "1 host rewardAdsOver \"3\"\n1 end\n", 6, "double quotes"},
        {header + "1 host \"rewardAdsOver\n1 end\n", 6, "closing quote"},
        {header + "1 host \"a\\q\" \"\"\n1 end\n", 6, "unknown escape"},
        {header + "1 host \"a\\u0100\" \"\"\n1 end\n", 6, "\\u"},
        {header + "1 host \"a\\u00\" \"\"\n1 end\n", 6, "\\u"},
        {header + "1 ad-screen soon\n1 end\n", 6, "seconds"},
        {header + "1 mark maybe\n1 end\n", 6, "on or off"},
        {header + "save base_info [1, 2]\n1 end\n", 6, "JSON object"},
        {header + "save base_info {\"a\": \n1 end\n", 6, "not valid JSON"},
        {header + "save gold 5\n1 end\n", 6, "unknown save entry"},
        {header + "save is_new_user maybe\n1 end\n", 6, "true or false"},
        {header + "save base_info {}\nsave base_info {}\n1 end\n", 7, "second save line"},
        {header + "save base_info \"unterminated\n1 end\n", 6, "closing quote"},
        {"swingshot-recording 1\nversion a b\n", 2, "space"},
        {"swingshot-recording 1\npicture phone 1x1\n", 2, "window"},
        {"swingshot-recording 1\nclock 1e12 0\n", 2, "clock's start"},
        {header + std::string("1 key back\0\n1 end\n", 18), 6, "NUL"},
        {header + "1 state\n1 end\n", 6, "no values"},
        {header + "1 state stage=1 level=3\n1 end\n", 6, "unknown state value 'level=3'"},
        {header + "1 state stage\n1 end\n", 6, "unknown state value"},
        {header + "1 state stage=1 stage=2\n1 end\n", 6, "second stage"},
        {header + "1 state stage=1.5\n1 end\n", 6, "stage must be a whole number"},
        {header + "1 state flying=-1\n1 end\n", 6, "flying must be a whole number, 0 or more"},
        {header + "1 state gold=1e999\n1 end\n", 6, "gold must be a number"},
        {header + "1 state save=xyz\n1 end\n", 6, "hexadecimal"},
        {header + "1 state save=\n1 end\n", 6, "hexadecimal"},
        {header + "1 state screens=" + std::string(401, 'A') + "\n1 end\n", 6, "names"},
        {header + "0 state stage=1\n1 end\n", 6, "start-up"},
    };
    for (const auto& c : cases) {
        rec::Recording r;
        // A value that no case has in its text. The header says seed 7, so a parser that filled
        // the caller's recording as it went along would leave 7 here and not 99.
        r.seed = 99;
        std::string error;
        EXPECT_FALSE(rec::parse(c.text, &r, &error)) << c.text;
        const std::string line = "line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(line, 0), 0u) << "expected " << line << " for:\n" << c.text << "got: " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Some messages quote pieces of the file, and none may bring a line break along: the
        // refusal has to stay one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(r.seed, 99u) << "a refused file leaves the recording alone";
    }
}

} // namespace
