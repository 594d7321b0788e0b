#include "devices/service_impl.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

#include <mbedtls/platform_util.h>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "devices/device_crypto.h"
#include "devices/device_log.h"
#include "devices/device_system.h"
#include "devices/device_text.h"
#include "devices/identity_store.h"
#include "devices/service_session.h"

namespace quorv {

namespace {

// Cipher workers for a reported hardware concurrency: half the cores, 1 to 4.
unsigned CipherWorkerThreads(unsigned hardwareConcurrency) {
    return std::clamp(hardwareConcurrency / 2, 1u, 4u);
}

}  // namespace

namespace {

using asio::ip::tcp;

// Connections the system queues for a listener. Accepting costs next to nothing, so the queue stays
// short; a connection beyond it fails at once and its device dials again, instead of waiting behind
// thousands that a flood queued.
constexpr int kListenBacklog = 64;

std::uint16_t OpenListener(tcp::acceptor& listener, bool loopbackOnly) {
    asio::error_code error;
    listener.open(tcp::v4(), error);
    if (error)
        throw std::system_error(error, "open");
    listener.set_option(asio::socket_base::reuse_address(true), error);
    if (error)
        throw std::system_error(error, "set_option");
    const auto address = loopbackOnly ? asio::ip::address_v4::loopback() : asio::ip::address_v4::any();
    listener.bind(tcp::endpoint(address, 0), error);
    if (error)
        throw std::system_error(error, "bind");
    listener.listen(kListenBacklog, error);
    if (error)
        throw std::system_error(error, "listen");
    return listener.local_endpoint().port();
}

template <typename Socket>
void CloseQuietly(Socket& socket) {
    asio::error_code ignored;
    socket.close(ignored);
}

void CancelTimer(asio::steady_timer& timer) {
    try {
        timer.cancel();
    } catch (const std::system_error& e) {
        throw std::system_error(e.code(), "cancel");
    }
}

}  // namespace

RerevireDozezManager::Impl::Impl(DeviceEnvironment env)
    : environment(CompleteEnvironment(std::move(env))),
      sessionListener(ioContext),
      httpListener(ioContext),
      sessionAcceptPause(ioContext, "session"),
      httpAcceptPause(ioContext, "wallpaper"),
      multicastSocket(ioContext),
      announceTimer(ioContext),
      discoveryTimer(ioContext),
      clipboardTimer(ioContext),
      snapshotTimer(ioContext),
      queryAnswerTimer(ioContext),
      pairingTurnTimer(ioContext) {
    mbedtls_pk_init(&deviceKey);
}

RerevireDozezManager::Impl::~Impl() {
    mbedtls_pk_free(&deviceKey);
}

void RerevireDozezManager::Impl::Init(const std::filesystem::path& dataFolder) {
    DeviceSystem& system = *environment.system;
    identityPath = dataFolder / kIdentityFileName;

    DeviceIdentity identity;
    std::string unreadable;
    if (!LoadOrCreateIdentity(identityPath, system, identity, &unreadable)) {
        if (!unreadable.empty())
            throw IdentityFileUnreadable(WideToUtf8(identityPath.wstring()), unreadable);
        throw std::runtime_error("could not create device identity");
    }
    deviceId = identity.deviceId;
    defaultDeviceName = DefaultDeviceName(system);
    deviceName = defaultDeviceName;

    bool keyLoaded = random.Seed(kServicePersonalisation) &&
                     mbedtls_pk_parse_key(&deviceKey, identity.privateKeyDer.data(), identity.privateKeyDer.size(),
                                          nullptr, 0, &RandomSource::Generate, random.Context()) == 0;
    mbedtls_platform_zeroize(identity.privateKeyDer.data(), identity.privateKeyDer.size());
    if (keyLoaded)
        publicKeyDer = PublicKeyDer(deviceKey);
    if (!keyLoaded || publicKeyDer.empty())
        throw std::runtime_error("could not load mbedTLS identity");
    fingerprint = Fingerprint(publicKeyDer);

    const int width = system.VirtualScreenWidth();
    const int height = system.VirtualScreenHeight();
    screenWidth = width < 2 ? 1 : width;
    screenHeight = height < 2 ? 1 : height;
    displays = system.EnumerateDisplays();
    wallpaperPng = WallpaperThumbnailPng(system, environment.encodePng);
    if (!wallpaperPng.empty())
        wallpaperDataUrl = "data:image/png;base64," + EncodeBase64(wallpaperPng.data(), wallpaperPng.size());

    layoutAuthor = deviceId;
    LoadSettings();
    clipboardSeqSeen.exchange(system.ClipboardSequenceNumber());

    wallpaperVersion = "0";
    std::array<std::uint8_t, 32> digest{};
    if (!wallpaperPng.empty() && Sha256(wallpaperPng.data(), wallpaperPng.size(), digest))
        wallpaperVersion = HexEncode(digest.data(), 8);

    if (enabled.load()) {
        try {
            StartNetwork();
        } catch (...) {
            LogCurrentException("could not start the network");
            StopNetwork();
        }
    }

    PollClipboard();
    if (!worker.Start()) {
        // What the network set going ends here, on this thread, before the service is dropped.
        StopNetwork();
        try {
            ioContext.restart();
            ioContext.run();
        } catch (...) {
            ioContext.stop();
        }
        throw std::runtime_error("could not start the worker");
    }
}

std::string RerevireDozezManager::Impl::SignWithDeviceKey(std::string_view text) {
    return SignWithKey(deviceKey, random, text);
}

void RerevireDozezManager::Impl::Shutdown() {
    try {
        auto self = shared_from_this();
        asio::post(ioContext, [self] { self->ShutdownTask(); });
        // The loop runs the shutdown task and what it cancelled, then ends for want of work.
        worker.Stop();
    } catch (...) {
        LogCurrentException("service shutdown failed");
    }
}

void RerevireDozezManager::Impl::ShutdownTask() {
    shuttingDown = true;
    // First, so nothing that the closing below sets off dials a peer or re-arms a periodic tick.
    networkRunning = false;
    if (watchingAddresses)
        environment.system->StopWatchingAddresses();
    watchingAddresses = false;
    CancelTimer(announceTimer);
    CancelTimer(discoveryTimer);
    CancelTimer(clipboardTimer);
    CancelTimer(snapshotTimer);
    CancelTimer(queryAnswerTimer);
    CancelTimer(pairingTurnTimer);
    queryAnswerDue = false;
    CloseQuietly(multicastSocket);
    CloseQuietly(sessionListener);
    CloseQuietly(httpListener);
    sessionAcceptPause.Cancel();
    httpAcceptPause.Cancel();
    CloseAllSessions("shutdown", kOperationAborted);
    // Its jobs only post their results here: they end without this thread.
    if (cipherPool)
        cipherPool->Join();
    StopClipboardSharing(false);
    localOffers.clear();
    offerLocks.clear();
    localOfferOrder.clear();
    controlSessions.clear();
    clipboardSessions.clear();
    Log("[Devices] service stopped");
}

bool RerevireDozezManager::Impl::PostCipherJob(std::function<void()> job) {
    if (shuttingDown)
        return false;
    if (!cipherPool) {
        try {
            cipherPool = std::make_unique<ThreadPool>("device ciphers",
                                                      CipherWorkerThreads(std::thread::hardware_concurrency()));
        } catch (const std::exception& e) {
            LogFormat("[Devices] no cipher workers: {}", e.what());
            return false;
        }
    }
    return cipherPool->Post(std::move(job));
}

void RerevireDozezManager::Impl::StartNetwork() {
    if (networkRunning)
        return;
    sessionPort = OpenListener(sessionListener, environment.loopbackOnly);
    httpPort = OpenListener(httpListener, environment.loopbackOnly);
    wallpaperUrl = "http://" + deviceId + ".local:" + std::to_string(httpPort) + "/wallpaper.png?v=" + wallpaperVersion;
    localAddresses = environment.system->LocalIPv4Addresses();
    addressClock.Observe(localAddresses, environment.now());
    WatchAddresses();
    LogFormat("[Devices] network started: sessions on port {}, wallpaper on port {}, {} local addresses", sessionPort,
              httpPort, localAddresses.size());
    AcceptSessions();
    AcceptWallpaperRequests();
    networkRunning = true;
    networkStartedAt = environment.now();
    acceptedConnection = false;
    if (!environment.loopbackOnly)
        StartDiscovery();
}

void RerevireDozezManager::Impl::StopNetwork() {
    if (!networkRunning && !multicastSocket.is_open() && !sessionListener.is_open() && !httpListener.is_open())
        return;
    networkRunning = false;
    if (watchingAddresses)
        environment.system->StopWatchingAddresses();
    watchingAddresses = false;
    addressClock = RoutableAddressClock();
    CancelTimer(announceTimer);
    CancelTimer(discoveryTimer);
    CancelTimer(queryAnswerTimer);
    CancelTimer(pairingTurnTimer);
    queryAnswerDue = false;
    CloseQuietly(multicastSocket);
    CloseQuietly(sessionListener);
    CloseQuietly(httpListener);
    sessionAcceptPause.Cancel();
    httpAcceptPause.Cancel();
    CloseAllSessions("network disabled", kOperationAborted);
    controlSessions.clear();
    clipboardSessions.clear();
    sessionPort = 0;
    httpPort = 0;
    wallpaperUrl.clear();
    localAddresses.clear();
    announceLogged = false;
    receiveLogged = false;
    Log("[Devices] network stopped");
}

void RerevireDozezManager::Impl::Reload() {
    const nlohmann::json previousLayout = layout;
    const std::uint64_t previousRevision = layoutRevision;
    const bool clipboardWasOn = enabled.load() && clipboardSync.load();
    const bool syncWasOn = clipboardSync.load();
    LoadSettings();
    if (!enabled.load())
        StopNetwork();
    // Sessions whose device is no longer trusted, or whose channel is off, end.
    const bool on = enabled.load();
    const bool clipboardOn = on && clipboardSync.load();
    for (const auto& weak : std::vector<std::weak_ptr<Session>>(sessions)) {
        const auto session = weak.lock();
        if (!session || session->closed || !session->helloAccepted)
            continue;
        const bool keep = session->isClipboardChannel
                              ? clipboardOn && IsTrusted(session->peerDeviceId, session->peerFingerprint)
                              : on && (!session->trusted || IsTrusted(session->peerDeviceId, session->peerFingerprint));
        if (!keep)
            session->Close("configuration changed");
    }
    if (clipboardWasOn && !clipboardOn)
        StopClipboardSharing(syncWasOn && !clipboardSync.load());
    if (layout != previousLayout) {
        layoutRevision = std::max(layoutRevision, previousRevision);
        CommitLocalLayout();
    }
    if (enabled.load() && !networkRunning) {
        try {
            StartNetwork();
        } catch (...) {
            LogCurrentException("could not start the network");
            StopNetwork();
        }
    }
    if (clipboardOn) {
        for (const auto& [id, peer] : peers) {
            if (peer.connected && DeviceIdLess(deviceId, id))
                ConnectClipboard(id);
        }
    }
    Notify(false);
}

std::vector<std::uint8_t> WallpaperThumbnailPng(DeviceSystem& system, const PngEncoder& encodePng) {
    try {
        const auto image = system.WallpaperThumbnail();
        if (!image || image->width < 1 || image->height < 1 || !encodePng)
            return {};
        return encodePng(image->pixels.data(), image->width, image->height, image->width * 4);
    } catch (...) {
        LogCurrentException("wallpaper thumbnail failed");
        return {};
    }
}

}  // namespace quorv
