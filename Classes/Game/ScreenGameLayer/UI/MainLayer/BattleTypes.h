#pragma once

// Enumerations shared by the battle screen and its models.

// Which way a shooter or an obstacle team walks.
enum MOVE_DIRECTION {
    MOVE_DIRECTION_LEFT = 0,
    MOVE_DIRECTION_RIGHT = 1,
};

// The player's own hero, or one of the followers that walk behind it.
enum AttackerType {
    kAttackerHero = 1,
    kAttackerFollower = 2,
};

// The arc of the obstacle ring that a ring team occupies.
enum CirclePos {
    kCirclePosLeft = 2,
    kCirclePosRight = 3,
};

// Where the current stage stands.
enum BattleState {
    Fighting = 0,
    Won = 1,
    Lost = 2,
};

// Tags carried by the gold coins on the stage panel.
enum DropTag {
    kDropExpired = -555,
    kDropWin = -556,
    kDropEnemyHit = -557,
    kDropObstacleHit = -558,
};

// The weapon's firing patterns (the weapon table's "bulletType"); any other value fires one bullet.
constexpr int kBulletTypeFan = 2;
constexpr int kBulletTypeBurst = 3;

// Weapon kinds (the weapon table's "weaponType").
constexpr int kWeaponTypeNoGun = 0;
constexpr int kWeaponTypeSmallGun = 1;
constexpr int kWeaponTypeBigGun = 2;
