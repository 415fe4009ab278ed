#pragma once

#include <functional>
#include <utility>

#include "device/DeviceTask.h"
#include "device/TaskQueue.h"
#include "protocol/ProtocolTasks.h"

namespace corvatt::testing {

// The protocol's task codes on a dispatcher, as the device session registers them.
inline TaskDispatcher ProtocolDispatcher(ProtocolTasks& tasks) {
    TaskDispatcher dispatcher;
    tasks.ForEachTask(
        [&dispatcher](DeviceTask task, std::function<void()> step) { dispatcher.Set(task, std::move(step)); });
    return dispatcher;
}

}  // namespace corvatt::testing
