/*
 * Bridges hidapi to the HidBackend interface. Enumerate copies hidapi's interface list into
 * HidDeviceInfo records. Open uses hidapi only to check the path and read the product string, then
 * hands a file descriptor to a HidrawHandle. ReadReportDescriptor reads the kernel's sysfs copy of
 * the descriptor. EnsureInit starts hidapi on first use under m_mutex, and the destructor releases
 * it. Every handle shares the back end's single wake event, so one WakeReaders call reaches idle
 * reads on all of them.
 */
#include "device/HidapiBackend.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>

#include <cctype>
#include <cwchar>
#include <fstream>
#include <iterator>

#include "common/text/BoundedFile.h"

namespace corvatt {
namespace {

// Encodes each wide character as one to four UTF-8 bytes, stopping at a null character, after
// max_chars characters, or at once on a null pointer; values at or above 0x110000 are dropped.
// Example: 0xE9 gives 0xC3 (0xC0 | 0xE9 >> 6) and 0xA9 (0x80 | 0xE9 & 0x3F).
std::string WideToUtf8(const wchar_t* text, std::size_t max_chars) {
    std::string out;
    for (std::size_t i = 0; text != nullptr && text[i] != 0 && i < max_chars; ++i) {
        const auto c = static_cast<std::uint32_t>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x110000) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

// Only a successful hid_init is undone; a failed or never-tried one leaves nothing to release.
HidapiBackend::~HidapiBackend() {
    std::lock_guard lock(m_mutex);
    if (m_initialised) {
        hid_exit();
    }
}

void HidapiBackend::WakeReaders() { m_wake->Signal(); }

bool HidapiBackend::EnsureInit() {
    std::lock_guard lock(m_mutex);
    // A failed hid_init is remembered in m_failed, so it is tried once per back end and every
    // later call returns false without retrying.
    if (!m_initialised && !m_failed) {
        if (hid_init() == 0) {
            m_initialised = true;
        } else {
            m_failed = true;
        }
    }
    return m_initialised;
}

std::vector<HidDeviceInfo> HidapiBackend::Enumerate() {
    std::vector<HidDeviceInfo> result;
    if (!EnsureInit()) {
        return result;
    }
    // Vendor and product 0 ask hidapi for every interface; the records are copied and the list
    // freed before returning, so no hidapi pointer outlives the call.
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* d = list; d != nullptr; d = d->next) {
        HidDeviceInfo info;
        info.path = d->path != nullptr ? d->path : "";
        info.vendor_id = d->vendor_id;
        info.product_id = d->product_id;
        info.release_number = d->release_number;
        info.usage_page = d->usage_page;
        info.usage = d->usage;
        info.interface_number = d->interface_number;
        info.product = WideToUtf8(d->product_string, 511);
        result.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    return result;
}

std::unique_ptr<HidHandle> HidapiBackend::Open(const std::string& path) {
    if (path.empty() || !EnsureInit()) {
        return nullptr;
    }
    // hidapi checks the node and gives the product string; the reports then go through a
    // descriptor of our own, whose idle reads WakeReaders can end.
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr) {
        return nullptr;
    }
    wchar_t text[512] = {};
    // A failed product string query leaves the product empty instead of failing the open; hidapi's
    // device is closed before the path is opened again as a file.
    const std::string product = hid_get_product_string(device, text, 512) == 0 ? WideToUtf8(text, 511) : "";
    hid_close(device);
    // A failure of this second open also returns null, even though hidapi accepted the path.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    // Every handle receives the same m_wake, so a single WakeReaders call ends idle reads on all
    // open handles.
    return std::make_unique<HidrawHandle>(fd, m_wake, product);
}

std::string HidapiBackend::HidrawNodeName(const std::string& path) {
    std::string lower(path);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string token = "hidraw";
    // Tries each occurrence of "hidraw" and takes the first one followed by at least one digit.
    // For example, "/x/hidrawx/HIDRAW12" lower-cases, skips the first match and yields "hidraw12".
    for (std::size_t at = lower.find(token); at != std::string::npos; at = lower.find(token, at + 1)) {
        std::size_t end = at + token.size();
        while (end < lower.size() && std::isdigit(static_cast<unsigned char>(lower[end]))) {
            ++end;
        }
        if (end > at + token.size()) {
            return lower.substr(at, end - at);
        }
    }
    return {};
}

bool HidapiBackend::ReadReportDescriptor(const std::string& path, std::vector<std::uint8_t>& descriptor) {
    const std::string node = HidrawNodeName(path);
    if (node.empty()) {
        return false;
    }
    return ReadDescriptorFile("/sys/class/hidraw/" + node + "/device/report_descriptor", descriptor);
}

bool HidapiBackend::ReadDescriptorFile(const std::string& file, std::vector<std::uint8_t>& descriptor) {
    // The output is cleared first, so any result other than kOk returns false with an empty
    // descriptor.
    descriptor.clear();
    std::string bytes;
    if (text::ReadRegularFile(file, bytes, kMaxDescriptorBytes) != text::FileRead::kOk) {
        return false;
    }
    descriptor.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace corvatt
