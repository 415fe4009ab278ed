#pragma once

#include <functional>
#include <utility>

namespace corvatt {

// Texts that are not a plain id on a control (the profile button's display name, the macro
// list's names, the button names of the mouse pictures, the current event editor row, the
// firmware version lines) are refreshed by a hook that their owner registers; ApplyLanguage
// runs the hooks, in the order they were added, after the windows. Returns a token for
// RemoveLanguageHook; hooks run on the thread that calls ApplyLanguage, without the UI lock.
int AddLanguageHook(std::function<void()> hook);
void RemoveLanguageHook(int token);

// A hook that is removed when its owner goes away.
class ScopedLanguageHook {
public:
    ScopedLanguageHook() = default;
    explicit ScopedLanguageHook(std::function<void()> hook) : m_token(AddLanguageHook(std::move(hook))) {}
    ~ScopedLanguageHook() { Reset(); }
    ScopedLanguageHook(ScopedLanguageHook&& other) noexcept : m_token(other.m_token) { other.m_token = 0; }
    ScopedLanguageHook& operator=(ScopedLanguageHook&& other) noexcept {
        if (this != &other) {
            Reset();
            m_token = other.m_token;
            other.m_token = 0;
        }
        return *this;
    }
    ScopedLanguageHook(const ScopedLanguageHook&) = delete;
    ScopedLanguageHook& operator=(const ScopedLanguageHook&) = delete;

    void Reset() {
        if (m_token != 0) RemoveLanguageHook(m_token);
        m_token = 0;
    }

private:
    int m_token = 0;
};

// Runs every hook, in the order they were added (ApplyLanguage calls it after the windows).
void RunLanguageHooks();

}  // namespace corvatt
