#include "actions/schedule/schedule_runtime_delivery.h"

#include <memory>
#include <mutex>
#include <utility>

#include "app/runtime/ui_dispatch.h"

namespace quorv {
namespace {

std::mutex g_receiverLock;

ScheduleRuntimeReceiver& Receiver() {
    static auto* receiver = new ScheduleRuntimeReceiver();
    return *receiver;
}

ScheduleRuntimeReceiver CurrentReceiver() {
    std::lock_guard hold(g_receiverLock);
    return Receiver();
}

}  // namespace

void SetScheduleRuntimeReceiver(ScheduleRuntimeReceiver receiver) {
    std::lock_guard hold(g_receiverLock);
    Receiver() = std::move(receiver);
}

void PostScheduleRuntime(nlohmann::json document) {
    PostToUi([document = std::move(document)] {
        if (const ScheduleRuntimeReceiver receiver = CurrentReceiver())
            receiver(document);
    });
}

}  // namespace quorv
