#pragma once

#include <string>

#include "engine/scene/Node.h"

// A kind-0 task's method (takes the task's user data) and a kind-1 task's method (takes two texts).
typedef void (engine::Ref::*SEL_WyAsyncData)(void*);
typedef void (engine::Ref::*SEL_WyAsyncStrings)(std::string, std::string);

// One queued task; owned by the queue until it has run.
struct WyAsyncReqItem {
    engine::Ref* target = nullptr; // not retained: must outlive the task
    SEL_WyAsyncData objectMethod = nullptr;
    SEL_WyAsyncStrings stringMethod = nullptr;
    void* userData = nullptr;
    std::string first;
    std::string second;
    int kind = 0; // 0: objectMethod(userData); 1: stringMethod(first, second)
};

// The hand-over point from the host's threads to the main loop. Any thread may append a
// task; the queue node, installed as the director's notification node, runs at most one
// task per frame, in the order they were appended, before drawing its children.
//
// The queue and its lock are process-wide storage that exists before the node does, so a
// host event that arrives before start-up is kept and runs once the node is installed.
class WyAsync : public engine::Node {
public:
    // The process-wide queue node, created and installed on first use. Main loop thread only.
    static WyAsync* sharedAsync();
    static WyAsync* getInstance() { return sharedAsync(); }
    bool init() override;

    // Appends a kind-0 task: target->method(data). Any thread.
    static void RunInMainLoopOnce(engine::Ref* target, SEL_WyAsyncData method, void* data);
    template <class T> static void RunInMainLoopOnce(T* target, void (T::*method)(void*), void* data) {
        RunInMainLoopOnce(static_cast<engine::Ref*>(target), static_cast<SEL_WyAsyncData>(method), data);
    }
    // Appends a kind-1 task holding copies of the texts: target->method(first, second). Any thread.
    static void RunForPlatformDelegate(engine::Ref* target, SEL_WyAsyncStrings method, std::string first,
                                       std::string second);
    template <class T>
    static void RunForPlatformDelegate(T* target, void (T::*method)(std::string, std::string),
                                       std::string first, std::string second) {
        RunForPlatformDelegate(static_cast<engine::Ref*>(target), static_cast<SEL_WyAsyncStrings>(method),
                               std::move(first), std::move(second));
    }
    // Adds node as a child of the queue node, so it is drawn after the scene on every frame. Main loop.
    void RunInMainLoopEveryFrame(engine::Node* node);

    // Runs at most one queued task, then visits the children.
    void visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) override;
    // Runs the oldest queued task, if any, outside the lock.
    void _RunTaskInQueue();

    // How many tasks are waiting (tests, diagnostics). Any thread.
    static std::size_t pendingTaskCount();
    // Destroys every waiting task without running it (tests).
    static void discardPendingTasks();

private:
    static void append(WyAsyncReqItem* item);

    static WyAsync* _shared;
};
