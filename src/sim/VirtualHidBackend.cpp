/*
 * Simulates HID mice and receivers in memory: each plugged device shows four interfaces with fixed
 * usages and report descriptors, and every handle opened on one of them sends its writes and reads
 * through one shared Core guarded by a single mutex. A write to the protocol interface goes to the
 * device's VirtualMouse, and its reply is queued, withheld, delayed, marked busy, replaced by junk
 * or answered by removing the device, as the injected fault decides; a write to the upgrade
 * interface may install new firmware and replug the device. A read on the protocol interface takes
 * queued replies before unsolicited notifications, each once its due time has come, and either
 * waits on a condition variable or, under virtual time, moves the clock forward. Arrival and
 * removal events are gathered under the lock and handed to the device-change hook only after the
 * lock is released.
 */
#include "sim/VirtualHidBackend.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <fmt/format.h>

namespace corvatt {
namespace {

// Every device has exactly this many interfaces; paths, kUsages and the report descriptors are all
// indexed by interface number 0 to 3.
constexpr int kInterfaceCount = 4;
// Only these two interfaces act on writes; writes to interfaces 0 and 1 are accepted (Write
// returns len) and ignored, and reads on any interface but the protocol one only wait out their
// timeout or a wake.
constexpr int kProtocolInterface = 2;
constexpr int kUpgradeInterface = 3;

struct InterfaceUsage {
    std::uint16_t usage_page;
    std::uint16_t usage;
};
// Enumerate reports row i as the usage page and usage of interface i.
constexpr InterfaceUsage kUsages[kInterfaceCount] = {
    {0x0001, 0x0002}, {0x000C, 0x0001}, {0xFF01, 0x0010}, {0xFFEF, 0x0000}};

// due is in Core::Now() milliseconds; Read hands the bytes out only once due <= now.
struct Pending {
    std::int64_t due = 0;
    std::vector<std::uint8_t> bytes;
};

// A device stays in Core::devices after it is unplugged (plugged false), so its id is never
// reused, and State, SetBattery and InjectFault still reach it.
struct SimDevice {
    int id = 0;
    const VirtualModel* model = nullptr;
    std::unique_ptr<VirtualMouse> mouse;
    bool plugged = true;
    FaultSpec fault;
    // Read looks at replies before notifications, so a reply due now comes out ahead of a
    // notification that fell due earlier.
    std::deque<Pending> replies;        // answers to requests, delivered first
    std::deque<Pending> notifications;  // unsolicited reports
    // State of the generator for the kGarbage fault, advanced once per junk byte, so successive
    // junk replies differ.
    std::uint32_t garbage_seed = 0x2545F491u;
    std::vector<std::string> paths;
    // Disabled while not positive; otherwise counts down once per upgrade packet that
    // HandleUpgradePacket does not accept, and the device is removed when it reaches 0.
    int unplug_after_upgrade_writes = -1;
};

// ASCII-only upper-casing, so that path lookups ignore letter case.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Strips spaces and tabs at both ends only; inner blanks stay.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// Held by shared_ptr in both the backend and every handle, so an open handle keeps the Core alive
// after the backend is gone.
struct VirtualHidBackend::Core {
    mutable std::mutex mutex;
    std::condition_variable cv;
    std::map<int, std::unique_ptr<SimDevice>> devices;
    int next_id = 1;
    // When set, Now returns virtual_now, which moves only through AdvanceTime, SleepFor or Read
    // jumping to the next due time or to its deadline.
    bool virtual_time = false;
    std::int64_t virtual_now = 0;
    // Real-time Now counts milliseconds from this point, and Read turns its deadline back into a
    // time point as epoch plus that count.
    const std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();
    DeviceChangeHook hook;
    // A single flag: the first idle read that sees it clears it and returns, so one WakeReaders
    // ends one idle read, and if none is waiting the next idle read returns at once.
    bool wake_pending = false;  // ends the current or next idle read
    bool idle_wake = true;      // WakeReaders ends idle reads

