// Every name the game builds from its tables resolves to a shipped file or sheet frame,
// and every skeleton carries the animations, events and slots the game asks for.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ends in a slash, so callers append relative names directly.
std::string assetDir() {
    return std::string(SWINGSHOT_ASSETS_DIR) + "/";
}

// Reads in binary mode because the sheet archives must arrive byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The parser's verdict is not passed on. A missing file leaves a null value of size 0, which the
// size and isObject assertions in the tests turn into a failure.
Json::Value readJson(const std::string& name) {
    Json::Value v;
    Json::Reader reader;
    reader.parse(readFile(assetDir() + name), v, false);
    return v;
}

// Being sets, both members answer a lookup with a count of 0 or 1, and a name listed twice is kept
// once. A frame is stored without its sheet, so a lookup cannot tell which sheet holds it.
struct Manifest {
    std::set<std::string> files;
    std::set<std::string> frames; // frame names of every sheet
};

// The lambda runs on the first call only and fills the static object; later calls hand out the
// same one, so the tests share a single parse of the list.
const Manifest& manifest() {
    static Manifest m = [] {
        Manifest r;
        std::istringstream in(readFile(assetDir() + "manifest.txt"));
        std::string line;
        while (std::getline(in, line)) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. Dropping five characters turns "file json/hero.json" into
            // "json/hero.json".
            if (line.rfind("file ", 0) == 0) r.files.insert(line.substr(5));
            if (line.rfind("frame ", 0) == 0) {
                // The search starts behind the prefix and finds the space that ends the second
                // word. In "frame S a.png" it is at 7, so the name is taken from 8 and reads
                // "a.png"; further spaces would stay part of the name.
                auto space = line.find(' ', 6);
                r.frames.insert(line.substr(space + 1));
            }
        }
        return r;
    }();
    return m;
}

