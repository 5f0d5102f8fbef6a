#pragma once

#include <string>

#include "kit/WyLayer.h"

namespace engine {
class Scene;
}

// Root state value in which the game runs (the only one acted upon).
constexpr int kGameStateInGame = 3;

// The root layer of the game scene, one for the whole process: holds the screen size used
// for layout, the screen manager, the game-time clock and the strong shake.
class GameLayer : public WyLayer {
public:
    // The singleton, built and initialised on first call, never released.
    static GameLayer* instance();
    // Ends the instance and what it holds; the next call makes a new one. For tests that run many
    // cases in one process.
    static void destroyInstance();
    // A new scene holding the singleton.
    static engine::Scene* scene();

    bool init() override;

    virtual float get_cover_hour() const { return _cover_hour; }
    virtual void set_cover_hour(float v) { _cover_hour = v; }
    virtual int get_isShowDisAlert() const { return _isShowDisAlert; }
    virtual void set_isShowDisAlert(int v) { _isShowDisAlert = v; }
    virtual std::string get_serverID() const { return _serverID; }
    virtual void set_serverID(const std::string& v) { _serverID = v; }
    virtual std::string get_serverName() const { return _serverName; }
    virtual void set_serverName(const std::string& v) { _serverName = v; }
    virtual int get_userId() const { return _userId; }
    virtual void set_userId(int v) { _userId = v; }
    virtual bool get_needChangGameState() const { return _needChangGameState; }
    virtual void set_needChangGameState(bool v) { _needChangGameState = v; }

    // Stores the state; state 3 rebuilds the content around ScreenUI.
    void setGameState(int state);
    int getGameState() const { return _gameState; }

    // Stamps the game time now and then every 20 s.
    void beginGameTime();
    void updateGameTime(float dt);

    // Vibration, a flash sprite and a rotation wobble (0.24 s).
    void createShake();
    // Screen height over width.
    float getScreenProportion() const;
    // Empties the path look-up cache, the sprite frames and the textures.
    void removeAllResCache();
    // The design-space screen size every layout reads: the engine's window size when the layer was
    // made. Before that (the logo, battle models built on their own) the window size itself.
    static engine::Size getScreenSize();

    // Draws as usual, then performs a pending switch of the game state.
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) override;
    // Both keys are ignored.
    void keyBackClicked() override;
    void keyMenuClicked() override;

private:
    GameLayer() = default;

    static GameLayer* _shared;
    engine::Size _screenSize;
    float _cover_hour = 0.f;
    int _isShowDisAlert = 0;
    std::string _serverID;
    std::string _serverName;
    int _userId = 0;
    bool _needChangGameState = false;
    int _gameState = 0;
};
