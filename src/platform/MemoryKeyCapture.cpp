/*
 * Implements KeyCapture for tests from state set by hand under one mutex: Register stores the sink
 * unless failures are pending, Feed passes packets to it, and IsKeyDown answers from a set of
 * pressed codes.
 */
#include "platform/MemoryKeyCapture.h"

namespace corvatt {

bool MemoryKeyCapture::Register(PacketSink sink) {
    std::lock_guard lock(m_mutex);
    // Every call is counted, failed ones too; each pending failure uses up one call and keeps the
    // previous sink.
    ++m_register_calls;
    if (m_failures > 0) {
        --m_failures;
        return false;
    }
    m_sink = std::move(sink);
    return true;
}

bool MemoryKeyCapture::IsKeyDown(int vkey) const {
    std::lock_guard lock(m_mutex);
    return m_down.count(vkey) != 0;
}

bool MemoryKeyCapture::SeesOtherPrograms() const {
    std::lock_guard lock(m_mutex);
    return m_sees_other_programs;
}

bool MemoryKeyCapture::Feed(const RawKeyPacket& packet) {
    PacketSink sink;
    {
        std::lock_guard lock(m_mutex);
        // The sink is copied and called outside the lock, so it may call back into IsKeyDown or
        // SetKeyDown without deadlock.
        sink = m_sink;
    }
    if (!sink) return false;
    sink(packet);
    return true;
}

void MemoryKeyCapture::SetKeyDown(int vkey, bool down) {
    std::lock_guard lock(m_mutex);
    if (down) {
        m_down.insert(vkey);
    } else {
        m_down.erase(vkey);
    }
}

void MemoryKeyCapture::FailRegistrations(int count) {
    std::lock_guard lock(m_mutex);
    m_failures = count;
}

int MemoryKeyCapture::RegisterCalls() const {
    std::lock_guard lock(m_mutex);
    return m_register_calls;
}

void MemoryKeyCapture::SetSeesOtherPrograms(bool sees) {
    std::lock_guard lock(m_mutex);
    m_sees_other_programs = sees;
}

}  // namespace corvatt