    // All callers shown hold the mutex, which also guards virtual_now.
    std::int64_t Now() const {
        if (virtual_time) {
            return virtual_now;
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - epoch).count();
    }

    SimDevice* Find(int id) {
        const auto it = devices.find(id);
        return it == devices.end() ? nullptr : it->second.get();
    }

    // Searches only plugged devices and every one of their interface paths; interface_number is
    // written only on a hit.
    SimDevice* FindPlugged(const std::string& path, int& interface_number) {
        const std::string upper = Upper(path);
        for (auto& [id, device] : devices) {
            if (!device->plugged) {
                continue;
            }
            for (int i = 0; i < kInterfaceCount; ++i) {
                if (Upper(device->paths[i]) == upper) {
                    interface_number = i;
                    return device.get();
                }
            }
        }
        return nullptr;
    }

    // Marks the device gone; returns the removal events to post.
    std::vector<std::pair<int, std::string>> Remove(SimDevice& device) {
        std::vector<std::pair<int, std::string>> events;
        // An already unplugged device yields no events, so removing it twice posts nothing the
        // second time.
        if (!device.plugged) {
            return events;
        }
        device.plugged = false;
        // Pending reports are dropped so that a device plugged back in does not deliver stale
        // answers.
        device.replies.clear();
        device.notifications.clear();
        for (const std::string& path : device.paths) {
            events.emplace_back(0x8004, path);
        }
        // Wakes reads blocked in Read so they see plugged false and return -1.
        cv.notify_all();
        return events;
    }

    // Takes the mutex itself, so it must be called with the mutex released; the hook is copied
    // under the lock and called without it, so a hook that calls back into the backend does not
    // deadlock.
    void Post(const std::vector<std::pair<int, std::string>>& events) {
        DeviceChangeHook copy;
        {
            std::lock_guard lock(mutex);
            copy = hook;
        }
        if (!copy) {
            return;
        }
        for (const auto& [event, path] : events) {
            copy(event, path);
        }
    }

    // A delay of 0 stamps the report due at Now(), so it can be read at once; the notify lets a
    // waiting reader recompute its wake time.
    void Queue(SimDevice& device, std::deque<Pending>& queue, const VirtualMouse::Report& report, int delay_ms) {
        queue.push_back(Pending{Now() + delay_ms, std::vector<std::uint8_t>(report.begin(), report.end())});
        (void)device;
        cv.notify_all();
    }

    // A request on the protocol interface: the reply, as the fault in force lets it come.
    void WriteRequest(SimDevice& device, const std::uint8_t* data, std::size_t len,
                      std::vector<std::pair<int, std::string>>& events) {
        // Byte 0 is the report id and is not passed to the mouse. A request without a reply
        // returns here before the fault is looked at, so it spends none of the fault's count.
        std::optional<VirtualMouse::Report> reply = device.mouse->HandleRequest(data + 1, len - 1);
        if (!reply) {
            return;
        }
        FaultSpec& fault = device.fault;
        // Kind and delay are copied before the count-down may reset the fault, so the request that
        // used up the count still gets that fault.
        const SimFault kind = fault.kind;
        const int delay_ms = fault.delay_ms;
        // The fault hits the next count answered requests and then reverts to none; with count 2,
        // the first two are faulted and the third is answered normally. A count that is not
        // positive is never counted down, so that fault stays until replaced.
        if (kind != SimFault::kNone && fault.count > 0 && --fault.count == 0) {
            fault = FaultSpec{};
        }
        switch (kind) {
            case SimFault::kNone: Queue(device, device.replies, *reply, 0); break;
            case SimFault::kNoReply: break;
            case SimFault::kLateReply: Queue(device, device.replies, *reply, delay_ms); break;
            case SimFault::kBusyReply:
                (*reply)[1] = 0x01;
                Queue(device, device.replies, *reply, 0);
                break;
            case SimFault::kGarbage: {
                // Every byte takes the top byte of a linear congruential step, then byte 1 gets
                // its high bit set whatever the generator gave.
                VirtualMouse::Report junk{};
                for (std::uint8_t& b : junk) {
                    device.garbage_seed = device.garbage_seed * 1664525u + 1013904223u;
                    b = static_cast<std::uint8_t>(device.garbage_seed >> 24);
                }
                junk[1] |= 0x80;
                Queue(device, device.replies, junk, 0);
                break;
            }
            // The request gets no reply; the removal events go back through events so that Write
            // posts them after unlocking.
            case SimFault::kUnplugDuringExchange: events = Remove(device); break;
        }
    }

