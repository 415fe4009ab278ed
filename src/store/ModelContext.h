#pragma once

#include "catalog/DeviceDescription.h"

namespace corvatt {

// What the default settings need to know about the current model.
struct ModelContext {
    ModelDefaults defaults;  // from the current model's description
    int current_profile = 0;
};

}  // namespace corvatt
