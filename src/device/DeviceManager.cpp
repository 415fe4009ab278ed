/*
 * Keeps the process-wide list of opened HID devices and the catalogue of supported vendor and
 * product ids, and carries all report traffic to them. EnumerateDevice opens each supported,
 * accepted interface that a backend lists, asks it for its info block and resolves a device type
 * from the catalogue. GetCurrentHandle then picks the entry of the current type, preferring a
 * direct entry (mode 0) over a receiver (mode 1), and caches the choice until the type changes or
 * the list is closed. The step mutex serializes whole operations, and nested calls on the same
 * thread take it again; the list mutex guards the entry and catalogue vectors. SetCurrentType ends
 * a worker's idle read so that it can get the step lock quickly.
 */
#include "device/DeviceManager.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "device/OutputReport.h"
#include "device/ReportDescriptor.h"
#include "platform/Log.h"

namespace corvatt {
namespace {

constexpr std::size_t kMaxProductCharacters = 511;
constexpr std::size_t kUpgradeReportSize = 64;
constexpr std::uint8_t kInfoRequest = 0x10;
constexpr std::uint8_t kReceiverStatus = 0xC0;

// Cuts a UTF-8 text after max characters.
std::string TruncateCharacters(const std::string& text, std::size_t max) {
    // Lead bytes are all bytes not of the form 10xxxxxx. The text is cut before lead byte max+1,
    // so a multibyte character is never split. Example: "héllo" with max 2 has lead bytes at 0, 1
    // and 3; at i = 3 the count is 2, so the result is "hé" (3 bytes).
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == max) {
                return text.substr(0, i);
            }
            ++count;
        }
    }
    return text;
}