    // Returns len for any write to a plugged device, even on interfaces that ignore it, and -1 for
    // an unknown or unplugged id or empty data.
    int Write(int id, int interface_number, const std::uint8_t* data, std::size_t len) {
        std::vector<std::pair<int, std::string>> events;
        int result = static_cast<int>(len);
        {
            std::lock_guard lock(mutex);
            SimDevice* device = Find(id);
            if (device == nullptr || !device->plugged || data == nullptr || len == 0) {
                return -1;
            }
            VirtualMouseState& state = device->mouse->State();
            // The count and the last packet are recorded before HandleUpgradePacket runs, so they
            // include the packet that completes the upgrade.
            if (interface_number == kUpgradeInterface) {
                ++state.upgrade_writes;
                state.last_upgrade_report.assign(data, data + len);
                if (device->mouse->HandleUpgradePacket(data, len)) {
                    // The new firmware starts: the device leaves and comes back with its new
                    // release number.
                    events = Remove(*device);
                    // Remove has cleared the queues and listed one removal per path; plugged is
                    // set again and one arrival per path follows, so the hook sees every removal
                    // before any arrival, and the device keeps its id and paths.
                    device->plugged = true;
                    for (const std::string& path : device->paths) events.emplace_back(0x8000, path);
                } else if (device->unplug_after_upgrade_writes > 0 && --device->unplug_after_upgrade_writes == 0) {
                    events = Remove(*device);
                }
            } else if (interface_number == kProtocolInterface && data[0] == 0) {
                WriteRequest(*device, data, len, events);
            }
        }
        // Posted after the lock is released, so the hook may call back into the backend.
        Post(events);
        return result;
    }

    // Returns the number of bytes copied, 0 on timeout or wake, and -1 once the device is unknown
    // or unplugged, also in the middle of a wait, since Remove notifies. With timeout 100 at now
    // 1000 the deadline is 1100; a reply due at 1030 is waited for until 1030 in real time, while
    // under virtual time virtual_now jumps to 1030 and the loop delivers it without waiting.
    int Read(int id, int interface_number, std::uint8_t* data, std::size_t len, int timeout_ms, bool* woken) {
        std::unique_lock lock(mutex);
        // A negative timeout counts as 0: one pass, no waiting.
        const std::int64_t deadline = Now() + std::max(timeout_ms, 0);
        for (;;) {
            SimDevice* device = Find(id);
            if (device == nullptr || !device->plugged) {
                return -1;
            }
            // Only idle reads pass woken; the wake is checked before the queues, so it ends the
            // read even when a report is ready.
            if (woken != nullptr && wake_pending) {
                wake_pending = false;
                *woken = true;
                return 0;
            }
            const std::int64_t now = Now();
            // deadline + 1 stands for nothing falling due within the timeout.
            std::int64_t next_due = deadline + 1;
            if (interface_number == kProtocolInterface) {
                for (std::deque<Pending>* queue : {&device->replies, &device->notifications}) {
                    if (queue->empty()) {
                        continue;
                    }
                    if (queue->front().due <= now) {
                        const std::vector<std::uint8_t> bytes = std::move(queue->front().bytes);
                        queue->pop_front();
                        // A report longer than len is cut to len, and the rest is lost because the
                        // entry has already been popped.
                        const std::size_t n = std::min(len, bytes.size());
                        std::copy_n(bytes.begin(), n, data);
                        return static_cast<int>(n);
                    }
                    next_due = std::min(next_due, queue->front().due);
                }
            }
            // Under virtual time the read never blocks: it jumps the clock to the next due report,
            // or to the deadline and returns 0, so an empty read uses its whole timeout instantly.
            if (virtual_time) {
                if (next_due <= deadline) {
                    virtual_now = std::max(virtual_now, next_due);
                    continue;
                }
                virtual_now = std::max(virtual_now, deadline);
                return 0;
            }
            if (now >= deadline) {
                return 0;
            }
            // Waits until the earlier of the deadline and the next due time; any wakeup just runs
            // the loop again.
            cv.wait_until(lock, epoch + std::chrono::milliseconds(std::min(deadline, next_due)));
        }
    }
};

namespace {

// Bound to a device id and an interface; the device is looked up on each call, so after an upgrade
// replug (same id) the handle works again, while after Unplug it keeps returning -1.
class VirtualHandle : public HidHandle {
public:
    VirtualHandle(std::shared_ptr<VirtualHidBackend::Core> core, int id, int interface_number, std::string product)
        : m_core(std::move(core)), m_id(id), m_interface(interface_number), m_product(std::move(product)) {}

