#pragma once

namespace engine {

// What the application hands the director: start and life-cycle callbacks.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Called once by Director::run; answer false when the start failed.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

} // namespace engine