std::size_t CountCharacters(const std::string& text) {
    // Counts lead bytes the same way, so "é" counts as one character.
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// The entry's handle pointer refers to the handle owned here, so it stays valid while the slot
// lives. Slots are held by pointer, so entry references stay put when the vector grows.
struct DeviceManager::Slot {
    DeviceEntry entry;
    std::unique_ptr<HidHandle> owned;
};

DeviceManager& DeviceManager::Instance() {
    static DeviceManager instance;
    return instance;
}

// Real sleeping by default; SetSleepFunction can replace it.
DeviceManager::DeviceManager() : m_sleep([](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }) {}

DeviceManager::~DeviceManager() {
    CloseUpgradeInterface();
    CloseAll();
}

void DeviceManager::AddBackend(std::shared_ptr<HidBackend> backend) {
    if (!backend) {
        return;
    }
    std::lock_guard lock(m_backend_mutex);
    m_backends.push_back(std::move(backend));
}

void DeviceManager::RemoveBackend(const HidBackend* backend) {
    std::lock_guard lock(m_backend_mutex);
    // Matches by pointer identity; a backend that is not in the list leaves the list unchanged.
    std::erase_if(m_backends, [backend](const auto& b) { return b.get() == backend; });
}

std::vector<std::shared_ptr<HidBackend>> DeviceManager::Backends() const {
    std::lock_guard lock(m_backend_mutex);
    // Returns a copy, so callers can enumerate and open devices without holding the backend mutex.
    return m_backends;
}

void DeviceManager::SetSleepFunction(SleepFunction sleep) {
    StepLock step(m_step_mutex);
    if (sleep) {
        m_sleep = std::move(sleep);
    } else {
        // An empty function restores real sleeping, so m_sleep is never left empty.
        m_sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
    }
}

void DeviceManager::SetReadInterrupt(std::function<bool()> interrupted) {
    StepLock step(m_step_mutex);
    m_read_interrupt = std::move(interrupted);
}

void DeviceManager::WakeIdleRead() {
    for (const std::shared_ptr<HidBackend>& backend : Backends()) {
        backend->WakeReaders();
    }
}

void DeviceManager::Sleep(int ms) { m_sleep(std::chrono::milliseconds(ms)); }

// ---- supported ids ----

void DeviceManager::AddSupportedId(int vendor_id, int product_id, std::string text, int device_type, int mode,
                                   std::string identity) {
    std::lock_guard lock(m_list_mutex);
    m_supported_ids.push_back(
        SupportedId{vendor_id, product_id, std::move(text), device_type, mode, std::move(identity)});
}

void DeviceManager::AddSupportedId(int vendor_id, int product_id, int device_type, int mode, std::string identity) {
    AddSupportedId(vendor_id, product_id, std::string(), device_type, mode, std::move(identity));
}

void DeviceManager::ClearSupportedIds() {
    std::lock_guard lock(m_list_mutex);
    m_supported_ids.clear();
}

std::vector<SupportedId> DeviceManager::SupportedIds() const {
    std::lock_guard lock(m_list_mutex);
    return m_supported_ids;
}

bool DeviceManager::IsSupported(int vendor_id, int product_id) const {
    std::lock_guard lock(m_list_mutex);
    return std::any_of(m_supported_ids.begin(), m_supported_ids.end(),
                       [&](const SupportedId& id) { return id.vendor_id == vendor_id && id.product_id == product_id; });
}

int DeviceManager::GetSupportedMode(int vendor_id, int product_id) const {
    std::lock_guard lock(m_list_mutex);
    // The first record with these ids wins; 0 when none matches.
    for (const SupportedId& id : m_supported_ids) {
        if (id.vendor_id == vendor_id && id.product_id == product_id) {
            return id.mode;
        }
    }
    return 0;
}

int DeviceManager::ResolveDeviceType(int vendor_id, int product_id, const std::string& identity) const {
    std::lock_guard lock(m_list_mutex);
    // Records are tried in order. The first record with these ids whose identity has fewer than 4
    // characters ends the search with the unknown type. Otherwise only a record with an equal
    // identity gives its type, and a record with a different identity passes on to later records.
    // Example: (ids, "ABCD", 3) then (ids, "WXYZ", 5) with identity "WXYZ" gives 5. The result is
    // 0 when nothing matches.
    for (const SupportedId& id : m_supported_ids) {
        if (id.vendor_id != vendor_id || id.product_id != product_id) {
            continue;
        }
        if (CountCharacters(id.identity) < 4) {
            return kUnknownDeviceType;
        }
        if (id.identity == identity) {
            return id.device_type;
        }
    }
    return 0;
}

// ---- report traffic ----

int DeviceManager::WriteReport(HidHandle* handle, const std::uint8_t* data, std::size_t len) {
    // Every outgoing report is logged before the write, even when the write then fails.
    Log::Report(true, data, len);
    return handle->Write(data, len);
}

int DeviceManager::ReadReport(HidHandle* handle, std::uint8_t* data, std::size_t len, int timeout_ms) {
    const int n = handle->Read(data, len, timeout_ms);
    if (n > 0) {
        // At most len bytes are logged, even if the handle reports more.
        Log::Report(false, data, std::min(static_cast<std::size_t>(n), len));
    }
    return n;
}

bool DeviceManager::ReadInterruptible(HidHandle* handle, std::uint8_t* data, std::size_t len, int timeout_ms) {
    // A read that WakeIdleRead can end waits in one piece; others are cut into slices so
    // that the interrupt is seen within one slice.
    const int slice = handle->CanWakeIdleRead() ? timeout_ms : kIdleReadSliceMs;
    for (int waited = 0; waited < timeout_ms; waited += slice) {
        if (m_type_change_waiting.load() > 0 || (m_read_interrupt && m_read_interrupt())) {
            return false;
        }
        bool woken = false;
        // The last slice is shortened so that the total stays within timeout_ms. Example: timeout
        // 100 with slice 30 reads 30, 30, 30 and then 10.
        const int n = handle->ReadIdle(data, len, std::min(slice, timeout_ms - waited), woken);
        if (woken) {
            return false;
        }
        if (n > 0) {
            Log::Report(false, data, std::min(static_cast<std::size_t>(n), len));
        }
        if (n > 0) {
            return true;
        }
        // A read of 0 is a timed-out slice, so the loop goes on; a negative read is an error and
        // ends it.
        if (n < 0) {
            return false;
        }
    }
    return false;
}

bool DeviceManager::QueryDeviceInfo(std::uint8_t* block, HidHandle* handle) {
    StepLock step(m_step_mutex);
    if (block == nullptr) {
        return false;
    }
    if (handle == nullptr) {
        // Without a handle nothing is sent: the stored info block of the current entry is copied
        // out.
        if (GetCurrentHandle() == nullptr || m_current_entry < 0) {
            return false;
        }
        std::lock_guard lock(m_list_mutex);
        const InfoBlock& stored = m_entries[m_current_entry]->entry.info_block;
        std::memcpy(block, stored.data(), kInfoBlockSize);
        return true;
    }
    // Request: byte 0 is zero, byte 1 is the info request code, and OutputReport stores the
    // checksum. The reply overwrites block and is accepted when byte 1 is zero; up to
    // kExchangeReads reads are tried.
    std::memset(block, 0, kInfoBlockSize);
    block[0] = 0x00;
    block[1] = kInfoRequest;
    OutputReport::StoreChecksum(block);
    if (WriteReport(handle, block, OutputReport::kShortSize) <= 0) {
        return false;
    }
    for (int i = 0; i < kExchangeReads; ++i) {
        const int n = ReadReport(handle, block, OutputReport::kShortSize, kExchangeReadTimeoutMs);
        if (n > 0 && block[1] == 0) {
            return true;
        }
        if (n < 0) {
            break;
        }
    }
    return false;
}

bool DeviceManager::ExchangeReport(std::uint8_t* buffer, std::size_t length) {
    StepLock step(m_step_mutex);
    // The length must lie between the short and long report sizes, so it fits the kLongSize work
    // buffer.
    if (buffer == nullptr || length < OutputReport::kShortSize || length > OutputReport::kLongSize) {
        return false;
    }
    if (m_open.load() == 0) {
        return false;
    }
    HidHandle* handle = GetCurrentHandle();
    if (handle == nullptr) {
        return false;
    }
    // The checksum goes into the caller's buffer, so the buffer is changed even if the exchange
    // fails.
    OutputReport::StoreChecksum(buffer);
    std::uint8_t work[OutputReport::kLongSize];
    std::memcpy(work, buffer, length);
    if (WriteReport(handle, work, length) <= 0) {
        return false;
    }
    // The work buffer is reset to the request before reading. The caller's buffer receives the
    // work buffer whatever the outcome; on success it holds the reply.
    std::memcpy(work, buffer, length);
    bool done = false;
    for (int i = 0; i < kExchangeReads && !done; ++i) {
        const int n = ReadReport(handle, work, length, kExchangeReadTimeoutMs);
        if (n > 0 && work[1] == 0) {
            done = true;
        } else if (n < 0) {
            break;  // the device is gone; further reads fail the same way
        }
    }
    std::memcpy(buffer, work, length);
    return done;
}

bool DeviceManager::QueryWithRetry(HidHandle* handle, InfoBlock& block) {
    if (QueryDeviceInfo(block.data(), handle)) {
        return true;
    }
    // One retry after a pause, so at most two requests are sent.
    Sleep(kInfoRetryPauseMs);
    return QueryDeviceInfo(block.data(), handle);
}

std::string DeviceManager::IdentityFromBlock(const InfoBlock& block) {
    std::string identity;
    // The identity is bytes 4 to 7, ending at the first zero byte; each byte is taken as one
    // character and encoded as UTF-8. Example: 'A', 'B', 0xE9, 0 gives "AB" followed by C3 A9,
    // three characters.
    for (std::size_t i = 4; i < 8 && block[i] != 0; ++i) {
        const unsigned c = block[i];
        if (c < 0x80) {
            identity += static_cast<char>(c);
        } else {  // a byte is one character (U+0080 to U+00FF)
            identity += static_cast<char>(0xC0 | (c >> 6));
            identity += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return identity;
}

// ---- entries ----

int DeviceManager::EnumerateDevice() {
    StepLock step(m_step_mutex);
    int added = 0;
    std::vector<std::string> accepted_paths;
    for (const std::shared_ptr<HidBackend>& backend : Backends()) {
        for (const HidDeviceInfo& info : backend->Enumerate()) {
            if (!IsSupported(info.vendor_id, info.product_id)) {
                continue;
            }
            if (!IsAcceptedUsage(info.usage_page, info.usage)) {
                continue;
            }
            // hidraw lists a node once per top-level collection
            if (std::find(accepted_paths.begin(), accepted_paths.end(), info.path) != accepted_paths.end()) {
                continue;
            }
            std::unique_ptr<HidHandle> handle = backend->Open(info.path);
            if (!handle) {
                continue;
            }
            accepted_paths.push_back(info.path);

            auto slot = std::make_unique<Slot>();
            DeviceEntry& entry = slot->entry;
            entry.vendor_id = info.vendor_id;
            entry.product_id = info.product_id;
            entry.product = TruncateCharacters(handle->ProductString(), kMaxProductCharacters);
            entry.release_number = info.release_number;
            entry.device_type = 0;
            entry.mode = GetSupportedMode(info.vendor_id, info.product_id);
            entry.online = 1;
            entry.path = info.path;
            entry.handle = handle.get();
            // If both queries fail, the entry keeps device type 0 and an empty identity.
            if (QueryWithRetry(handle.get(), entry.info_block)) {
                entry.identity = IdentityFromBlock(entry.info_block);
                entry.device_type = ResolveDeviceType(info.vendor_id, info.product_id, entry.identity);
            }
            slot->owned = std::move(handle);

            std::lock_guard lock(m_list_mutex);
            // The index equals the entry's position in m_entries; m_current_entry relies on this
            // to index m_entries directly.
            entry.index = static_cast<int>(m_entries.size());
            m_entries.push_back(std::move(slot));
            ++added;
        }
    }
    return added;
}

void DeviceManager::CloseAll() {
    StepLock step(m_step_mutex);
    std::vector<std::unique_ptr<Slot>> closing;
    {
        std::lock_guard lock(m_list_mutex);
        m_open.store(0);
        // Entries are taken out under the list lock and destroyed after it is released, so the
        // handles close without that lock held.
        closing.swap(m_entries);
    }
    // The cached handle points into the slots being closed, so the cache is cleared with them.
    m_current_handle = nullptr;
    m_current_entry = -1;
    closing.clear();  // closes the handles
}

void DeviceManager::SetOpen(bool open) { m_open.store(open ? 1 : 0); }

bool DeviceManager::IsOpen() const { return m_open.load() != 0; }

int DeviceManager::GetCurrentType() const { return m_current_type.load(); }

void DeviceManager::SetCurrentType(int device_type) {
    StepLock step(m_step_mutex, std::try_to_lock);
    if (!step.owns_lock()) {
        // a worker step runs: end its idle read rather than wait up to 100 ms
        m_type_change_waiting.fetch_add(1);
        WakeIdleRead();
        step.lock();
        m_type_change_waiting.fetch_sub(1);
    }
    m_current_type.store(device_type);
    // Clearing the cache makes the next GetCurrentHandle search again for the new type.
    m_current_handle = nullptr;
    m_current_entry = -1;
}

void DeviceManager::ClearCurrentCache() {
    StepLock step(m_step_mutex);
    m_current_handle = nullptr;
    m_current_entry = -1;
}

DeviceManager::StepLock DeviceManager::LockStep() { return StepLock(m_step_mutex); }

HidHandle* DeviceManager::GetCurrentHandle() {
    StepLock step(m_step_mutex);
    if (m_current_handle != nullptr) {
        return m_current_handle;
    }
    const int type = m_current_type.load();
    std::lock_guard lock(m_list_mutex);
    for (const auto& slot : m_entries) {
        // First pass: a direct entry (mode 0) of the current type. Second pass: the first receiver
        // entry of that type, used only when it is online (1).
        if (slot->entry.device_type == type && slot->entry.mode == 0) {
            m_current_handle = slot->entry.handle;
            m_current_entry = slot->entry.index;
            return m_current_handle;
        }
    }
    for (const auto& slot : m_entries) {
        if (slot->entry.device_type == type && slot->entry.mode == 1) {
            if (slot->entry.online != 1) {
                return nullptr;  // later receiver entries are not tried
            }
            m_current_handle = slot->entry.handle;
            m_current_entry = slot->entry.index;
            return m_current_handle;
        }
    }
    return nullptr;
}

bool DeviceManager::ReadDeviceReport(std::uint8_t* buffer, int& device_type) {
    StepLock step(m_step_mutex);
    if (buffer == nullptr || m_open.load() == 0) {
        return false;
    }
    device_type = m_current_type.load();
    if (HidHandle* handle = GetCurrentHandle()) {
        // With a current handle, only a read that brought data gives true.
        return ReadInterruptible(handle, buffer, kInfoBlockSize, kIdleReadTimeoutMs);
    }
    // Without a current handle, each receiver entry is read once with a short timeout. The first
    // report read is copied to buffer and the function returns false, so callers see receiver
    // traffic only through buffer and device_type.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Slot& slot = *m_entries[i];
        if (slot.entry.mode != 1 || slot.entry.handle == nullptr) {
            continue;
        }
        InfoBlock report{};
        if (ReadReport(slot.entry.handle, report.data(), OutputReport::kShortSize, kReceiverReadTimeoutMs) <= 0) {
            continue;
        }
        device_type = slot.entry.device_type;
        if (report[0] == kReceiverStatus) {
            // Status 1 marks the receiver online and queries its info block again, so the identity
            // and type can change; with no block, the old identity and type are kept. Any other
            // status marks it offline (0).
            if (report[1] == 1) {
                InfoBlock block{};
                const bool have_block = QueryWithRetry(slot.entry.handle, block);
                const std::string identity = have_block ? IdentityFromBlock(block) : slot.entry.identity;
                const int resolved = have_block
                                         ? ResolveDeviceType(slot.entry.vendor_id, slot.entry.product_id, identity)
                                         : slot.entry.device_type;
                std::lock_guard lock(m_list_mutex);
                slot.entry.online = 1;
                if (have_block) {
                    slot.entry.info_block = block;
                    slot.entry.identity = identity;
                    slot.entry.device_type = resolved;
                }
            } else {
                std::lock_guard lock(m_list_mutex);
                slot.entry.online = 0;
            }
            // Applies the entry's online value to every receiver entry of its type.
            SetOnlineState(slot.entry.device_type, 1, slot.entry.online);
        }
        std::memcpy(buffer, report.data(), kInfoBlockSize);
        return false;
    }
    return false;
}

void DeviceManager::PollReceiverStatus() {
    StepLock step(m_step_mutex);
    const int type = m_current_type.load();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Slot& slot = *m_entries[i];
        if (slot.entry.device_type != type || slot.entry.mode != 1 || slot.entry.handle == nullptr) {
            continue;
        }
        InfoBlock report{};
        if (ReadReport(slot.entry.handle, report.data(), OutputReport::kShortSize, kReceiverReadTimeoutMs) > 0 &&
            report[0] == kReceiverStatus) {
            // Any status other than 1 gives state 2 here, while ReadDeviceReport stores 0 for the
            // same report.
            SetOnlineState(type, 1, report[1] == 1 ? 1 : 2);
        }
    }
}

void DeviceManager::SetOnlineState(int device_type, int mode, int state) {
    StepLock step(m_step_mutex);
    std::lock_guard lock(m_list_mutex);
    for (const auto& slot : m_entries) {
        if (slot->entry.device_type == device_type && slot->entry.mode == mode) {
            slot->entry.online = state;
        }
    }
}

bool DeviceManager::CollectEntries(std::vector<DeviceEntry>& out, bool online_only) {
    StepLock step(m_step_mutex);
    out.clear();
    const int type = m_current_type.load();
    std::lock_guard lock(m_list_mutex);
    for (const auto& slot : m_entries) {
        // With current type 0, every entry is collected, whatever its online state.
        if (type == 0 || (slot->entry.device_type == type && (!online_only || slot->entry.online == 1))) {
            out.push_back(slot->entry);
        }
    }
    return !out.empty();
}

bool DeviceManager::GetEntriesOfCurrentType(std::vector<DeviceEntry>& out) { return CollectEntries(out, false); }

bool DeviceManager::GetOnlineEntriesOfCurrentType(std::vector<DeviceEntry>& out) { return CollectEntries(out, true); }

// 0 when the current type has a direct entry, 1 when it has only receiver entries, -1 when it has
// neither.
int DeviceManager::GetConnectionKind() const {
    const int type = m_current_type.load();
    std::lock_guard lock(m_list_mutex);
    bool receiver = false;
    for (const auto& slot : m_entries) {
        if (slot->entry.device_type != type) {
            continue;
        }
        if (slot->entry.mode == 0) {
            return 0;
        }
        if (slot->entry.mode == 1) {
            receiver = true;
        }
    }
    return receiver ? 1 : -1;
}

bool DeviceManager::HasDeviceInfo(int device_type) const {
    std::lock_guard lock(m_list_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& slot) {
        // Any positive online value counts, so state 2 does too.
        return slot->entry.device_type == device_type && !slot->entry.identity.empty() && slot->entry.online > 0;
    });
}