// Takes integer patterns with up to three %d. Arguments the pattern does not use are ignored by
// snprintf, so the defaults do no harm, and a result longer than 255 characters is cut.
std::string fmt(const char* pattern, int a, int b = 0, int c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// The tables are objects keyed by number, so the ids are the member names turned into integers. A
// null table gives an empty list, and a key that does not start with a number makes stoi throw.
std::vector<int> ids(const Json::Value& table) {
    std::vector<int> out;
    for (const auto& k : table.getMemberNames())
        out.push_back(std::stoi(k));
    return out;
}

// Asks the disk and not the manifest, so that the two can be checked against each other.
bool fileExists(const std::string& name) {
    std::ifstream in(assetDir() + name, std::ios::binary);
    return in.good();
}

TEST(AssetManifest, EveryListedFileExists) {
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(manifest().files.empty());
    for (const auto& f : manifest().files)
        EXPECT_TRUE(fileExists(f)) << f;
}

// Checks only that the names are listed; that listed files are also on disk is left to
// EveryListedFileExists.
TEST(AssetManifest, NamedFilesArePresent) {
    const char* names[] = {"json/hero.json",
                           "json/stage.json",
                           "json/weapon.json",
                           "art_0.fnt",
                           "FZYHJW.ttf",
                           "logo.png",
                           "shake.png",
                           "batchRope.png",
                           "loginRewardBg.png",
                           "sound/state_main.mp3",
                           "sound/bigWheel.wav",
                           "sound/buttonClick.wav",
                           "sound/closePop.wav",
                           "sound/collection.wav",
                           "sound/eatGold.wav",
                           "sound/enemyCry.wav",
                           "sound/enemy_run.wav",
                           "sound/obstacle_hitted.wav",
                           "effect/guangquan.plist"};
    for (const char* n : names)
        EXPECT_TRUE(manifest().files.count(n)) << n;
    // The base is itself a pattern: "qiandao_%d" with 2 becomes "effect/qiandao_2.plist".
    for (const char* base : {"qiandao_%d", "renwujiesuo_%d", "wuqishengji_%d"})
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(manifest().files.count("effect/" + fmt(base, i) + ".plist")) << base << i;
    // A sheet is a pair, the frame list and the archive with its picture data, and needs both
    // under the same base name.
    for (const char* sheet :
         {"Attackers1001", "Attackers1002", "Attackers1003", "Attackers1004", "Attackers1005",
          "Attackers1006", "Bullets", "Enemies", "commonUI", "Obstacle"}) {
        EXPECT_TRUE(manifest().files.count(std::string("TP/") + sheet + ".plist")) << sheet;
        EXPECT_TRUE(manifest().files.count(std::string("TP/") + sheet + ".sst")) << sheet;
    }
}

TEST(AssetTables, WeaponNamesResolve) {
    Json::Value weapons = readJson("json/weapon.json");
    Json::Value heroes = readJson("json/hero.json");
    // These sizes also keep the loops from passing over empty tables.
    ASSERT_GE(weapons.size(), 12u);
    ASSERT_EQ(heroes.size(), 6u);
    // Collect the variants met in the rows. The comparisons at the end show that the table really
    // uses them, so that the branches in the loop were taken.
    std::set<int> types, patterns, effectKinds;
    for (int w : ids(weapons)) {
        const Json::Value& row = weapons[std::to_string(w)];
        // The type is asked for because asInt would turn a missing field into a plain 0.
        EXPECT_TRUE(row["lockLevel"].isInt()) << w;
        types.insert(row["weaponType"].asInt());
        patterns.insert(row["bulletType"].asInt());
        EXPECT_TRUE(manifest().frames.count(fmt("bullet_%d.png", w))) << w;
        EXPECT_TRUE(manifest().frames.count(fmt("weapon_icon_%d.png", w))) << w;
        EXPECT_TRUE(manifest().frames.count(fmt("weapon_icon_jy_%d.png", w))) << w;
        EXPECT_TRUE(manifest().files.count(fmt("effect/streak_%d.plist", w))) << w;
        EXPECT_TRUE(manifest().files.count(fmt("sound/%d_fire.wav", w))) << w;
        EXPECT_TRUE(manifest().files.count(fmt("sound/%d_hit.wav", w))) << w;
        // An effect is a pair of a kind and a list of names. Kind 0 names sheet frames and other
        // kinds name files, so [0, ["a.png"]] is looked up among the frames. A row whose effect
        // has another size is passed over.
        const Json::Value& effect = row["hitEffect"];
        if (effect.size() == 2) {
            effectKinds.insert(effect[0].asInt() == 0 ? 0 : 1);
            for (const auto& n : effect[1]) {
                if (effect[0].asInt() == 0)
                    EXPECT_TRUE(manifest().frames.count(n.asString())) << n.asString();
                else
                    EXPECT_TRUE(manifest().files.count(n.asString())) << n.asString();
            }
        }
        // An attack picture exists per pair of hero and weapon: hero 1001 with weapon 3001 needs
        // "1001_3001_att.png".
        for (int h : ids(heroes))
            EXPECT_TRUE(manifest().frames.count(fmt("%d_%d_att.png", h, w))) << h << " " << w;
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2}));
    // Other patterns may occur too, unlike the types and effect kinds, which must match their sets
    // exactly.
    EXPECT_TRUE(patterns.count(1) && patterns.count(2) && patterns.count(3));
    EXPECT_EQ(effectKinds, (std::set<int>{0, 1}));
}

TEST(AssetTables, HeroFramesResolve) {
    Json::Value heroes = readJson("json/hero.json");
    for (int h : ids(heroes)) {
        for (const char* kind : {"smallgun", "biggun", "nogun"})
            for (int i = 1; i <= 6; ++i) {
                // Joined by hand because fmt takes integers only and the kind is text, as in
                // "1001_smallgun_walk_1.png". Three kinds of six pictures make 18 frames per hero.
                std::string name = std::to_string(h) + "_" + kind + "_walk_" + std::to_string(i) + ".png";
                EXPECT_TRUE(manifest().frames.count(name)) << name;
            }
        for (const char* p : {"role_icon_%d.png", "role_icon_jy_%d.png", "role_icon_small_%d.png"})
            EXPECT_TRUE(manifest().frames.count(fmt(p, h))) << fmt(p, h);
        // The description must contain "@1" somewhere; the place does not matter.
        EXPECT_NE(heroes[std::to_string(h)]["des"].asString().find("@1"), std::string::npos) << h;
    }
}

