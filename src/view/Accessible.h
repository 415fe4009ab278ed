#pragma once

#include <QAccessible>
#include <QString>

namespace corvatt::view {

// Accessible interfaces of the view's widgets: one for every ControlWidget (its items, if it
// has any, are its children), one for the windows (dialogs). Installed once by the host.
void InstallAccessibleFactory();

// The action name an item offers to select it.
QString SelectAction();

}  // namespace corvatt::view
