#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/SimulatorAction.h"

namespace corvatt {

class VirtualHidBackend;

// The virtual devices' own controls, for the devices plugged into the back end (names as
// given on the command line, in plugging order): each mouse's DPI button, and for a
// receiver its wireless mouse switched off or on.
std::vector<SimulatorAction> MakeSimulatorActions(const std::shared_ptr<VirtualHidBackend>& backend,
                                                  const std::vector<std::string>& names);

}  // namespace corvatt
