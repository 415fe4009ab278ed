// The model's defaults from its description file.

#include "common/text/Text.h"
#include "store/ConfigStore.h"
#include "store/SettingsKeys.h"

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
        SetConfigValue(profile, keys::kDpiIndex, dpi.default_dpi);
        SetConfigValue(profile, keys::kDpiFlag, dpi.dpi_count);
        SetConfigValue(profile, keys::kDpiCount, dpi.dpi_count);
        for (const StageDefault& stage : dpi.stages) {
            SetConfigValue(profile, keys::DpiStageValue(stage.stage), stage.value);
            SetConfigValue(profile, keys::DpiStageColour(stage.stage), text::Format("%d", stage.colour));
        }
    }
    if (dpi_only) return true;

    // In file order.
    const std::pair<const char*, const std::optional<std::string>*> settings[] = {
        {keys::kReportRate, &defaults.report_rate}, {keys::kSleepLight, &defaults.sleep_light},
        {keys::kMoveWakeup, &defaults.move_wakeup}, {keys::kMoveCloseLight, &defaults.move_closelight},
        {keys::kLiftOffHeight, &defaults.lift_off}, {keys::kButtonRespondTime, &defaults.button_respond_time},
    };
    for (const auto& [key, value] : settings) {
        if (*value) SetConfigValue(profile, key, **value);
    }
    return true;
}

}  // namespace corvatt
