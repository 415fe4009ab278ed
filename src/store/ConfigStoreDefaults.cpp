// The default rows of a new profile and the default lighting modes.

#include <cstddef>
#include <string>
#include <vector>

#include "common/text/Text.h"
#include "store/ConfigStore.h"
#include "store/SettingsKeys.h"
#include "store/StoreSql.h"

namespace corvatt {

namespace {

// One settings row. The key is a std::string because the stage keys are built at run time by
// keys::DpiStageValue and keys::DpiStageColour, and the value points at a string literal.
struct DefaultSetting {
    std::string key;
    const char* value;
};

// The stage values in stage order. DefaultSettings writes entry n under keys::DpiStageValue(n).
constexpr const char* kStageValues[keys::kDpiStageValueKeys] = {"800",  "1600",  "2400",  "3200",
                                                                "6400", "26000", "26000", "0"};
// Red, blue, green, yellow, magenta, cyan, magenta, white, orange.
constexpr const char* kStageColours[keys::kDpiStageColourKeys] = {
    "255", "16711680", "65280", "65535", "16711935", "16776960", "16712191", "16777215", "2139135"};

// The rows of a new profile, in the order they are written.
const std::vector<DefaultSetting>& DefaultSettings() {
    // Built once by the lambda on the first call. As a function-local static, its initialisation
    // is thread-safe, and later calls return the same vector. Eight stage values and nine colours
    // give 17 + 8 + 9 + 5 = 39 rows.
    static const std::vector<DefaultSetting> rows = [] {
        std::vector<DefaultSetting> list = {
            {keys::kVersion, "1.0.1"},    {keys::kSleepLight, "1"},     {keys::kMoveWakeup, "1"},
            {keys::kMoveCloseLight, "1"}, {keys::kReportRate, "2"},     {keys::kReportRateWireless, "1"},
            {keys::kReportCount, "4"},    {keys::kReportFlag, "127"},   {keys::kButtonRespondTime, "8"},
            {keys::kSensorFlag, "53"},    {keys::kLiftOffHeight, "1"},  {keys::kScrollFlag, "1"},
            {keys::kESportsFlag, "0"},    {keys::kLeftButtonLock, "1"}, {keys::kDpiFlag, "6"},
            {keys::kDpiIndex, "1"},       {keys::kDpiCount, "6"},
        };
        // The stage rows follow the seventeen fixed rows: all values first, then all colours.
        for (int stage = 0; stage < keys::kDpiStageValueKeys; ++stage) {
            list.push_back({keys::DpiStageValue(stage), kStageValues[stage]});
        }
        for (int stage = 0; stage < keys::kDpiStageColourKeys; ++stage) {
            list.push_back({keys::DpiStageColour(stage), kStageColours[stage]});
        }
        list.insert(list.end(), {
                                    {keys::kMouseSpeed, "10"},
                                    {keys::kMouseSensitivity, "1"},
                                    {keys::kWheelScrollFlag, "0"},
                                    {keys::kWheelScrollLines, "3"},
                                    {keys::kDoubleClickTime, "550"},
                                });
        return list;
    }();
    return rows;
}

// One default lighting mode. Mode, name, config_func and reserved are copied into the LightRecord
// as they are.
struct DefaultLight {
    int mode;
    const char* name;
    int config_func;
    int reserved;  // language text of the mode's name
};

// In the order of the enable flags light_1 .. light_6.
constexpr DefaultLight kDefaultLights[6] = {
    {1, "流光", 3, 280}, {2, "呼吸", 2067, 281},  {3, "常亮", 17, 282},
    {4, "霓虹", 3, 283}, {5, "七彩波浪", 3, 284}, {0, "关闭", 0, 285},
};

// Every default mode gets the same seven colour slots, with slot c taking entry c.
constexpr int32_t kDefaultLightColours[7] = {255, 65280, 16711680, 16776960, 65535, 16711935, 16777215};

}  // namespace

void ConfigStore::InsertDefaultConfig(int profile) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // No OperationTransaction is opened here, so the rows are grouped into one transaction only
    // when the caller already has one open. The result of Step is ignored, so one failed insert
    // does not stop the others.
    for (const DefaultSetting& setting : DefaultSettings()) {
        // Copied into std::string because ToUtf8 takes a const std::string&.
        const std::string key = setting.key;
        const std::string value = setting.value;
        // Declared inside the loop so each row gets the statement rewound and unbound. The same
        // SQL pointer reuses the cached statement.
        StatementUse st(*this, sql::kInsertConfig);
        st->BindInt(1, profile);
        st->BindText(2, ToUtf8(key));
        st->BindText(3, ToUtf8(value));
        st->Step();
    }
}

void ConfigStore::EnsureDefaultLights(int profile, const std::array<bool, 6>& light_enabled) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Any existing light row returns here, before anything is added and before the active mode is
    // touched.
    if (CountLights(profile) >= 1) return;
    // The inserts and SetActiveLight share one transaction. The recursive lock lets AddLight and
    // SetActiveLight lock again.
    OperationTransaction transaction(m_connection);
    for (std::size_t i = 0; i < 6; ++i) {
        // Flag i selects kDefaultLights[i]. For example, enabling only flags 0 and 5 adds modes 1
        // and 0.
        if (!light_enabled[i]) continue;
        LightRecord light;
        light.profile = profile;
        light.name = kDefaultLights[i].name;
        light.mode = kDefaultLights[i].mode;
        light.brightness = 4;
        light.speed = 2;
        light.direction = 0;
        light.colorful = 1;
        light.colorindex = 0;
        for (int c = 0; c < 7; ++c) light.SetColorValue(c, kDefaultLightColours[c]);
        light.config_func = kDefaultLights[i].config_func;
        light.reserved = kDefaultLights[i].reserved;
        light.status = 0;
        AddLight(light);
    }
    SetActiveLight(profile, 1);
}

}  // namespace corvatt
