#include "shell/WyAsync.h"

#include <deque>
#include <memory>
#include <mutex>

#include "engine/runtime/Director.h"

WyAsync* WyAsync::_shared = nullptr;

namespace {

// The queue outlives any node so that early host events are kept; items are handed over by
// pointer and destroyed by the consumer once they have run.
struct TaskQueue {
    std::mutex lock;
    std::deque<WyAsyncReqItem*> items;
};

TaskQueue& taskQueue() {
    static TaskQueue* queue = new TaskQueue(); // never destroyed: host threads may append until exit
    return *queue;
}

} // namespace

WyAsync* WyAsync::sharedAsync() {
    if (!_shared) {
        auto* node = new WyAsync();
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        _shared = node;
    }
    // A director torn down and brought up again (the test harness does) no longer draws it.
    engine::Director* director = engine::Director::getInstance();
    if (director->getNotificationNode() != _shared) director->setNotificationNode(_shared);
    return _shared;
}

bool WyAsync::init() {
    if (!Node::init()) return false;
    taskQueue();
    engine::Director::getInstance()->setNotificationNode(this);
    return true;
}

void WyAsync::append(WyAsyncReqItem* item) {
    TaskQueue& queue = taskQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.items.push_back(item);
}

void WyAsync::RunInMainLoopOnce(engine::Ref* target, SEL_WyAsyncData method, void* data) {
    auto* item = new WyAsyncReqItem();
    item->target = target;
    item->objectMethod = method;
    item->userData = data;
    item->kind = 0;
    append(item);
}

void WyAsync::RunForPlatformDelegate(engine::Ref* target, SEL_WyAsyncStrings method, std::string first,
                                     std::string second) {
    auto* item = new WyAsyncReqItem();
    item->target = target;
    item->stringMethod = method;
    item->first = std::move(first);
    item->second = std::move(second);
    item->kind = 1;
    append(item);
}

void WyAsync::RunInMainLoopEveryFrame(engine::Node* node) {
    if (node) addChild(node);
}

void WyAsync::visit(engine::Renderer* renderer, const engine::AffineTransform& parentToWorld) {
    _RunTaskInQueue();
    Node::visit(renderer, parentToWorld);
}

void WyAsync::_RunTaskInQueue() {
    WyAsyncReqItem* raw = nullptr;
    {
        TaskQueue& queue = taskQueue();
        std::lock_guard<std::mutex> guard(queue.lock);
        if (queue.items.empty()) return;
        raw = queue.items.front();
        queue.items.pop_front();
    }
    // The lock is not held here: a task may append further tasks.
    std::unique_ptr<WyAsyncReqItem> item(raw);
    if (!item->target) return;
    if (item->kind == 0 && item->objectMethod) {
        (item->target->*item->objectMethod)(item->userData);
    } else if (item->kind == 1 && item->stringMethod) {
        (item->target->*item->stringMethod)(item->first, item->second);
    }
}

std::size_t WyAsync::pendingTaskCount() {
    TaskQueue& queue = taskQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    return queue.items.size();
}

void WyAsync::discardPendingTasks() {
    std::deque<WyAsyncReqItem*> dropped;
    {
        TaskQueue& queue = taskQueue();
        std::lock_guard<std::mutex> guard(queue.lock);
        dropped.swap(queue.items);
    }
    for (WyAsyncReqItem* item : dropped)
        delete item;
}
