// The model's defaults from its description file.

#include "common/text/Text.h"
#include "store/ConfigStore.h"

namespace corvatt {

bool ConfigStore::ApplyDeviceDefaults(const ModelContext& model, bool dpi_only) {
    return ApplyDeviceDefaults(model.current_profile, model.defaults, dpi_only);
}

bool ConfigStore::ApplyDeviceDefaults(int profile, const ModelDefaults& defaults, bool dpi_only) {
    if (!defaults.read) return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    OperationTransaction transaction(m_connection);

    if (defaults.dpi) {
        const DpiDefaults& dpi = *defaults.dpi;
        SetConfigValue(profile, "dpi_index", dpi.default_dpi);
        SetConfigValue(profile, "dpi_flag", dpi.dpi_count);
        SetConfigValue(profile, "dpi_count", dpi.dpi_count);
        for (const StageDefault& stage : dpi.stages) {
            SetConfigValue(profile, text::Format("dpi_group%d_value", stage.stage), stage.value);
            SetConfigValue(profile, text::Format("dpi_group%d_rgb", stage.stage), text::Format("%d", stage.colour));
        }
    }
    if (dpi_only) return true;

    // In file order.
    const std::pair<const char*, const std::optional<std::string>*> settings[] = {
        {"report_rate", &defaults.report_rate}, {"sleep_light", &defaults.sleep_light},
        {"move_wakeup", &defaults.move_wakeup}, {"move_closelight", &defaults.move_closelight},
        {"liftoff_height", &defaults.lift_off}, {"button_respondtime", &defaults.button_respond_time},
    };
    for (const auto& [key, value] : settings) {
        if (*value) SetConfigValue(profile, key, **value);
    }
    return true;
}

}  // namespace corvatt
