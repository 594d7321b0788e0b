#include "input/hooks/mouse_links.h"

#include <atomic>
#include <utility>

namespace quorv {
namespace {

template <typename Link>
std::atomic<std::shared_ptr<Link>>& Slot() {
    static std::atomic<std::shared_ptr<Link>> slot;
    return slot;
}

}  // namespace

void PublishMouseSharingLink(std::shared_ptr<MouseSharingLink> link) {
    Slot<MouseSharingLink>().store(std::move(link));
}
std::shared_ptr<MouseSharingLink> CurrentMouseSharingLink() {
    return Slot<MouseSharingLink>().load();
}
void PublishCaptureMouseLink(std::shared_ptr<CaptureMouseLink> link) {
    Slot<CaptureMouseLink>().store(std::move(link));
}
std::shared_ptr<CaptureMouseLink> CurrentCaptureMouseLink() {
    return Slot<CaptureMouseLink>().load();
}
void PublishFindMouseLink(std::shared_ptr<FindMouseLink> link) {
    Slot<FindMouseLink>().store(std::move(link));
}
std::shared_ptr<FindMouseLink> CurrentFindMouseLink() {
    return Slot<FindMouseLink>().load();
}

}  // namespace quorv