    int Write(const std::uint8_t* data, std::size_t len) override {
        return m_core->Write(m_id, m_interface, data, len);
    }
    int Read(std::uint8_t* data, std::size_t len, int timeout_ms) override {
        return m_core->Read(m_id, m_interface, data, len, timeout_ms, nullptr);
    }
    int ReadIdle(std::uint8_t* data, std::size_t len, int timeout_ms, bool& woken) override {
        woken = false;
        // With idle wake off, woken stays false and wake_pending is left set for a later idle read
        // that may wake.
        return m_core->Read(m_id, m_interface, data, len, timeout_ms, CanWakeIdleRead() ? &woken : nullptr);
    }
    bool CanWakeIdleRead() const override {
        std::lock_guard lock(m_core->mutex);
        return m_core->idle_wake;
    }
    // The product string captured at Open.
    std::string ProductString() override { return m_product; }

private:
    std::shared_ptr<VirtualHidBackend::Core> m_core;
    int m_id;
    int m_interface;
    std::string m_product;
};

}  // namespace

VirtualHidBackend::VirtualHidBackend() : m_core(std::make_shared<Core>()) {}

// Clears the hook under the lock, so Post calls from handles that still hold the Core find no
// hook.
VirtualHidBackend::~VirtualHidBackend() {
    std::lock_guard lock(m_core->mutex);
    m_core->hook = nullptr;
}

// A blank list yields the single name "v1-wired". On failure names holds only the rejected item,
// so "v1-wired,,x" and a trailing comma both fail on an empty name.
bool VirtualHidBackend::ParseList(std::string_view list, std::vector<std::string>& names) {
    names.clear();
    list = Trim(list);
    if (list.empty()) {
        names.emplace_back("v1-wired");
        return true;
    }
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = Trim(list.substr(0, comma));
        if (name.empty() || FindVirtualModel(name) == nullptr) {
            names.clear();
            names.emplace_back(name);
            return false;
        }
        names.emplace_back(name);
        if (comma == std::string_view::npos) {
            return true;
        }
        list.remove_prefix(comma + 1);
    }
}

// On failure error receives the rejected name as ParseList left it.
std::shared_ptr<VirtualHidBackend> VirtualHidBackend::Create(std::string_view list, std::string* error) {
    std::vector<std::string> names;
    if (!ParseList(list, names)) {
        if (error != nullptr) {
            *error = names.empty() ? std::string() : names.front();
        }
        return nullptr;
    }
    auto backend = std::make_shared<VirtualHidBackend>();
    for (const std::string& name : names) {
        backend->Plug(name);
    }
    return backend;
}

// An interface number outside 0 to 3 gets an empty static vector rather than an error.
const std::vector<std::uint8_t>& VirtualHidBackend::InterfaceDescriptor(int interface_number) {
    static const std::vector<std::uint8_t> kDescriptors[kInterfaceCount] = {
        // boot mouse: three buttons, X, Y, wheel
        {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00,
         0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0x05, 0x01, 0x09, 0x30,
         0x09, 0x31, 0x09, 0x38, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x03, 0x81, 0x06, 0xC0, 0xC0},
        // consumer control
        {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x03, 0x19,
         0x00, 0x2A, 0xFF, 0x03, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0},
        // vendor 0xFF01/0x0010, 64-byte input and output reports
        {0x06, 0x01, 0xFF, 0x09, 0x10, 0xA1, 0x01, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
         0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x09, 0x02, 0x95, 0x40, 0x91, 0x02, 0xC0},
        // upgrade 0xFFEF/0x0000
        {0x06, 0xEF, 0xFF, 0x09, 0x00, 0xA1, 0x01, 0x09, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
         0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x09, 0x02, 0x95, 0x40, 0x91, 0x02, 0xC0},
    };
    static const std::vector<std::uint8_t> kNone;
    if (interface_number < 0 || interface_number >= kInterfaceCount) {
        return kNone;
    }
    return kDescriptors[interface_number];
}

// Four entries per plugged device, in id order and then interface order; the release number is
// read live, so after an upgrade replug the new one shows.
std::vector<HidDeviceInfo> VirtualHidBackend::Enumerate() {
    std::vector<HidDeviceInfo> result;
    std::lock_guard lock(m_core->mutex);
    for (const auto& [id, device] : m_core->devices) {
        if (!device->plugged) {
            continue;
        }
        for (int i = 0; i < kInterfaceCount; ++i) {
            HidDeviceInfo info;
            info.path = device->paths[i];
            info.vendor_id = device->model->vendor_id;
            info.product_id = device->model->product_id;
            info.release_number = device->mouse->State().release_number;
            info.usage_page = kUsages[i].usage_page;
            info.usage = kUsages[i].usage;
            info.interface_number = i;
            info.product = device->model->product;
            result.push_back(std::move(info));
        }
    }
    return result;
}

// Null for a path that matches no plugged device; the match ignores case.
std::unique_ptr<HidHandle> VirtualHidBackend::Open(const std::string& path) {
    std::lock_guard lock(m_core->mutex);
    int interface_number = -1;
    SimDevice* device = m_core->FindPlugged(path, interface_number);
    if (device == nullptr) {
        return nullptr;
    }
    return std::make_unique<VirtualHandle>(m_core, device->id, interface_number, device->model->product);
}

bool VirtualHidBackend::ReadReportDescriptor(const std::string& path, std::vector<std::uint8_t>& descriptor) {
    std::lock_guard lock(m_core->mutex);
    int interface_number = -1;
    if (m_core->FindPlugged(path, interface_number) == nullptr) {
        return false;
    }
    descriptor = InterfaceDescriptor(interface_number);
    return true;
}

// The flag is set under the lock before the notify, so a reader that wakes always sees it.
void VirtualHidBackend::WakeReaders() {
    {
        std::lock_guard lock(m_core->mutex);
        m_core->wake_pending = true;
    }
    m_core->cv.notify_all();
}

void VirtualHidBackend::SetDeviceChangeHook(DeviceChangeHook hook) {
    std::lock_guard lock(m_core->mutex);
    m_core->hook = std::move(hook);
}

// Returns 0 for an unknown model name, otherwise a fresh id counting up from 1. A receiver plugged
// with its mouse off queues a status notification at once, so the first protocol read reports it.
int VirtualHidBackend::Plug(std::string_view model_name, bool mouse_on) {
    const VirtualModel* model = FindVirtualModel(model_name);
    if (model == nullptr) {
        return 0;
    }
    std::vector<std::pair<int, std::string>> events;
    int id = 0;
    {
        std::lock_guard lock(m_core->mutex);
        id = m_core->next_id++;
        auto device = std::make_unique<SimDevice>();
        device->id = id;
        device->model = model;
        device->mouse = std::make_unique<VirtualMouse>(*model);
        for (int i = 0; i < kInterfaceCount; ++i) {
            // The path carries the vendor, product, interface number and a hex value offset by the
            // id, so two devices of the same model get distinct paths.
            device->paths.push_back(fmt::format(
                "\\\\?\\HID#VID_{:04X}&PID_{:04X}&MI_{:02d}#8&{:08X}&0&0000#{{4d1e55b2-f16f-11cf-88cb-001111000030}}",
                model->vendor_id, model->product_id, i, 0x2C5E1A00u + static_cast<unsigned>(id)));
            events.emplace_back(0x8000, device->paths.back());
        }
        if (device->mouse->State().is_receiver && !mouse_on) {
            device->mouse->State().mouse_on = false;
            m_core->Queue(*device, device->notifications, device->mouse->ReceiverStatus(), 0);
        }
        m_core->devices[id] = std::move(device);
    }
    m_core->Post(events);
    return id;
}

// False for an unknown id or a device already unplugged.
bool VirtualHidBackend::Unplug(int id) {
    std::vector<std::pair<int, std::string>> events;
    {
        std::lock_guard lock(m_core->mutex);
        SimDevice* device = m_core->Find(id);
        if (device == nullptr || !device->plugged) {
            return false;
        }
        events = m_core->Remove(*device);
    }
    m_core->Post(events);
    return true;
}

// Takes a snapshot of the ids first; each Unplug locks and posts on its own, so the hook runs
// unlocked.
void VirtualHidBackend::UnplugAll() {
    for (int id : PluggedIds()) {
        Unplug(id);
    }
}

std::vector<int> VirtualHidBackend::PluggedIds() const {
    std::vector<int> ids;
    std::lock_guard lock(m_core->mutex);
    for (const auto& [id, device] : m_core->devices) {
        if (device->plugged) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<std::string> VirtualHidBackend::InterfacePaths(int id) const {
    std::lock_guard lock(m_core->mutex);
    const SimDevice* device = m_core->Find(id);
    return device == nullptr ? std::vector<std::string>() : device->paths;
}

// Only plugged receivers qualify; a status notification is queued only on a real change, so
// setting the same value again queues nothing.
bool VirtualHidBackend::SetMouseOn(int id, bool on) {
    std::lock_guard lock(m_core->mutex);
    SimDevice* device = m_core->Find(id);
    if (device == nullptr || !device->plugged || !device->mouse->State().is_receiver) {
        return false;
    }
    VirtualMouseState& state = device->mouse->State();
    if (state.mouse_on != on) {
        state.mouse_on = on;
        m_core->Queue(*device, device->notifications, device->mouse->ReceiverStatus(), 0);
    }
    return true;
}

// Works on unplugged devices too and queues no report; the new levels only show in later replies.
bool VirtualHidBackend::SetBattery(int id, std::uint8_t battery_a, std::uint8_t battery_b) {
    std::lock_guard lock(m_core->mutex);
    SimDevice* device = m_core->Find(id);
    if (device == nullptr) {
        return false;
    }
    device->mouse->State().battery_a = battery_a;
    device->mouse->State().battery_b = battery_b;
    return true;
}

// A count of 0 is rejected; the new fault replaces any fault still in force.
bool VirtualHidBackend::InjectFault(int id, FaultSpec fault) {
    std::lock_guard lock(m_core->mutex);
    SimDevice* device = m_core->Find(id);
    if (device == nullptr || fault.count == 0) {
        return false;
    }
    device->fault = fault;
    return true;
}

// A value that is not positive disables the count-down, since Write acts only while it is above 0.
bool VirtualHidBackend::UnplugAfterUpgradeWrites(int id, int writes) {
    std::lock_guard lock(m_core->mutex);
    SimDevice* device = m_core->Find(id);
    if (device == nullptr) return false;
    device->unplug_after_upgrade_writes = writes;
    return true;
}

bool VirtualHidBackend::ClearFault(int id) { return InjectFault(id, FaultSpec{}); }

// Due now and appended after any pending notifications; queued replies are still read first.
bool VirtualHidBackend::PushInputReport(int id, const std::vector<std::uint8_t>& report) {
    std::lock_guard lock(m_core->mutex);
    SimDevice* device = m_core->Find(id);
    if (device == nullptr || !device->plugged || report.empty()) {
        return false;
    }
    device->notifications.push_back(Pending{m_core->Now(), report});
    m_core->cv.notify_all();
    return true;
}

// Stage and count, each 0 to 15, are packed into the high and low halves of byte 1; stage 2 with
// count 5 gives 0x25.
bool VirtualHidBackend::SendDpiState(int id, int stage, int count) {
    if (stage < 0 || stage > 15 || count < 0 || count > 15) {
        return false;
    }
    std::vector<std::uint8_t> report(VirtualMouse::kReportSize, 0);
    report[0] = 0xC2;
    report[1] = static_cast<std::uint8_t>((stage << 4) | count);
    return PushInputReport(id, report);
}

// Moves dpi_index on cyclically using dpi_count clamped to 1..15, so a count of 0 acts as 1: with
// count 4, index 3 becomes 0. Byte 1 carries the new index and the low half of the stored count. A
// receiver with its mouse off refuses the press.
bool VirtualHidBackend::PressDpiButton(int id) {
    std::lock_guard lock(m_core->mutex);
    SimDevice* device = m_core->Find(id);
    if (device == nullptr || !device->plugged) {
        return false;
    }
    VirtualMouseState& state = device->mouse->State();
    if (state.is_receiver && !state.mouse_on) {
        return false;
    }
    VirtualSettings& settings = state.settings;
    const int count = std::clamp<int>(settings.dpi_count, 1, 15);
    settings.dpi_index = static_cast<std::uint8_t>((settings.dpi_index + 1) % count);
    std::vector<std::uint8_t> report(VirtualMouse::kReportSize, 0);
    report[0] = 0xC2;
    report[1] = static_cast<std::uint8_t>((settings.dpi_index << 4) | (settings.dpi_count & 0x0F));
    device->notifications.push_back(Pending{m_core->Now(), report});
    m_core->cv.notify_all();
    return true;
}

// Works on unplugged devices too; the handler is set on the device's VirtualMouse.
bool VirtualHidBackend::SetHandler(int id, std::uint8_t command, VirtualMouse::CommandHandler handler) {
    std::lock_guard lock(m_core->mutex);
    SimDevice* device = m_core->Find(id);
    if (device == nullptr) {
        return false;
    }
    device->mouse->SetHandler(command, std::move(handler));
    return true;
}

// A copy of the state taken under the lock, so the caller may read it without locking.
std::optional<VirtualMouseState> VirtualHidBackend::State(int id) const {
    std::lock_guard lock(m_core->mutex);
    const SimDevice* device = m_core->Find(id);
    if (device == nullptr) {
        return std::nullopt;
    }
    return device->mouse->State();
}

// Read by every idle read through CanWakeIdleRead, so a change applies to the next idle read.
void VirtualHidBackend::SetIdleReadWake(bool on) {
    std::lock_guard lock(m_core->mutex);
    m_core->idle_wake = on;
}

// Switching on starts the virtual clock at the current real value, so time never runs backwards;
// the notify lets blocked real-time reads take the new mode on their next pass.
void VirtualHidBackend::SetVirtualTime(bool on) {
    std::lock_guard lock(m_core->mutex);
    if (on && !m_core->virtual_time) {
        m_core->virtual_now = m_core->Now();
    }
    m_core->virtual_time = on;
    m_core->cv.notify_all();
}

// Has no effect unless virtual time is on, and a count that is not positive is ignored.
void VirtualHidBackend::AdvanceTime(std::chrono::milliseconds ms) {
    std::lock_guard lock(m_core->mutex);
    if (m_core->virtual_time && ms.count() > 0) {
        m_core->virtual_now += ms.count();
    }
}

std::int64_t VirtualHidBackend::NowMs() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->Now();
}

// Under virtual time it only moves the clock forward (negative counts add nothing) and returns at
// once; otherwise it sleeps for real with the lock released.
void VirtualHidBackend::SleepFor(std::chrono::milliseconds ms) {
    {
        std::lock_guard lock(m_core->mutex);
        if (m_core->virtual_time) {
            m_core->virtual_now += std::max<std::int64_t>(ms.count(), 0);
            return;
        }
    }
    std::this_thread::sleep_for(ms);
}

}  // namespace corvatt
