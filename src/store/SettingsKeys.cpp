/*
 * Fills a stage number into the DPI key formats: stage 2 gives "dpi_group2_value" and
 * "dpi_group2_rgb".
 */
#include "store/SettingsKeys.h"

#include "common/text/Text.h"

namespace corvatt::keys {

std::string DpiStageValue(int stage) { return text::Format(kDpiStageValueFormat, stage); }

std::string DpiStageColour(int stage) { return text::Format(kDpiStageColourFormat, stage); }

}  // namespace corvatt::keys
