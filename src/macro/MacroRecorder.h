#pragma once

#include <cstdint>
#include <functional>

namespace corvatt {

// The recorder's timing: whether it records, its delay mode, the time of the last input and
// the time stamps it gives. It holds no lock; MacroPage guards it.
class MacroRecorder {
public:
    // Milliseconds since some start, 32 bits (wraps after 49.7 days).
    using TickSource = std::function<uint32_t()>;

    static constexpr int kDelayNone = 0;
    static constexpr int kDelayRecorded = 1;
    static constexpr int kDelayFixed = 2;
    // The longest pause recorded.
    static constexpr uint32_t kMaxElapsed = 31000;
    // Events (not delays) a recording may fill the list with.
    static constexpr int kEventLimit = 30;

    // Without a source the steady clock is used.
    explicit MacroRecorder(TickSource ticks = {});

    uint32_t Now() const { return m_ticks(); }
    bool IsRecording() const { return m_recording; }
    int DelayMode() const { return m_delay_mode; }

    // Starts a recording: time stamps count on from now, no input seen yet.
    void Start(int delay_mode, int fixed_delay);
    void Stop() { m_recording = false; }

    // Time since the previous input, at most kMaxElapsed; 0 for the first. The input time
    // becomes now.
    uint32_t ElapsedSinceLastInput();
    // The next record's time stamp.
    uint32_t NextTimeStamp() { return ++m_time_stamp; }
    // The delay record to add before an input when the list holds event_count events (0: none).
    uint32_t DelayBeforeInput(int event_count);
    // The delay record to add when the recording stops (0: none).
    uint32_t DelayAtStop(int event_count);

private:
    TickSource m_ticks;
    bool m_recording = false;
    int m_delay_mode = kDelayNone;
    uint32_t m_last_input = 0;
    uint32_t m_fixed_delay = 0;
    uint32_t m_time_stamp = 0;
};

}  // namespace corvatt