bool DeviceManager::GetReleaseNumber(int& release_number, int mode) const {
    if (m_open.load() == 0) {
        return false;
    }
    std::lock_guard lock(m_list_mutex);
    for (const auto& slot : m_entries) {
        // The first entry with this mode, of any device type.
        if (slot->entry.mode == mode) {
            release_number = slot->entry.release_number;
            return true;
        }
    }
    return false;
}

bool DeviceManager::GetCurrentIds(int& vendor_id, int& product_id) {
    StepLock step(m_step_mutex);
    if (GetCurrentHandle() == nullptr || m_current_entry < 0) {
        return false;
    }
    std::lock_guard lock(m_list_mutex);
    // m_current_entry indexes m_entries directly; CloseAll and SetCurrentType reset it whenever
    // the list or the type changes.
    const DeviceEntry& entry = m_entries[m_current_entry]->entry;
    vendor_id = entry.vendor_id;
    product_id = entry.product_id;
    return true;
}

// ---- upgrade interface ----

HidHandle* DeviceManager::OpenUpgradeInterface(int vendor_id, int product_id) {
    StepLock step(m_step_mutex);
    // The previous upgrade handle is closed first, so after a failed search none is open.
    m_upgrade_handle.reset();
    for (const std::shared_ptr<HidBackend>& backend : Backends()) {
        for (const HidDeviceInfo& info : backend->Enumerate()) {
            // The upgrade interface is the collection with usage page 0xFFEF and usage 0; the
            // first one that opens is used.
            if (info.vendor_id == vendor_id && info.product_id == product_id && info.usage_page == 0xFFEF &&
                info.usage == 0x0000) {
                m_upgrade_handle = backend->Open(info.path);
                if (m_upgrade_handle) {
                    return m_upgrade_handle.get();
                }
            }
        }
    }
    return nullptr;
}

