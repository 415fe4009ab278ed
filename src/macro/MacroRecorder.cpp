/*
 * Supplies the recorder's timing: a 32-bit millisecond tick source, which falls back to the steady
 * clock, and the delay record to insert before each input or at stop, following the mode given to
 * Start. Start clears the last input time, so the first recorded input gets no delay.
 */
#include "macro/MacroRecorder.h"

#include <algorithm>
#include <chrono>

namespace corvatt {

namespace {

uint32_t SteadyTicks() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

MacroRecorder::MacroRecorder(TickSource ticks) : m_ticks(ticks ? std::move(ticks) : TickSource(SteadyTicks)) {}

void MacroRecorder::Start(int delay_mode, int fixed_delay) {
    m_time_stamp = Now();
    m_last_input = 0;
    m_delay_mode = delay_mode;
    // Negative fixed delays become 0, and other modes keep 0.
    m_fixed_delay = delay_mode == kDelayFixed ? static_cast<uint32_t>(std::max(fixed_delay, 0)) : 0;
    m_recording = true;
}

uint32_t MacroRecorder::ElapsedSinceLastInput() {
    const uint32_t now = Now();
    // Unsigned subtraction keeps the distance right across the wrap of the tick count.
    const uint32_t elapsed = m_last_input == 0 ? 0 : std::min(now - m_last_input, kMaxElapsed);
    m_last_input = now;
    return elapsed;
}

uint32_t MacroRecorder::DelayBeforeInput(int event_count) {
    switch (m_delay_mode) {
        case kDelayRecorded: return ElapsedSinceLastInput();
        // The first input of a fixed-delay recording gets no delay.
        case kDelayFixed: return event_count > 0 ? m_fixed_delay : 0;
        default: return 0;
    }
}

uint32_t MacroRecorder::DelayAtStop(int event_count) { return DelayBeforeInput(event_count); }

}  // namespace corvatt
