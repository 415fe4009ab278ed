/*
 * Turns a device-change notification into a task code by searching the upper-cased interface path
 * for id patterns built from the catalogue's vendor and product ids.
 */
#include "device/DeviceChange.h"

#include <fmt/format.h>

namespace corvatt {

std::string ArrivalPattern(int vendor_id, int product_id) {
    // Masking to 16 bits keeps each field at four digits. Example: vendor 0x1A2B, product 0xC3D
    // gives "VID_1A2B&PID_0C3D".
    return fmt::format("VID_{:04X}&PID_{:04X}", static_cast<unsigned>(vendor_id) & 0xFFFF,
                       static_cast<unsigned>(product_id) & 0xFFFF);
}

std::string RemovalPattern(int vendor_id, int product_id) { return ArrivalPattern(vendor_id, product_id) + "&MI_02"; }

int DecideDeviceChange(int event, int broadcast_type, std::string_view path, const std::vector<ModeIds>& modes,
                       bool device_present, const std::function<bool(const std::string& path)>& is_accepted) {
    if ((event != kDeviceArrival && event != kDeviceRemoveComplete) || broadcast_type != kBroadcastDeviceInterface) {
        return 0;
    }
    std::string upper(path);
    // Only ASCII letters are raised, which is enough because the patterns hold only upper-case hex
    // and fixed ASCII text; "vid_1a2b" in a path still matches.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (event == kDeviceArrival) {
        for (const ModeIds& mode : modes) {
            if (upper.find(ArrivalPattern(mode.vendor_id, mode.product_id)) != std::string::npos) {
                // The first matching record decides, and later records are not tried; an empty
                // is_accepted function counts as a rejection.
                return is_accepted && is_accepted(std::string(path)) ? 2 : 0;
            }
        }
        return 0;
    }
    if (!device_present) {
        return 0;
    }
    for (const ModeIds& mode : modes) {
        if (upper.find(RemovalPattern(mode.vendor_id, mode.product_id)) != std::string::npos) {
            return 3;
        }
    }
    return 0;
}

}  // namespace corvatt