void DeviceManager::CloseUpgradeInterface() {
    StepLock step(m_step_mutex);
    m_upgrade_handle.reset();
}

bool DeviceManager::ExchangeUpgradeReport(std::uint8_t* buffer) {
    StepLock step(m_step_mutex);
    if (!m_upgrade_handle || buffer == nullptr) {
        return false;
    }
    // After a successful write nothing is read, and the caller's buffer keeps the request.
    if (WriteReport(m_upgrade_handle.get(), buffer, kUpgradeReportSize) > 0) {
        return true;
    }
    // Only after a failed write: pause 3 ms, write again without checking the result, pause 5 ms,
    // then read the reply into buffer with a 1000 ms limit.
    Sleep(3);
    WriteReport(m_upgrade_handle.get(), buffer, kUpgradeReportSize);
    Sleep(5);
    return ReadReport(m_upgrade_handle.get(), buffer, kUpgradeReportSize, 1000) > 0;
}

bool DeviceManager::IsAcceptedInterface(const std::string& path) const {
    std::vector<std::uint8_t> descriptor;
    for (const std::shared_ptr<HidBackend>& backend : Backends()) {
        // The first backend that can read the descriptor decides; if none can, the interface is
        // refused.
        if (backend->ReadReportDescriptor(path, descriptor)) {
            return IsAcceptedDescriptor(descriptor);
        }
    }
    return false;
}

}  // namespace corvatt
