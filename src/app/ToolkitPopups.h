#pragma once

namespace corvatt {

// Closes the program's own pop-up windows (message boxes, menus, tips, drop-down lists, the
// colour dialog) wherever they are open; any thread.
void CloseToolkitPopups();

}  // namespace corvatt
