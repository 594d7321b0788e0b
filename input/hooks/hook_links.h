#pragma once
// What the keyboard hook asks of two services that live elsewhere: the screenshot capture (its key
// flags and its close) and device sharing (whether it holds the local input, and the key records it
// sends on). Each service publishes itself in the program's `HookLinkSlots` while it runs and withdraws
// when it stops; the hook holds its own reference for the duration of one event.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "input/hooks/mouse_links.h"

namespace quorv {

class CaptureKeyLink {
public:
    virtual ~CaptureKeyLink() = default;

    // Any of the capture flags is set (requested, starting or running).
    virtual bool IsActive() const = 0;
    // A capture was requested and its surface is on screen.
    virtual bool IsSurfaceShown() const = 0;
    // The surface reports a selection in progress.
    virtual bool IsSelecting() const = 0;
    // Closes the capture; callable from any thread.
    virtual void Close() = 0;
    // The screenshot window that receives shortcut keys (an HWND), or null.
    virtual void* ShortcutWindow() const = 0;

    // Written only by the keyboard hook; the capture resets them when it starts or closes.
    std::atomic<bool> shiftHeld{false};
    std::atomic<bool> shiftAlone{false};
    std::atomic<bool> tabHeld{false};
};

class PeerInputLink {
public:
    virtual ~PeerInputLink() = default;

    // The service runs and sends local input to a paired device.
    virtual bool IsForwardingInput() const = 0;
    // Hands a record to the service's own thread; never blocks.
    virtual void SendToActivePeer(nlohmann::json record) = 0;
};

// Where the services above and those of mouse_links.h publish themselves to the hooks: one object the
// program owns, handed to the input hooks and to each publishing service. Any thread may publish or read; while
// a slot is empty the hooks see "not active" and "not taken".
class HookLinkSlots {
public:
    void PublishCaptureKey(std::shared_ptr<CaptureKeyLink> link) { captureKey_.store(std::move(link)); }
    std::shared_ptr<CaptureKeyLink> CaptureKey() const { return captureKey_.load(); }
    void PublishPeerInput(std::shared_ptr<PeerInputLink> link) { peerInput_.store(std::move(link)); }
    std::shared_ptr<PeerInputLink> PeerInput() const { return peerInput_.load(); }
    void PublishMouseSharing(std::shared_ptr<MouseSharingLink> link) { mouseSharing_.store(std::move(link)); }
    std::shared_ptr<MouseSharingLink> MouseSharing() const { return mouseSharing_.load(); }
    void PublishCaptureMouse(std::shared_ptr<CaptureMouseLink> link) { captureMouse_.store(std::move(link)); }
    std::shared_ptr<CaptureMouseLink> CaptureMouse() const { return captureMouse_.load(); }
    void PublishFindMouse(std::shared_ptr<FindMouseLink> link) { findMouse_.store(std::move(link)); }
    std::shared_ptr<FindMouseLink> FindMouse() const { return findMouse_.load(); }

private:
    std::atomic<std::shared_ptr<CaptureKeyLink>> captureKey_;
    std::atomic<std::shared_ptr<PeerInputLink>> peerInput_;
    std::atomic<std::shared_ptr<MouseSharingLink>> mouseSharing_;
    std::atomic<std::shared_ptr<CaptureMouseLink>> captureMouse_;
    std::atomic<std::shared_ptr<FindMouseLink>> findMouse_;
};

// The record device sharing sends for one key event.
nlohmann::json MakeKeyRecord(unsigned message, std::uint32_t vk, std::uint32_t scan, bool extended);

}  // namespace quorv