TEST(AssetTables, StageNamesResolve) {
    Json::Value stages = readJson("json/stage.json");
    ASSERT_EQ(stages.size(), 150u);
    std::set<int> kinds, enemies;
    bool boss = false, bird = false, interstitial = false;
    // Counting through the numbers, and not through the keys found, brings out a gap: a missing
    // stage gives a null row, whose hit points of 0 fail below.
    for (int s = 1; s <= 150; ++s) {
        const Json::Value& row = stages[std::to_string(s)];
        EXPECT_TRUE(manifest().files.count(row["mapBgName"].asString())) << s;
        int enemy = row["monsterId"].asInt();
        enemies.insert(enemy);
        EXPECT_TRUE(manifest().files.count(std::to_string(enemy) + ".json")) << s;
        EXPECT_GT(row["monsterHp"].asDouble(), 0.0) << s;
        int kind = row["obstacleType"].asInt();
        kinds.insert(kind);
        // These flags gather over the whole table, so one stage with the property is enough for
        // the check after the loop.
        boss |= row["isBoss"].asInt() == 1;
        bird |= row["showBird"].asInt() == 1;
        interstitial |= row["needInterstitial"].asInt() == 1;
        std::vector<Json::Value> teams;
        // Type 1 holds a flat list of ids, such as [5, 6], while the other types hold two lists,
        // such as [[5], [6]]. Both are brought to a list of teams, so the loop below handles them
        // alike.
        if (kind == 1)
            teams.push_back(row["obstacleIds"]);
        else {
            // Fatal, because the next line takes both elements by index.
            ASSERT_EQ(row["obstacleIds"].size(), 2u) << s;
            teams = {row["obstacleIds"][0], row["obstacleIds"][1]};
        }
        for (const auto& team : teams) {
            ASSERT_GT(team.size(), 0u) << s;
            for (const auto& id : team) {
                int o = id.asInt();
                EXPECT_TRUE(manifest().files.count(fmt("effect/%d_hit_effect.plist", o))) << o;
                // An obstacle needs one hit picture and two flying pictures for each of three
                // states, which with its effect file makes ten names. Obstacle 7 in state 2 asks
                // for "7_2_hit_1.png", "7_2_fly_1.png" and "7_2_fly_2.png".
                for (int st = 1; st <= 3; ++st) {
                    EXPECT_TRUE(manifest().frames.count(fmt("%d_%d_hit_1.png", o, st))) << o;
                    for (int f = 1; f <= 2; ++f)
                        EXPECT_TRUE(manifest().frames.count(fmt("%d_%d_fly_%d.png", o, st, f))) << o;
                }
            }
        }
    }
    // Shows that both layouts of obstacleIds were met, since kind 1 and the others all occur.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(enemies.size(), 10u);
    EXPECT_TRUE(boss && bird && interstitial);
}

TEST(AssetFrames, InterfaceFramesResolve) {
    const char* names[] = {"fight_lv_bar.png",
                           "fight_lv_bar2.png",
                           "fight_gold.png",
                           "fight_diamond.png",
                           "fight_bullet.png",
                           "fight_bottom.png",
                           "settingBtn.png",
                           "fight_win.png",
                           "fight_lose.png",
                           "fight_btn_close.png",
                           "fight_tongyong_bottom.png",
                           "gouzi.png",
                           "circle.png",
                           "coin_bottom.png",
                           "menu_weapon.png",
                           "menu_role.png",
                           "menu_vip.png",
                           "menu_speedBuff.png",
                           "menu_goldBuff.png",
                           "menu_showUpLayer.png",
                           "menuUpBtn_normal.png",
                           "menuUpBtn_press.png",
                           "restartLabel.png",
                           "restartFinger.png",
                           "Weapons_di2.png",
                           "menuCellBg.png",
                           "menuCellBgSelect.png",
                           "menuCellBg_jy.png",
                           "weaponIconDi.png",
                           "weaponIconDi_jy.png",
                           "lock.png",
                           "Weapons_power.png",
                           "Weapons_danyao.png",
                           "weaponCanGet.png",
                           "weaponCanNotGet.png",
                           "weaponCanLvUp.png",
                           "weaponCanNotLvUp.png",
                           "weaponLvMax.png",
                           "weaponLvUpFree.png",
                           "role_enoughBuy.png",
                           "role_not_enoughBuy.png",
                           "role_enoughLvUp.png",
                           "role_not_enoughLvUp.png",
                           "roleLvMax.png",
                           "roleLvUpFree.png",
                           "loginRewarded.png",
                           "loginRewardTodayDi.png",
                           "loginRewardDi.png",
                           "loginRewardGold.png",
                           "loginRewardIcon.png",
                           "loginRewardFetchBtn.png",
                           "loginRewardAdFetchBtn.png",
                           "loginRewardTimes.png",
                           "offlineRewardTitle.png",
                           "offlineRewardAdBtn.png",
                           "offlineRewardBtn.png",
                           "bigWheelTitle.png",
                           "bigWheelRoll.png",
                           "birdDiamondTitle.png",
                           "birdDiamondTip.png",
                           "birdDiamondIcon.png",
                           "birdDiamondBtn.png",
                           "bulletSupplyTitle.png",
                           "bulletSupplyBtn.png",
                           "bulletSupplyCloseBtn.png",
                           "UnlockedTitle.png",
                           "okBtn.png",
                           "settingTitle.png",
                           "settingsBg.png",
                           "musicOn.png",
                           "musicOff.png",
                           "soundOn.png",
                           "soundOff.png",
                           "shakeOn.png",
                           "shakeOff.png",
                           "privacy.png",
                           "unlockItemBg.png",
                           "alertViewBg.png"};
    // Names are compared exactly, capitals included, and a frame counts whichever sheet it is
    // listed under.
    for (const char* n : names)
        EXPECT_TRUE(manifest().frames.count(n)) << n;
}

