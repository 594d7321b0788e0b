#pragma once
// What the keyboard hook asks of two services that live elsewhere: the screenshot capture (its key
// flags and its close) and device sharing (whether it holds the local input, and the key records it
// sends on). Each service publishes itself here while it runs and withdraws when it stops; the hook
// holds its own reference for the duration of one event.

#include <atomic>
#include <cstdint>
#include <memory>

#include <nlohmann/json_fwd.hpp>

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

void PublishCaptureKeyLink(std::shared_ptr<CaptureKeyLink> link);
std::shared_ptr<CaptureKeyLink> CurrentCaptureKeyLink();
void PublishPeerInputLink(std::shared_ptr<PeerInputLink> link);
std::shared_ptr<PeerInputLink> CurrentPeerInputLink();

// The record device sharing sends for one key event.
nlohmann::json MakeKeyRecord(unsigned message, std::uint32_t vk, std::uint32_t scan, bool extended);

}  // namespace quorv
