#pragma once

#include <mutex>
#include <set>

#include "platform/KeyCapture.h"

namespace corvatt {

// Key capture for tests: packets are fed by hand and key states set by hand. Feed calls the
// sink on the calling thread, as the real service calls it on its own.
class MemoryKeyCapture : public KeyCapture {
public:
    bool Register(PacketSink sink) override;
    bool IsKeyDown(int vkey) const override;
    bool SeesOtherPrograms() const override;

    // Delivers a packet to the registered sink; false when nothing is registered.
    bool Feed(const RawKeyPacket& packet);
    void SetKeyDown(int vkey, bool down);
    // The next count registrations fail.
    void FailRegistrations(int count);
    int RegisterCalls() const;
    void SetSeesOtherPrograms(bool sees);

private:
    mutable std::mutex m_mutex;
    PacketSink m_sink;
    std::set<int> m_down;
    int m_failures = 0;
    int m_register_calls = 0;
    bool m_sees_other_programs = true;
};

}  // namespace corvatt
