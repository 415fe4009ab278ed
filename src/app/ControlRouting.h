#pragma once

#include <cstdint>

#include "pages/Page.h"

namespace corvatt {

// Which page a notification goes to. Some ids go to their page whatever the event; the
// others only on event 2 (activation).
PageRoute RouteControl(int id, int event);

}  // namespace corvatt