// What one skeleton must offer. A null name marks an entry whose name is a running number, worked
// out in the loop that reads the list.
struct SkeletonNeed {
    const char* name;
    std::vector<std::string> animations;
    std::vector<std::string> events;
    std::vector<std::string> slots;
};

// Checks each skeleton's three files, then the animations, events and slots listed for it, and
// last that its attachments can be found in its atlas.
TEST(AssetSkeletons, CarryWhatTheGameAsksFor) {
    std::vector<SkeletonNeed> needs = {
        {"goldDrop", {"rotate"}, {}, {}},
        {"ui_meiri_guang", {"ui_meiri_guang"}, {}, {}},
        {"zhuanpan", {"to2_1", "to2_2", "to2_3", "to2_4", "to2_5", "to5_1", "to5_2", "to10_1"}, {}, {}},
        {"nainai", {"shouji"}, {}, {}},
        {"Winner", {"winner"}, {"boom"}, {}},
        {"win_boss_stay", {"stay", "boss", "win", "boom_left", "boom_right"}, {}, {}},
        {"yeye", {"zhuangdan"}, {}, {}},
        {"niao", {"1", "2", "3"}, {}, {"birdframe"}},
    };
    // The name is a bare pointer, so text made from the number here would be gone by the time it
    // is read. Null is stored instead.
    for (int e = 2001; e <= 2010; ++e)
        needs.push_back({nullptr, {"daiji", "hit", "lose"}, {}, {}});
    // Moves on only at entries without a name, so the ten of them become 2001 to 2010 in the order
    // they were added.
    int enemy = 2001;
    for (const auto& need : needs) {
        std::string base = need.name ? need.name : std::to_string(enemy++);
        Json::Value doc = readJson(base + ".json");
        // Fatal, since the lookups by member name below need an object.
        ASSERT_TRUE(doc.isObject()) << base;
        EXPECT_TRUE(fileExists(base + ".atlas")) << base;
        EXPECT_TRUE(fileExists(base + ".png")) << base;
        for (const auto& a : need.animations)
            EXPECT_TRUE(doc["animations"].isMember(a)) << base << " " << a;
        for (const auto& ev : need.events) {
            EXPECT_TRUE(doc["events"].isMember(ev)) << base << " " << ev;
            // Being declared is not enough for an event: some animation must also have a key for
            // it, or it would never be delivered.
            bool keyed = false;
            for (const auto& anim : doc["animations"])
                for (const auto& key : anim["events"])
                    keyed |= key["name"].asString() == ev;
            EXPECT_TRUE(keyed) << base << " never fires " << ev;
        }
        for (const auto& s : need.slots) {
            // Slots are an array of objects, not a table by name, so the name has to be searched
            // for.
            bool found = false;
            for (const auto& slot : doc["slots"])
                found |= slot["name"].asString() == s;
            EXPECT_TRUE(found) << base << " " << s;
        }
        // Every region the skeleton names is in its atlas.
        std::string atlas = readFile(assetDir() + base + ".atlas");
        // Walks skin, slot and attachment key. The line breaks around the key demand a whole line
        // of the atlas, so "head" is not satisfied by "head2" or by an indented property line.
        for (const auto& skin : doc["skins"])
            for (const auto& slotName : skin["attachments"].getMemberNames())
                for (const auto& key : skin["attachments"][slotName].getMemberNames())
                    EXPECT_NE(atlas.find("\n" + key + "\n"), std::string::npos) << base << " " << key;
    }
}

} // namespace

