/*
 * Turns stored macro records into the device's 4-byte macro events and prefixes them with a button
 * code. Key and button records each push one event: a code byte, two pause bytes and a data byte.
 * Delay records push nothing; their values are summed and written into the pause bytes of the
 * event already pushed, so each pause belongs to the event before it. BuildMacroData then keeps
 * whole events up to kMaxMacroEvents and reports whether any were cut.
 */
#include "protocol/MacroEncoder.h"

#include <algorithm>

#include "protocol/KeyUsage.h"

namespace corvatt {
namespace {

constexpr int kDelay = 1;
constexpr int kKeyDown = 2;
constexpr int kKeyUp = 3;
constexpr int kButtonDown = 4;
constexpr int kButtonUp = 5;

// Keys in these ranges are sent as a modifier bit with codes 0x20/0xA0; all other keys are sent as
// a usage with codes 0x30/0xB0.
bool TakesModifierPath(int vk) { return (vk >= 0xA0 && vk <= 0xA7) || vk == 0x5B || vk == 0x5D; }

// Writes into the last event, so it must only run once at least one event exists (count > 0).
void StorePause(std::vector<std::uint8_t>& events, long long pause) {
    const std::size_t at = events.size() - kMacroEventSize;
    // Only the low 16 bits are kept, low byte first; for example a pause of 70000 becomes 4464
    // (0x1170), stored as 0x70, 0x11.
    const unsigned low = static_cast<unsigned>(pause) & 0xFFFFu;
    events[at + 1] = static_cast<std::uint8_t>(low & 0xFF);
    events[at + 2] = static_cast<std::uint8_t>(low >> 8);
}

}  // namespace

int EncodeMacroRecords(const std::vector<MacroRecord>& records, std::vector<std::uint8_t>& events) {
    events.clear();
    long long pause = 0;
    int count = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const MacroRecord& r = records[i];
        if (r.type == kDelay) {
            pause += r.value;
            // A delay that ends the list goes into the last event; later events would otherwise
            // carry it.
            if (i + 1 == records.size() && count > 0) {
                StorePause(events, pause);
                pause = 0;
            }
            continue;
        }
        if (count > 0) {
            // Between two events, a zero or negative total becomes 1; for example key down
            // followed directly by key up stores a pause of 1.
            StorePause(events, pause <= 0 ? 1 : pause);
            pause = 0;
        }
        int code = 0;
        int data = 0;
        switch (r.type) {
            case kKeyDown:
                code = TakesModifierPath(r.value) ? 0x20 : 0x30;
                data = TakesModifierPath(r.value) ? ModifierBit(r.value) : VirtualKeyToUsage(r.value);
                break;
            case kKeyUp:
                code = TakesModifierPath(r.value) ? 0xA0 : 0xB0;
                data = TakesModifierPath(r.value) ? ModifierBit(r.value) : VirtualKeyToUsage(r.value);
                break;
            case kButtonDown:
                code = 0x10;
                data = r.value;
                break;
            case kButtonUp:
                code = 0x90;
                data = r.value;
                break;
            // An unknown type pushes no event and is not counted, although a pause pending before
            // it has already been stored and reset.
            default: continue;
        }
        events.push_back(static_cast<std::uint8_t>(code));
        // The pause starts as 1 and is overwritten once a later event or a trailing delay follows.
        events.push_back(0x01);
        events.push_back(0x00);
        events.push_back(static_cast<std::uint8_t>(data & 0xFF));
        ++count;
    }
    return count;
}

std::vector<std::uint8_t> BuildMacroData(int button_code, const std::vector<std::uint8_t>& events, bool* cut) {
    // Only whole events count; a partial tail is not copied.
    const std::size_t whole = events.size() / kMacroEventSize;
    const std::size_t kept = std::min<std::size_t>(whole, kMaxMacroEvents);
    if (cut != nullptr) *cut = kept < whole;
    std::vector<std::uint8_t> data;
    data.reserve(1 + kept * kMacroEventSize);
    // The low byte of the button code comes first, then the kept events unchanged.
    data.push_back(static_cast<std::uint8_t>(button_code & 0xFF));
    data.insert(data.end(), events.begin(), events.begin() + static_cast<std::ptrdiff_t>(kept * kMacroEventSize));
    return data;
}

}  // namespace corvatt
