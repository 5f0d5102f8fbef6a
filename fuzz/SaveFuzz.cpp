// The save as a returning player left it: three stored documents (NUL-separated; a fourth part, when
// present, is the stored new-player flag), loaded, played on and saved again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzInput.h"
#include "data/GamePersistence.h"
#include "data/GameStatic.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SettingsStore.h"

namespace {

// A fresh store per input in a private folder (in memory when /dev/shm exists, so flushes are cheap).
const std::string& storeDir() {
    // Never destroyed, so the clean-up at exit still has it.
    static const std::string* dir = [] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        auto* path = new std::string(base + "/swingshot-savefuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(*path);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(storeDir(), ec);
        });
        return path;
    }();
    return *dir;
}

void loadTablesOnce() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
#ifdef SWINGSHOT_SOURCE_ASSETS
    engine::FileUtils::getInstance()->setSearchPaths({SWINGSHOT_SOURCE_ASSETS});
#endif
    GameStatic::getInstance()->loadConfigs();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log::setQuiet(true);
    loadTablesOnce();
    std::vector<std::string> parts = fuzzing::splitAtNul(data, size, 3);

    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->close();
    std::error_code ec;
    for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"})
        std::filesystem::remove(storeDir() + "/" + name, ec);
    if (!store->open(storeDir())) __builtin_trap();
    const char* keys[3] = {"base_info", "heros_info", "weapons_info"};
    for (int i = 0; i < 3; ++i) {
        if (!parts[i].empty()) store->setStringForKey(keys[i], parts[i]);
    }
    if (parts.size() > 3)
        store->setStringForKey("is_new_user", parts[3]);
    else
        store->setBoolForKey("is_new_user", false);
    store->flush();

    GamePersistence* save = GamePersistence::getInstance();
    save->initLoad();
    // A returning player always continues from a document; never from a half-read one.
    if (!save->baseInfo.isObject() || !save->herosInfo.isObject() || !save->weaponsInfo.isObject())
        __builtin_trap();

    const int weapon = save->getCurWeaponId();
    const int hero = save->getCurHeroId();
    (void)save->getMusicVolume();
    (void)save->getSoundVolume();
    (void)save->getShakeIsOn();
    (void)save->getCurEnemyId();
    (void)save->getCurEnemyHp();
    (void)save->weaponOwned(weapon);
    (void)save->roleOwned(hero);
    (void)save->getRoleLevel(hero);
    (void)save->getWeaponPower(weapon);
    (void)save->getWeaponBullets(weapon);
    (void)save->getWeaponDropGoldCounts(weapon);
    (void)save->getPowerLvUpPrice(weapon);
    (void)save->getBulletLvUpPrice(weapon);
    (void)save->getRoleLvUpPrice(hero);
    (void)save->getRoleDiscountBuff();
    (void)save->isShowLoginReward();
    (void)save->isShowOffLineReward();
    (void)save->getOfflineReward();
    (void)save->getBuffLvUpPrice("speedBuffLevel");
    (void)save->getBuffRate("goldBuffLevel", 2);

    // Playing on writes every document again; each must read back as an object.
    save->updateStatge();
    save->addGold(12.5);
    if (save->enoughGold(1.0)) save->costGold(1.0);
    save->addDiamond(1.0);
    save->levelUpPower(weapon);
    save->levelUpBullet(weapon);
    save->levelUpRole(hero);
    save->lvUpBuff("speedBuffLevel");
    save->updateLoginRewardInfo();
    save->updateGameTime();
    save->setBulletSuppied(true);
    for (const char* key : keys) {
        if (save->load(key).isNull()) __builtin_trap();
    }
    return 0;
}