namespace {

// The archive key is the build setting's default, read where the build declares it.
bool defaultKey(std::uint32_t key[4]) {
    // Finds the four quoted defaults in the build script. Base 0 lets stoul accept decimal and 0x
    // notation, so "0x10" reads as 16, and it stops at the closing quote. A setting that is not
    // found gives false, with the key only partly filled.
    std::string cmake = readFile(assetDir() + "../CMakeLists.txt");
    for (int i = 0; i < 4; ++i) {
        std::string tag = "set(SWINGSHOT_TEXTURE_KEY_" + std::to_string(i) + " \"";
        auto at = cmake.find(tag);
        if (at == std::string::npos) return false;
        key[i] = static_cast<std::uint32_t>(std::stoul(cmake.substr(at + tag.size()), nullptr, 0));
    }
    return true;
}

// Builds the number from single bytes, lowest first, so the host's byte order does not matter: 01
// 02 00 00 gives 513. The casts to unsigned bytes prevent sign extension, and the top byte is
// widened first because shifting it as an int could overflow. Four bytes must be there from the
// given position.
std::uint32_t le32(const std::string& s, std::size_t at) {
    return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
           static_cast<std::uint8_t>(s[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}

// Undoes XXTEA in place. The word count sets the rounds, 32 for two words and 6 from 53 words on,
// and must not be 0, as it is a divisor and the first word is read at once.
void xxteaDecrypt(std::vector<std::uint32_t>& v, const std::uint32_t key[4]) {
    const std::size_t n = v.size();
    // Decryption runs backwards, so the sum starts at the value encryption ended with and loses
    // one constant per round.
    std::uint32_t rounds = 6 + 52 / n, sum = rounds * 0x9E3779B9u, y = v[0], z;
    while (rounds--) {
        std::uint32_t e = (sum >> 2) & 3;
        // Goes from the last word to the first; testing before the decrement keeps the unsigned
        // index from running below 0.
        for (std::size_t p = n; p-- > 0;) {
            // The words form a ring: z is the one before, with the last standing before the first,
            // and y is the one after, already changed. Taking them in another order would mix in
            // the wrong values.
            z = v[(p + n - 1) % n];
            v[p] -= (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            y = v[p];
        }
        sum -= 0x9E3779B9u;
    }
}

} // namespace

// Opens each archive far enough to see that key and format fit, without unpacking it, and then
// checks that the frame list names its archive. The 16 bytes before the encrypted words are read
// as they are.
TEST(AssetSheets, ArchivesOpenWithTheBuildKeyAndMatchTheirLists) {
    std::uint32_t key[4];
    ASSERT_TRUE(defaultKey(key));
    int sheets = 0;
    for (const auto& f : manifest().files) {
        // The length test comes first because a name under four characters would make the
        // subtraction wrap round.
        if (f.size() < 4 || f.compare(f.size() - 4, 4, ".sst") != 0) continue;
        ++sheets;
        std::string data = readFile(assetDir() + f);
        // That is 16 header bytes and two words, the fewest XXTEA works on.
        ASSERT_GE(data.size(), 24u) << f;
        ASSERT_EQ(data.substr(0, 4), "SSTA") << f;
        EXPECT_EQ(le32(data, 4), 1u) << f;
        // The division rounds down, so up to three odd bytes at the end are left out.
        std::vector<std::uint32_t> words((data.size() - 16) / 4);
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = le32(data, 16 + 4 * i);
        xxteaDecrypt(words, key);
        // A zlib stream starts with 0x78 and its header checksum divides by 31.
        std::uint8_t cmf = words[0] & 0xff, flg = (words[0] >> 8) & 0xff;
        // The decrypted start 78 9c would pass: 120 * 256 + 156 = 30876 = 31 * 996. A wrong key
        // would hardly give both this byte and a matching remainder.
        EXPECT_EQ(cmf, 0x78) << f;
        EXPECT_EQ((cmf * 256 + flg) % 31, 0) << f;
        // The length at offset 12 may be smaller than the decrypted data, which comes in whole
        // words, but never larger.
        EXPECT_LE(le32(data, 12), words.size() * 4) << f;
        std::string plist = readFile(assetDir() + f.substr(0, f.size() - 4) + ".plist");
        // The list holds the bare file name, so "TP/Bullets.sst" is looked for as "Bullets.sst".
        std::string base = f.substr(f.rfind('/') + 1);
        EXPECT_NE(plist.find("<string>" + base + "</string>"), std::string::npos) << f;
    }
    // Ten in each set.
    EXPECT_EQ(sheets, 20);
}
