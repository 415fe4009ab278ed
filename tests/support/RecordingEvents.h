/*
 * Implements SessionEvents by turning each callback into one formatted text line appended to
 * `calls`, so a test checks what happened by matching exact strings through Has and Count.
 * Booleans are printed as 1 or 0 so every line has one fixed spelling. InformationRead,
 * SettingsReloaded and DpiStateChanged also pass the event to an optional std::function hook after
 * the line is recorded. Each hook is tested before it is called, so a hook left unset only
 * records.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/text/Text.h"
#include "protocol/SessionEvents.h"

namespace corvatt::testing {

// Records what the device session and the protocol report, one line an event; the hooks let a
// test pass an event on (to a page, say) as the window's presenter does.
class RecordingEvents : public SessionEvents {
public:
    // For example, selected type 201, present and connection kind 1 record "device list 201
    // present 1 kind 1".
    void DeviceListChanged(const DeviceListUpdate& update) override {
        Add(text::Format("device list %d present %d kind %d", update.selected_type, update.present ? 1 : 0,
                         update.connection_kind));
    }
    void ModelLoaded(const ModelEvent& model) override { Add("model " + model.description.model_key); }
    // The leading int is ignored. The hook runs after Add, so a hook that inspects `calls` already
    // sees this line.
    void InformationRead(int, const DeviceInfoValues& info) override {
        Add(text::Format("dpi range %s %s %d %d", info.sensor.step_text, info.sensor.highest_text,
                         info.sensor.slider_highest_code, info.slider_second_value));
        if (on_information) on_information(info);
    }
    // The header line is always recorded; a second "list battery" line follows only when b.list is
    // set, so one event can add one or two lines.
    void BatteryChanged(const BatteryEvent& b) override {
        Add(text::Format("battery %d %d", b.header_level, b.header_second));
        if (b.list) Add(text::Format("list battery %d %d %d", b.device_type, b.list_level, b.list_second));
    }
    void ReceiverVersionRead(const std::string& version) override { Add("receiver version " + version); }
    // A link event records one of two shapes: "linked <type> receiver <0|1>" or "unlinked <type>",
    // which has no receiver flag.
    void LinkChanged(const LinkEvent& link) override {
        Add(link.linked ? text::Format("linked %d receiver %d", link.device_type, link.receiver ? 1 : 0)
                        : text::Format("unlinked %d", link.device_type));
    }
    void LinkFailed(const LinkFailureEvent& f) override {
        Add(text::Format("link failure %d was connected %d receiver %d", f.device_type, f.was_connected ? 1 : 0,
                         f.receiver ? 1 : 0));
    }
    void ProfileChanged(int profile) override { Add(text::Format("profile %d", profile)); }
    // Any scope other than kAll or kDpi records "reload lighting".
    void SettingsReloaded(SettingsScope scope) override {
        Add(scope == SettingsScope::kAll   ? "reload all"
            : scope == SettingsScope::kDpi ? "reload dpi"
                                           : "reload lighting");
        if (on_reload) on_reload(scope);
    }
    void DpiStateChanged(int count, int stage) override {
        Add(text::Format("dpi state %d %d", count, stage));
        if (on_dpi_state) on_dpi_state(count, stage);
    }

    // Add is public, so a test can insert its own marker lines, which then keep their place in the
    // event order.
    void Add(std::string line) { calls.push_back(std::move(line)); }
    bool Has(const std::string& line) const { return Count(line) > 0; }
    // Only whole lines are compared, so "profile 1" does not count "profile 12".
    int Count(const std::string& line) const {
        int n = 0;
        for (const std::string& c : calls) n += c == line ? 1 : 0;
        return n;
    }

    // Lines in arrival order; nothing in this class clears them.
    std::vector<std::string> calls;
    std::function<void(SettingsScope)> on_reload;
    std::function<void(int, int)> on_dpi_state;
    std::function<void(const DeviceInfoValues&)> on_information;
};

}  // namespace corvatt::testing
