/*
 * Keeps language refresh callbacks in a process-wide map keyed by increasing tokens, so the map
 * order is the order in which they were added.
 */
#include "lang/LanguageHooks.h"

#include <map>
#include <mutex>
#include <vector>

namespace corvatt {

namespace {

struct HookList {
    std::mutex mutex;
    int next_token = 1;
    std::map<int, std::function<void()>> hooks;  // token order = order added
};

HookList& Hooks() {
    static HookList list;
    return list;
}

}  // namespace

void RunLanguageHooks() {
    std::vector<std::function<void()>> hooks;
    {
        HookList& list = Hooks();
        std::lock_guard lock(list.mutex);
        // Hooks are copied and run after unlocking, so a hook may add or remove hooks; a hook
        // removed during the run still runs this time.
        for (const auto& [token, hook] : list.hooks) hooks.push_back(hook);
    }
    for (const auto& hook : hooks) hook();
}

int AddLanguageHook(std::function<void()> hook) {
    // An empty callback gets token 0, the value ScopedLanguageHook treats as holding none.
    if (!hook) return 0;
    HookList& list = Hooks();
    std::lock_guard lock(list.mutex);
    const int token = list.next_token++;
    list.hooks.emplace(token, std::move(hook));
    return token;
}

void RemoveLanguageHook(int token) {
    HookList& list = Hooks();
    std::lock_guard lock(list.mutex);
    list.hooks.erase(token);
}

}  // namespace corvatt
