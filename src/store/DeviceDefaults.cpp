// The model's defaults from its description file.

#include <algorithm>
#include <charconv>

#include "common/text/Text.h"
#include "store/ConfigStore.h"
#include "store/SettingsKeys.h"

namespace corvatt {

namespace {

constexpr int kMaxStages = 6;
// The report-rate codes: 125, 250, 500, 1000, 2000, 4000 and 8000 Hz.
constexpr int kRateCodes[] = {8, 4, 2, 1, 16, 32, 64};

// A decimal integer and nothing else (blanks around it allowed).
std::optional<long long> Number(std::string_view text) {
    const std::string trimmed = text::Trim(text);
    long long value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    if (trimmed.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// The number held to [low, high]; text that is no number counts as `low`.
int Clamped(std::string_view text, int low, int high) {
    return static_cast<int>(std::clamp<long long>(Number(text).value_or(low), low, high));
}

// The text when it is a number in [low, high].
std::optional<std::string> InRange(const std::optional<std::string>& text, int low, int high) {
    if (!text) return std::nullopt;
    const std::optional<long long> value = Number(*text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return std::to_string(*value);
}

std::optional<std::string> RateCode(const std::optional<std::string>& text) {
    std::optional<std::string> code = InRange(text, 1, 64);
    if (code && std::find(std::begin(kRateCodes), std::end(kRateCodes), std::stoi(*code)) == std::end(kRateCodes)) {
        return std::nullopt;
    }
    return code;
}

}  // namespace

bool ConfigStore::ApplyDeviceDefaults(const ModelContext& model, bool dpi_only) {
    return ApplyDeviceDefaults(model.current_profile, model.defaults, dpi_only);
}

bool ConfigStore::ApplyDeviceDefaults(int profile, const ModelDefaults& defaults, bool dpi_only) {
    if (!defaults.read) return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    OperationTransaction transaction(m_connection);

    if (defaults.dpi) {
        // Counts and the stage index are held to what the reports can carry (4 bits each, six
        // stages); a stage value that is no DPI figure leaves the stored one.
        const DpiDefaults& dpi = *defaults.dpi;
        const int count = Clamped(dpi.dpi_count, 1, kMaxStages);
        SetConfigValue(profile, keys::kDpiIndex, std::to_string(Clamped(dpi.default_dpi, 0, count - 1)));
        SetConfigValue(profile, keys::kDpiFlag, std::to_string(count));
        SetConfigValue(profile, keys::kDpiCount, std::to_string(count));
        for (const StageDefault& stage : dpi.stages) {
            if (const auto value = InRange(stage.value, 1, 0xFFFF)) {
                SetConfigValue(profile, keys::DpiStageValue(stage.stage), *value);
            }
            SetConfigValue(profile, keys::DpiStageColour(stage.stage), text::Format("%d", stage.colour));
        }
    }
    if (dpi_only) return true;

    // In file order. Each goes to the device as one byte (the switches as 0 or 1); a value the
    // byte cannot hold leaves the stored one.
    const std::pair<const char*, std::optional<std::string>> settings[] = {
        {keys::kReportRate, RateCode(defaults.report_rate)},
        {keys::kSleepLight, InRange(defaults.sleep_light, 0, 0xFF)},
        {keys::kMoveWakeup, InRange(defaults.move_wakeup, 0, 1)},
        {keys::kMoveCloseLight, InRange(defaults.move_closelight, 0, 1)},
        {keys::kLiftOffHeight, InRange(defaults.lift_off, 0, 0xFF)},
        {keys::kButtonRespondTime, InRange(defaults.button_respond_time, 0, 0xFF)},
    };
    for (const auto& [key, value] : settings) {
        if (value) SetConfigValue(profile, key, *value);
    }
    return true;
}

}  // namespace corvatt
