/*
 * Two recorders for tests of the traffic between game and host: one notes the messages posted on
 * the bus, the other takes the place of the host's command method. Each hooks itself in when
 * constructed and out when destroyed, so its lifetime marks the recorded stretch. Calling take()
 * returns the record and empties it, so the next call reports only what came later.
 */
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/JavaBridge.h"
#include "shell/WyMessageManager.h"
#include "shell/WyPlatform.h"

namespace bridge_test {

// Records every bus message of the bridge's range, in posting order.
class MessageLog {
public:
    MessageLog() {
        // The callback is not told which message arrived, so each id in the range, both ends
        // included, gets its own Tap that remembers it.
        for (int id = kMsgAdRewardLoginTimes; id <= kMsgAdRewardDiamond; ++id) {
            _taps.push_back(std::make_unique<Tap>(this, id));
            WyMessageManager::getInstance()->registerObserver(id, _taps.back().get(), &Tap::onMessage);
        }
    }
    ~MessageLog() {
        for (auto& tap : _taps)
            WyMessageManager::getInstance()->removeAllObserversForTarget(tap.get());
    }
    std::vector<int> take() { return std::exchange(_ids, {}); }

private:
    struct Tap : engine::Ref {
        Tap(MessageLog* log, int id) : log(log), id(id) {}
        void onMessage(engine::Ref*) { log->_ids.push_back(id); }
        MessageLog* log;
        int id;
    };
    // Held by pointer so that a Tap keeps its address when the vector grows; the bus is given that
    // address.
    std::vector<std::unique_ptr<Tap>> _taps;
    std::vector<int> _ids;
};

// Stands in for the host's command method and records what the game sends.
class HostRecorder {
public:
    HostRecorder() {
        engine::JavaBridge::registerStaticMethod(
            kWyHostClassName, kWyHostInvokeMethod, engine::JavaBridge::kStringStringToString,
            [this](const std::string& command, const std::string& argument) {
                // Commands run on the sender's thread, which need not be the one calling take().
                std::lock_guard<std::mutex> guard(_lock);
                _commands.emplace_back(command, argument);
                return reply;
            });
    }
    // The registered lambda points to this object, so it must not outlive it. This clears every
    // registered method, including those a test added itself.
    ~HostRecorder() { engine::JavaBridge::unregisterAllStaticMethods(); }
    std::vector<std::pair<std::string, std::string>> take() {
        std::lock_guard<std::mutex> guard(_lock);
        return std::exchange(_commands, {});
    }
    // Returned for every command; empty until a test sets it.
    std::string reply;

private:
    std::mutex _lock;
    std::vector<std::pair<std::string, std::string>> _commands;
};

} // namespace bridge_test
