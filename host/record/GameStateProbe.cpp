/*
 * Takes a snapshot of the running game for comparison with a recorded one. Single numbers come
 * from the save's base document and from the battle screen, if one is found; the three save
 * documents are folded into one digest, so a change to a value in them is very likely to show. The
 * values are read afresh at each call, and nothing is kept between calls.
 */
#include "host/record/GameStateProbe.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <json/json.h>

#include "Game/ScreenGameLayer/UI/MainLayer/Attacker.h"
#include "Game/ScreenGameLayer/UI/MainLayer/Enemy.h"
#include "Game/ScreenGameLayer/UI/MainLayer/GameMainLayer.h"
#include "data/GamePersistence.h"
#include "data/JsonRead.h"
#include "engine/platform/Random.h"
#include "host/TopScreen.h"
#include "shell/ScreenUI.h"

namespace host {

using recording::StateField;
using recording::stateNumber;

namespace {

// FNV-1a, 64 bits: a digest, not a defence.
class Digest {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            _value ^= bytes[i];
            _value *= 1099511628211ULL;
        }
    }
    void addText(const std::string& text) {
        add(text.data(), text.size());
        // Adds the zero byte that ends the literal, as an end mark: without it "ab" then "c" would
        // hash like "a" then "bc".
        add("", 1);
    }
    // Every value of the document, members by name: the same document gives the same digest.
    // Reads only through the const interface, which never adds a member.
    void addValue(const Json::Value& value) {
        // The type goes in first, so the text "1" and the number 1 add different bytes.
        const char type = char(value.type());
        add(&type, 1);
        switch (value.type()) {
        case Json::nullValue:
            break;
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
            addText(stateNumber(value.asDouble()));
            break;
        case Json::booleanValue:
            addText(value.asBool() ? "true" : "false");
            break;
        case Json::stringValue:
            addText(value.asString());
            break;
        case Json::arrayValue:
            for (Json::ArrayIndex i = 0; i < value.size(); ++i)
                addValue(value[i]);
            // The end mark keeps nesting apart: without it [[1],2] and [[1,2]] would add the same
            // bytes.
            addText("]");
            break;
        case Json::objectValue:
            for (const std::string& name : value.getMemberNames()) {
                addText(name);
                addValue(value[name]);
            }
            addText("}");
            break;
        }
    }
    std::string text() const {
        char hex[17];
        // Folds the upper 32 bits onto the lower, giving eight digits in lower case, a form that
        // canonical in RecordedState.cpp keeps unchanged.
        std::snprintf(hex, sizeof hex, "%08x", unsigned((_value >> 32) ^ _value));
        return hex;
    }

private:
    std::uint64_t _value = 14695981039346656037ULL;
};

// The first battle found in the stack, else the current screen if that is a battle, else null.
GameMainLayer* runningBattle() {
    ScreenUI* screens = runningScreenManager();
    if (!screens) return nullptr;
    for (engine::Layer* screen : screens->getScreenStack())
        if (auto* battle = dynamic_cast<GameMainLayer*>(screen)) return battle;
    return dynamic_cast<GameMainLayer*>(screens->getCurrentScreen());
}

} // namespace

recording::State gameStateNow() {
    recording::State state;
    const GamePersistence& save = *GamePersistence::getInstance();
    const Json::Value& base = save.baseInfo;
    state[StateField::Stage] = std::to_string(jsonread::toInt(jsonread::member(base, "curStage")));
    state[StateField::Gold] = stateNumber(jsonread::toDouble(jsonread::member(base, "gold")));
    state[StateField::Diamond] = stateNumber(jsonread::toDouble(jsonread::member(base, "diamond")));
    Digest digest;
    // The order is part of the digest: swapping the documents would make the same save differ from
    // earlier recordings.
    digest.addValue(save.baseInfo);
    digest.addValue(save.herosInfo);
    digest.addValue(save.weaponsInfo);
    state[StateField::Save] = digest.text();
    state[StateField::Screens] = screenStackText();

    // Without a battle, enemy and hero are null too; each value below tests its own pointer and
    // falls back to "-".
    const GameMainLayer* battle = runningBattle();
    const Enemy* enemy = battle ? battle->getEnemy() : nullptr;
    const Attacker* hero = battle ? battle->getHero() : nullptr;
    state[StateField::Battle] = battle ? std::to_string(battle->getBattleState()) : "-";
    state[StateField::Hp] = enemy ? stateNumber(enemy->getHp()) : "-";
    state[StateField::Ammo] = hero ? std::to_string(hero->getBulletsCnt()) : "-";
    state[StateField::Flying] = battle ? std::to_string(battle->getBullets().size()) : "-";
    state[StateField::Coins] = battle ? stateNumber(battle->getStageGold()) : "-";
    state[StateField::Random] = std::to_string(engine::Random::seededDraws());
    return state;
}

} // namespace host
