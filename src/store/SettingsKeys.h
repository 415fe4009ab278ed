#pragma once
// Every per-profile settings key (`t_configdata.key`), named once.

#include <string>

namespace corvatt::keys {

inline constexpr char kVersion[] = "version";
inline constexpr char kSleepLight[] = "sleep_light";
inline constexpr char kMoveWakeup[] = "move_wakeup";
inline constexpr char kMoveCloseLight[] = "move_closelight";
inline constexpr char kReportRate[] = "report_rate";
inline constexpr char kReportRateWireless[] = "report_rate_wireless";
inline constexpr char kReportCount[] = "report_count";
inline constexpr char kReportFlag[] = "report_flag";
inline constexpr char kButtonRespondTime[] = "button_respondtime";
inline constexpr char kSensorFlag[] = "sensor_flag";
inline constexpr char kLiftOffHeight[] = "liftoff_height";
inline constexpr char kScrollFlag[] = "scroll_flag";
inline constexpr char kESportsFlag[] = "e-sports_flag";
inline constexpr char kLeftButtonLock[] = "leftbtn_lock";
inline constexpr char kDpiFlag[] = "dpi_flag";
inline constexpr char kDpiIndex[] = "dpi_index";
inline constexpr char kDpiCount[] = "dpi_count";
inline constexpr char kMouseSpeed[] = "mouse_speed";
inline constexpr char kMouseSensitivity[] = "mouse_sensitivity";
inline constexpr char kWheelScrollFlag[] = "wheel_scrollflag";
inline constexpr char kWheelScrollLines[] = "wheel_scrolllines";
inline constexpr char kDoubleClickTime[] = "doubleclick_time";

// A DPI stage's value and colour, with the 0-based stage number for %d.
inline constexpr char kDpiStageValueFormat[] = "dpi_group%d_value";
inline constexpr char kDpiStageColourFormat[] = "dpi_group%d_rgb";
// A profile holds the values of stages 0 to 7 and the colours of stages 0 to 8.
inline constexpr int kDpiStageValueKeys = 8;
inline constexpr int kDpiStageColourKeys = 9;

// "dpi_group<stage>_value" and "dpi_group<stage>_rgb".
std::string DpiStageValue(int stage);
std::string DpiStageColour(int stage);

}  // namespace corvatt::keys
