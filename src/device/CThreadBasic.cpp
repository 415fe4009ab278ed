/*
 * Runs one worker thread per object. The thread calls the derived RunWorkerStep either once or in
 * a loop, pausing between passes on the attached TaskQueue or on a private condition variable.
 * Start records the mode, interval and start time, resets the done event and launches ThreadProc,
 * which signals the done event when it returns; StopWorker waits on that event before joining. The
 * atomic running flag is the shared stop signal: stopping clears it and then wakes both possible
 * pauses so the loop ends without waiting out its interval.
 */
#include "device/CThreadBasic.h"

#include <pthread.h>

#include "device/TaskQueue.h"

namespace corvatt {

void DoneEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

void DoneEvent::Signal() {
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    m_cv.notify_all();
}

bool DoneEvent::WaitFor(std::chrono::milliseconds max) {
    std::unique_lock lock(m_mutex);
    // The predicate form returns the flag as it stands when the wait ends, so true means
    // signalled; false means the time ran out with the flag still clear.
    return m_cv.wait_for(lock, max, [this] { return m_signalled; });
}

bool DoneEvent::IsSignalled() const {
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

CThreadBasic::~CThreadBasic() {
    // Safety net only: the derived part is gone by now (the queue may be too), so
    // derived classes join in their own destructor.
    if (!m_thread.joinable()) {
        // Not joinable means never started or already joined, so there is nothing to stop.
        return;
    }
    m_running.store(0);
    if (m_queue != nullptr) {
        m_queue->Wake();
    }
    m_pause_cv.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CThreadBasic::StartWorker() { return Start(true, kDefaultInterval); }

bool CThreadBasic::Start(bool loop_mode, std::chrono::milliseconds interval) {
    if (m_thread.joinable()) {
        // A thread still running, or one that has not reached its done signal, is in use; a
        // finished one is joined here, because assigning to a joinable std::thread calls
        // std::terminate.
        if (IsRunning() || !m_done.IsSignalled()) {
            return false;
        }
        m_thread.join();
    }
    m_loop_mode = loop_mode;
    m_interval = interval;
    m_running.store(1);
    // Steady-clock milliseconds cut to 32 bits, so the value wraps about every 49.7 days.
    m_start_time = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    // Cleared before the thread starts, so a signal left from the previous run is not taken as the
    // end of this one.
    m_done.Reset();
    m_thread = std::thread(&CThreadBasic::ThreadProc, this);
    pthread_setname_np(m_thread.native_handle(), "device worker");
    return true;
}

bool CThreadBasic::StopWorker(std::chrono::milliseconds max_wait) {
    if (!m_thread.joinable()) {
        return true;
    }
    {
        std::lock_guard lock(m_pause_mutex);
        // Cleared under the pause mutex: the pause checks its predicate under that mutex, so the
        // change cannot fall between that check and the wait, and the notify is not lost.
        m_running.store(0);
    }
    if (m_queue != nullptr) {
        m_queue->Wake();
    }
    m_pause_cv.notify_all();
    if (!m_done.WaitFor(max_wait)) {
        // On timeout the thread is left joinable and may still be inside a step.
        return false;
    }
    m_thread.join();
    return true;
}

void CThreadBasic::JoinWorker() {
    // A zero wait sends the stop signals without waiting; the join below then blocks until the
    // thread ends.
    StopWorker(std::chrono::milliseconds::zero());
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CThreadBasic::ThreadProc() {
    if (m_loop_mode) {
        // Running is checked before each pass, so a stop during a step takes effect after that
        // step and its pause.
        while (IsRunning()) {
            RunWorkerStep();
            Pause();
        }
    } else {
        RunWorkerStep();
    }
    m_done.Signal();
}

void CThreadBasic::Pause() {
    if (m_queue != nullptr) {
        auto stopped = [this] { return !IsRunning(); };
        // With no idle work the wait has no time limit and ends only when a code is queued or the
        // worker stops.
        m_queue->WaitFor(HasIdleWork() ? m_interval : TaskQueue::kForever, stopped);
        return;
    }
    std::unique_lock lock(m_pause_mutex);
    m_pause_cv.wait_for(lock, m_interval, [this] { return !IsRunning(); });
}

}  // namespace corvatt
