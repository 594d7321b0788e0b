#pragma once
// A device-sharing service driven on the fuzzing thread: its listener accepts one loopback
// connection per input, the input's bytes go in through that connection, and the event loop runs
// until the service has closed the session. A session can be put past the handshake with keys
// both ends share, so that what follows reaches the message dispatch. The property checked after
// every input: a device that is not paired stored nothing (no fingerprint, no layout, no file).

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include "devices/device_environment.h"
#include "devices/device_text.h"
#include "devices/identity_store.h"
#include "devices/record_protection.h"
#include "devices/service_impl.h"
#include "devices/service_session.h"
#include "fuzz/fuzz_support.h"

namespace device_fuzz {

using Impl = quorv::RerevireDozezManager::Impl;
using Session = Impl::Session;
using fuzz_support::Check;

inline const std::string kPeerId = "00112233445566778899aabbccddeeff";
inline const std::string kPeerFingerprint(64, 'c');

class Harness {
public:
    Harness() {
        fuzz_support::SilenceLog();
        folder_ = std::filesystem::temp_directory_path() / ("quorv-device-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        quorv::DeviceEnvironment environment;
        environment.readConfig = [] { return nlohmann::json::object(); };
        environment.postToUi = [](std::function<void()>) { return false; };
        environment.loopbackOnly = true;
        impl_ = std::make_shared<Impl>(environment);
        impl_->identityPath = folder_ / quorv::kIdentityFileName;
        impl_->deviceId = "ffeeddccbbaa99887766554433221100";
        impl_->deviceName = "fuzz";
        impl_->layoutAuthor = impl_->deviceId;
        impl_->enabled.exchange(true);
        Check(impl_->random.Seed("quorv device fuzz"));
        impl_->StartNetwork();
    }

    // One connection: `trusted` pairs the peer first; `established` skips the key agreement with
    // keys both ends know; `hello` sends the peer's valid hello before the input.
    void Run(bool trusted, bool established, bool hello, const std::vector<std::vector<std::uint8_t>>& frames,
             bool seal) {
        Reset(trusted);
        asio::ip::tcp::socket client(impl_->ioContext);
        if (!Connect(client))
            return;
        std::shared_ptr<Session> session;
        for (int i = 0; i < 1000 && !session; ++i) {
            impl_->ioContext.run_one_for(std::chrono::milliseconds(10));
            session = SessionOf(client);
        }
        Check(session != nullptr);
        quorv::RecordProtection keys;
        if (established) {
            const std::vector<std::uint8_t> secret(32, 7);
            const std::vector<std::uint8_t> salt(32, 9);
            Check(session->protection.DeriveKeys(secret, salt, false));
            Check(keys.DeriveKeys(secret, salt, true));
            session->transcriptHash = salt;
            session->handshakeComplete = true;
            session->handshakeDeviceId = kPeerId;
            session->peerFingerprint = kPeerFingerprint;
        }
        std::vector<std::uint8_t> out;
        auto add = [&](const std::vector<std::uint8_t>& record) {
            const auto n = static_cast<std::uint32_t>(record.size());
            out.insert(out.end(), {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                                   static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
            out.insert(out.end(), record.begin(), record.end());
        };
        if (established && hello) {
            const nlohmann::json message = {{"type", "hello"},      {"version", quorv::kProtocolVersion},
                                            {"device_id", kPeerId}, {"channel", "control"},
                                            {"name", "peer"},       {"screen_width", 800},
                                            {"screen_height", 600}, {"displays", nlohmann::json::array()}};
            add(keys.Seal(quorv::CanonicalDump(message)));
        }
        for (const auto& frame : frames) {
            if (!seal)
                out.insert(out.end(), frame.begin(), frame.end());
            else if (!frame.empty())
                add(keys.Seal(frame.data(), frame.size()));
        }
        asio::error_code ignored;
        bool written = false;
        asio::async_write(client, asio::buffer(out), [&](const asio::error_code&, std::size_t) { written = true; });
        for (int i = 0; i < 100000 && !written; ++i)
            impl_->ioContext.run_one_for(std::chrono::milliseconds(10));
        client.shutdown(asio::socket_base::shutdown_send, ignored);
        const std::weak_ptr<Session> watched = session;
        session.reset();
        for (int i = 0; i < 100000; ++i) {
            const auto alive = watched.lock();
            if (!alive || alive->closed)
                break;
            impl_->ioContext.run_one_for(std::chrono::milliseconds(10));
        }
        client.close(ignored);
        impl_->ioContext.poll();
        CheckNothingStored(trusted);
        // Once the session has closed it holds no turn with the user, waits in no line, and a
        // stranger that did not ask to pair left no record.
        if (const auto alive = watched.lock(); !alive || alive->closed) {
            Check(impl_->pairingTurn.lock() == nullptr);
            Check(impl_->pairingQueue.empty());
        }
    }

    const Impl& Service() const { return *impl_; }

private:
    void Reset(bool trusted) {
        // Sessions left from the last input; the listener's waiting accept stays.
        for (const auto& weak : std::vector<std::weak_ptr<Session>>(impl_->sessions)) {
            if (auto s = weak.lock(); s && s->socket.is_open())
                s->Close("next input", quorv::kOperationAborted);
        }
        impl_->ioContext.poll();
        impl_->peers.clear();
        impl_->pendingPairRequests.clear();
        impl_->shownPairRequests.clear();
        impl_->declinedPairings.clear();
        impl_->layout = nlohmann::json::array();
        impl_->layoutRevision = 0;
        impl_->layoutAuthor = impl_->deviceId;
        impl_->enabled.exchange(true);
        {
            std::ofstream file(impl_->identityPath, std::ios::trunc);
            file << "{}";
        }
        if (trusted)
            impl_->PeerRecord(kPeerId).fingerprint = kPeerFingerprint;
    }

    // Connects the input's client to the service's listener. A listener that refuses is a fault of the
    // service and aborts. Any other failure is the machine's (out of loopback ports, a signal during the
    // connect while many fuzzers run): a few more tries, then the input is skipped with the reason on
    // stderr, since nothing of it reached the service.
    bool Connect(asio::ip::tcp::socket& client) {
        const asio::ip::tcp::endpoint listener(asio::ip::address_v4::loopback(), impl_->sessionPort);
        asio::error_code error;
        for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
            if (attempt > 0) {
                // A connection half made by the failed try is taken and dropped by the service meanwhile.
                impl_->ioContext.run_for(std::chrono::milliseconds(20 << attempt));
            }
            asio::error_code ignored;
            client.close(ignored);
            client.connect(listener, error);
            if (!error)
                return true;
            if (error == asio::error::connection_refused) {
                std::fprintf(stderr, "device fuzz harness: the service's listener refuses connections (%s)\n",
                             error.message().c_str());
                Check(false);
            }
        }
        std::fprintf(stderr, "device fuzz harness: input skipped, no connection to the service after %d tries (%s)\n",
                     kConnectAttempts, error.message().c_str());
        return false;
    }

    // The accepted session whose far end is this client (a connection left from a failed try is not it).
    std::shared_ptr<Session> SessionOf(const asio::ip::tcp::socket& client) {
        asio::error_code error;
        const auto clientEnd = client.local_endpoint(error);
        if (error)
            return nullptr;
        for (const auto& weak : impl_->sessions) {
            auto s = weak.lock();
            if (!s || !s->socket.is_open() || s->closed)
                continue;
            if (const auto farEnd = s->socket.remote_endpoint(error); !error && farEnd == clientEnd)
                return s;
        }
        return nullptr;
    }

    void CheckNothingStored(bool trusted) {
        if (trusted)
            return;
        for (const auto& [id, peer] : impl_->peers)
            Check(peer.fingerprint.empty());
        Check(impl_->layout.empty());
        Check(impl_->layoutRevision == 0);
        std::ifstream file(impl_->identityPath);
        const std::string text((std::istreambuf_iterator<char>(file)), {});
        Check(text == "{}");
    }

    static constexpr int kConnectAttempts = 5;

    std::filesystem::path folder_;
    std::shared_ptr<Impl> impl_;
};

// Splits the bytes at every 0xff (a byte that never appears in UTF-8 text).
inline std::vector<std::vector<std::uint8_t>> SplitMessages(const std::uint8_t* data, std::size_t size) {
    std::vector<std::vector<std::uint8_t>> pieces(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xff)
            pieces.emplace_back();
        else
            pieces.back().push_back(data[i]);
    }
    return pieces;
}

}  // namespace device_fuzz
