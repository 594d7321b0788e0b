// The session transport: framing, the write queue, the read loop with its record rules, the
// session timer in its roles, and the close.

#include "devices/service_session.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/util/debug_log.h"
#include "devices/clipboard_range_record.h"
#include "devices/device_log.h"
#include "devices/device_text.h"
#include "devices/peer_text.h"

namespace quorv {

namespace {

using Session = RerevireDozezManager::Impl::Session;
using asio::ip::tcp;

bool IsAborted(const std::error_code& error) {
    return error == asio::error::operation_aborted || error.value() == kOperationAborted;
}

std::chrono::milliseconds Duration(const SessionTimings& timings, Session::TimerRole role) {
    switch (role) {
        case Session::TimerRole::Connect:
            return timings.connect;
        case Session::TimerRole::Handshake:
            return timings.handshake;
        case Session::TimerRole::Pairing:
            return timings.pairing;
        case Session::TimerRole::Heartbeat:
            return timings.heartbeat;
        case Session::TimerRole::UntrustedIdle:
            return timings.untrustedIdle;
    }
    return timings.handshake;
}

}  // namespace

Session::Session(asio::io_context& context, std::weak_ptr<Impl> service, InputInjector& inputInjector,
                 const SessionTimings& sessionTimings)
    : socket(context), impl(std::move(service)), injector(inputInjector), timings(sessionTimings), timer(context) {}

Session::~Session() {
    ReleaseHeldInput();
}

void Session::Start(bool client) {
    if (closed)
        return;
    isClient = client;
    asio::error_code error;
    socket.set_option(tcp::no_delay(true), error);
    if (error) {
        Close("TCP_NODELAY", error);
        return;
    }
    auto service = impl.lock();
    if (!service) {
        Close("ECDH setup");
        return;
    }
    // An accepted connection costs next to nothing until its "crypto_client" arrives: the
    // ephemeral key is made then.
    if (isClient && !MakeEphemeralKey(*service))
        return;
    ReadHeader();
    ArmTimer(TimerRole::Handshake);
    if (isClient) {
        nlohmann::json hello = MakeCryptoMessage(*service, "crypto_client");
        hello["signature"] = service->SignWithDeviceKey(CanonicalDump(hello));
        SendPlain(hello);
    }
}

bool Session::MakeEphemeralKey(Impl& service) {
    ephemeralPublic = ecdh.Generate(service.random);
    if (ephemeralPublic.empty()) {
        Close("ECDH public key");
        return false;
    }
    if (ephemeralPublic.size() != X25519Exchange::kPublicValueSize || ephemeralPublic[0] != 0x20) {
        Close("ECDH public key encoding");
        return false;
    }
    return true;
}

void Session::ReadHeader() {
    asio::async_read(
        socket, asio::buffer(headerBuffer), [self = shared_from_this()](const asio::error_code& error, std::size_t) {
            if (error) {
                self->CloseAfterFailedRead("read header", error);
                return;
            }
            const auto& h = self->headerBuffer;
            const std::size_t length =
                (std::size_t{h[0]} << 24) | (std::size_t{h[1]} << 16) | (std::size_t{h[2]} << 8) | std::size_t{h[3]};
            // Only a paired device's session past its hello sends long records (layout, clipboard).
            const std::size_t limit =
                self->helloAccepted && self->trusted ? kMaxFramePayload : kMaxHandshakeFramePayload;
            if (length == 0 || length > limit) {
                self->Close("invalid frame");
                return;
            }
            self->ReadBody(length);
        });
}

void Session::CloseAfterWrite(std::string_view reason) {
    closeAfterWrite = true;
    afterWriteReason = reason;
    if (!writing && writeQueue.empty())
        Close(afterWriteReason);
}

void Session::CloseAfterFailedRead(std::string_view what, const std::error_code& error) {
    if (closeAfterWrite && !IsAborted(error))
        Close(afterWriteReason);
    else
        Close(what, error);
}

void Session::ReadBody(std::size_t length) {
    bodyRead = 0;
    ReadBodyPart(length);
}

void Session::ReadBodyPart(std::size_t length) {
    // The buffer grows as the bytes arrive (doubling from 16 KiB, or at once to the room it has): a
    // frame's length alone makes nothing large. What it holds of an earlier record is read over, not
    // zeroed first (only the bytes it grows by are).
    const std::size_t have = bodyRead;
    const std::size_t target = std::min(length, std::max({bodyBuffer.capacity(), 2 * have, kMaxHandshakeFramePayload}));
    if (bodyBuffer.size() < target)
        bodyBuffer.resize(target);
    asio::async_read(socket, asio::buffer(bodyBuffer.data() + have, target - have),
                     [self = shared_from_this(), length, target](const asio::error_code& error, std::size_t) {
                         if (error) {
                             self->CloseAfterFailedRead("read body", error);
                             return;
                         }
                         self->bodyRead = target;
                         if (target < length) {
                             self->ReadBodyPart(length);
                         } else {
                             self->bodyBuffer.resize(length);
                             self->TakeRecord();
                         }
                     });
}

void Session::TakeRecord() {
    const bool protectedRecord = handshakeComplete && bodyBuffer[0] == RecordProtection::kRecordType;
    const bool pooled = protectedRecord && bodyBuffer.size() >= kPooledRecordBytes;
    if (!pooled && inbound.empty()) {
        if (HandleRecord() && !closed)
            ReadHeader();
        return;
    }
    // In line: the record takes its sequence number now, in the order records arrive, and is handed
    // on after every record before it.
    auto record = std::make_shared<InboundRecord>();
    const std::optional<std::uint64_t> sequence =
        protectedRecord ? protection.TakeReceiveSequence() : std::optional<std::uint64_t>();
    if (!protectedRecord) {
        record->refused = true;
        record->ready = true;
    } else if (!sequence) {
        record->ready = true;  // an empty plaintext: "record authentication"
    } else {
        record->body = std::move(bodyBuffer);
        bodyBuffer = TakeSpareBuffer();
        record->plaintext = TakeSpareBuffer();
        const auto open = [record, key = protection.ReceiveKey(), at = *sequence] {
            RecordProtection::OpenAt(key, at, record->body.data(), record->body.size(), record->plaintext);
        };
        const auto service = impl.lock();
        const bool posted =
            pooled && service && service->PostCipherJob([open, record, self = shared_from_this(), weak = impl] {
                open();
                if (const auto owner = weak.lock()) {
                    owner->Post([record, self](Impl&) {
                        record->ready = true;
                        self->DispatchInbound();
                    });
                }
            });
        if (!posted) {
            open();
            record->ready = true;
        }
    }
    inbound.push_back(std::move(record));
    DispatchInbound();
    if (closed || readPaused)
        return;
    if (inbound.size() < kMaxInboundRecords)
        ReadHeader();
    else
        readPaused = true;
}

void Session::DispatchInbound() {
    while (!closed && !inbound.empty() && inbound.front()->ready) {
        const std::shared_ptr<InboundRecord> record = std::move(inbound.front());
        inbound.pop_front();
        if (record->refused) {
            Close("invalid record type");
            break;
        }
        const std::string_view payload(reinterpret_cast<const char*>(record->plaintext.data()),
                                       record->plaintext.size());
        if (!HandlePayload(payload))
            break;
        KeepSpareBuffer(std::move(record->body));
        KeepSpareBuffer(std::move(record->plaintext));
    }
    if (closed) {
        inbound.clear();
        return;
    }
    if (readPaused && inbound.size() < kMaxInboundRecords) {
        readPaused = false;
        ReadHeader();
    }
}

std::vector<std::uint8_t> Session::TakeSpareBuffer() {
    if (spareBuffers.empty())
        return {};
    std::vector<std::uint8_t> buffer = std::move(spareBuffers.back());
    spareBuffers.pop_back();
    return buffer;
}

void Session::KeepSpareBuffer(std::vector<std::uint8_t> buffer) {
    if (buffer.capacity() != 0 && spareBuffers.size() < 2 * kMaxInboundRecords)
        spareBuffers.push_back(std::move(buffer));
}

bool Session::HandleRecord() {
    std::string_view payload;
    const std::uint8_t recordType = bodyBuffer[0];
    if (recordType == kPlainRecordType && !handshakeComplete) {
        payload = std::string_view(reinterpret_cast<const char*>(bodyBuffer.data()) + 1, bodyBuffer.size() - 1);
    } else if (recordType == RecordProtection::kRecordType && handshakeComplete) {
        protection.OpenInto(bodyBuffer.data(), bodyBuffer.size(), openedBuffer);
        payload = std::string_view(reinterpret_cast<const char*>(openedBuffer.data()), openedBuffer.size());
    } else {
        Close("invalid record type");
        return false;
    }
    return HandlePayload(payload);
}

bool Session::HandlePayload(std::string_view payload) {
    if (payload.empty()) {
        Close("record authentication");
        return false;
    }
    if (IsRangeRecord(payload))
        return HandleRangeRecord(payload);
    if (JsonNestingExceeds(payload, kMaxMessageDepth)) {
        Close("message nested too deeply");
        return false;
    }
    try {
        const nlohmann::json message = ParseMessage(payload);
        const std::string type = message.value("type", std::string());
        if (type == "crypto_client" || type == "crypto_server") {
            OnHandshake(message);
            return true;
        }
        if (!handshakeComplete) {
            Close("application before handshake");
            return false;
        }
        if (auto service = impl.lock())
            service->OnMessage(shared_from_this(), message);
        return true;
    } catch (const std::exception& e) {
        Close(e.what());
    } catch (...) {
        Close("unknown exception");
    }
    return false;
}

bool Session::HandleRangeRecord(std::string_view payload) {
    if (!handshakeComplete) {
        Close("application before handshake");
        return false;
    }
    RangeRecord range;
    if (const std::string_view refusal = ReadRangeRecord(payload, range); !refusal.empty()) {
        Close(refusal);
        return false;
    }
    if (auto service = impl.lock())
        service->OnRangeRecord(shared_from_this(), range);
    return !closed;
}

void Session::Send(const nlohmann::json& message) {
    if (!handshakeComplete || closed)
        return;
    SendText(CanonicalDump(message));
}

void Session::SendText(std::string_view text) {
    if (!handshakeComplete || closed)
        return;
    std::vector<std::uint8_t> record;
    if (!spareRecords.empty()) {
        record = std::move(spareRecords.back());
        spareRecords.pop_back();
    }
    if (!protection.SealInto(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), record)) {
        Close("invalid outgoing frame");
        return;
    }
    QueueFrame(std::move(record));
}

// The plaintext is a message's text or a range record's bytes; the one not used is empty.
struct Session::SealJob {
    DirectionKey key;
    std::uint64_t sequence = 0;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> record;
    bool sealed = false;

    const std::uint8_t* Plaintext() const {
        return text.empty() ? bytes.data() : reinterpret_cast<const std::uint8_t*>(text.data());
    }
    std::size_t PlaintextSize() const { return text.empty() ? bytes.size() : text.size(); }
    void Run() { sealed = RecordProtection::SealAt(key, sequence, Plaintext(), PlaintextSize(), record); }
    // A range record's memory goes back to the service for the next answer.
    void GiveBack(Impl& owner) {
        if (bytes.capacity() != 0)
            owner.GiveBackReadBuffer(std::move(bytes));
    }
};

void Session::SendText(std::string&& text) {
    if (!handshakeComplete || closed)
        return;
    const auto service = impl.lock();
    if (text.size() < kPooledRecordBytes || !service || text.size() + RecordProtection::kOverhead > kMaxFramePayload) {
        SendText(std::string_view(text));
        return;
    }
    auto job = std::make_shared<SealJob>();
    job->text = std::move(text);
    SealAside(std::move(job), *service);
}

void Session::SendRange(std::vector<std::uint8_t>&& plaintext) {
    if (!handshakeComplete || closed)
        return;
    const auto service = impl.lock();
    if (plaintext.size() < kPooledRecordBytes || !service ||
        plaintext.size() + RecordProtection::kOverhead > kMaxFramePayload) {
        SendText(std::string_view(reinterpret_cast<const char*>(plaintext.data()), plaintext.size()));
        if (service)
            service->GiveBackReadBuffer(std::move(plaintext));
        return;
    }
    auto job = std::make_shared<SealJob>();
    job->bytes = std::move(plaintext);
    SealAside(std::move(job), *service);
}

void Session::SealAside(std::shared_ptr<SealJob> job, Impl& service) {
    // The sequence number is taken here, on the session's thread, in the order the frames are queued:
    // the nonce (the direction's prefix and this number) is never used twice, and the peer opens the
    // records in the order they are written, counting the same numbers.
    const std::optional<std::uint64_t> sequence = protection.TakeSendSequence();
    if (!sequence) {
        Close("invalid outgoing frame");
        return;
    }
    const std::uint64_t id = QueueUnsealedFrame(job->PlaintextSize() + RecordProtection::kOverhead);
    if (id == 0)
        return;
    job->key = protection.SendKey();
    job->sequence = *sequence;
    if (!spareRecords.empty()) {
        job->record = std::move(spareRecords.back());
        spareRecords.pop_back();
    }
    const bool posted = service.PostCipherJob([job, id, self = shared_from_this(), weak = impl] {
        job->Run();
        if (const auto owner = weak.lock()) {
            job->GiveBack(*owner);
            owner->Post([job, id, self](Impl&) { self->FillFrame(id, job->sealed, std::move(job->record)); });
        }
    });
    if (!posted) {
        job->Run();
        job->GiveBack(service);
        FillFrame(id, job->sealed, std::move(job->record));
    }
}

void Session::SendPlain(const nlohmann::json& message) {
    if (closed)
        return;
    const std::string text = CanonicalDump(message);
    std::vector<std::uint8_t> record;
    record.reserve(text.size() + 1);
    record.push_back(kPlainRecordType);
    record.insert(record.end(), text.begin(), text.end());
    QueueFrame(std::move(record));
}

bool Session::RoomForFrame(std::size_t frameSize) {
    if (writeQueue.size() >= kMaxQueuedFrames || queuedBytes + frameSize > kMaxQueuedBytes) {
        Close("write queue full");
        return false;
    }
    return true;
}

namespace {

std::array<std::uint8_t, 4> FrameLength(std::size_t recordSize) {
    const auto length = static_cast<std::uint32_t>(recordSize);
    return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
}

}  // namespace

std::uint64_t Session::QueueUnsealedFrame(std::size_t recordSize) {
    if (!RoomForFrame(recordSize + 4))
        return 0;
    queuedBytes += recordSize + 4;
    writeQueue.push_back(QueuedFrame{FrameLength(recordSize), {}, false, ++lastFrameId});
    return lastFrameId;
}

void Session::FillFrame(std::uint64_t id, bool sealed, std::vector<std::uint8_t> record) {
    if (closed)
        return;
    for (QueuedFrame& frame : writeQueue) {
        if (frame.id != id || frame.sealed)
            continue;
        if (!sealed) {
            Close("invalid outgoing frame");
            return;
        }
        frame.record = std::move(record);
        frame.sealed = true;
        break;
    }
    StartWriting();
}

void Session::QueueFrame(std::vector<std::uint8_t> record) {
    if (record.empty() || record.size() > kMaxFramePayload) {
        Close("invalid outgoing frame");
        return;
    }
    const std::size_t frameSize = record.size() + 4;
    if (!RoomForFrame(frameSize))
        return;
    queuedBytes += frameSize;
    writeQueue.push_back(QueuedFrame{FrameLength(record.size()), std::move(record)});
    StartWriting();
}

void Session::StartWriting() {
    if (writing || closed || writeQueue.empty() || !writeQueue.front().sealed)
        return;
    writing = true;
    WriteNext();
}

void Session::WriteNext() {
    const QueuedFrame& frame = writeQueue.front();
    const std::array<asio::const_buffer, 2> pieces{asio::buffer(frame.length), asio::buffer(frame.record)};
    asio::async_write(socket, pieces, [self = shared_from_this()](const asio::error_code& error, std::size_t) {
        if (error) {
            self->Close("write", error);
            return;
        }
        self->queuedBytes -= self->writeQueue.front().record.size() + 4;
        if (self->spareRecords.size() < kMaxSpareRecords)
            self->spareRecords.push_back(std::move(self->writeQueue.front().record));
        self->writeQueue.pop_front();
        self->writing = false;
        if (!self->writeQueue.empty())
            self->StartWriting();
        else if (self->closeAfterWrite)
            self->Close(self->afterWriteReason);
    });
}

void Session::ArmTimer(TimerRole role) {
    const std::uint64_t arm = ++timerArm;
    timer.expires_after(Duration(timings, role));
    timer.async_wait([self = shared_from_this(), role, arm](const asio::error_code& error) {
        if (error || arm != self->timerArm || self->closed)
            return;
        self->OnTimer(role);
    });
}

void Session::RestartHeartbeat() {
    missedHeartbeats = 0;
    ArmTimer(TimerRole::Heartbeat);
}

void Session::OnTimer(TimerRole role) {
    switch (role) {
        case TimerRole::Connect:
            try {
                if (!handshakeComplete)
                    Close("connect timeout");
            } catch (...) {
                LogCurrentException("connect timeout handler failed");
                Close("connect timeout exception");
            }
            return;
        case TimerRole::Handshake:
            if (!helloAccepted)
                Close("handshake timeout");
            return;
        case TimerRole::Pairing:
            try {
                Close("pairing timeout");
            } catch (...) {
                LogCurrentException("pairing timeout handler failed");
                Close("pairing timeout exception");
            }
            return;
        case TimerRole::UntrustedIdle:
            Close("unpaired connection idle");
            return;
        case TimerRole::Heartbeat:
            if (++missedHeartbeats <= 3) {
                Send({{"type", "ping"}});
                ArmTimer(TimerRole::Heartbeat);
            } else {
                Close("heartbeat timeout");
            }
            return;
    }
}

void Session::ReleaseHeldInput() {
    for (const auto& [id, key] : heldKeys)
        injector.KeyUp(key);
    heldKeys.clear();
    if (heldButtons != 0)
        injector.ButtonsUp(heldButtons);
    heldButtons = 0;
}

void Session::Close(std::string_view reason, int systemError) {
    Close(reason, std::error_code(systemError, std::system_category()));
}

void Session::Close(std::string_view reason, std::error_code error) {
    if (closed)
        return;
    closed = true;
    ReleaseHeldInput();
    auto service = impl.lock();
    std::size_t leftOut = 0;
    if (!IsAborted(error) &&
        (trusted || !service || service->untrustedCloseLog.Take(service->environment.now(), leftOut))) {
        LogFormat("[Devices] {} session with {} closed: {} ({}){}", isClipboardChannel ? "clipboard" : "control",
                  peerDeviceId.empty() ? std::string("an unidentified device") : LogSafePeerText(peerDeviceId),
                  LogSafePeerText(reason), error ? error.message() : std::string("protocol error"),
                  leftOut != 0 ? fmt::format("; {} such lines left out", leftOut) : std::string());
    }
    asio::error_code ignored;
    timer.cancel();
    socket.close(ignored);
    if (service)
        service->OnSessionClosed(*this);
}

// ---- The service's side ----

std::shared_ptr<Session> RerevireDozezManager::Impl::NewSession() {
    std::erase_if(sessions, [](const std::weak_ptr<Session>& s) { return s.expired(); });
    auto session = std::make_shared<Session>(ioContext, weak_from_this(), *environment.injector, environment.timings);
    sessions.push_back(session);
    return session;
}

void RerevireDozezManager::Impl::AcceptSessions() {
    auto session = NewSession();
    sessionListener.async_accept(session->socket, [weak = weak_from_this(), session](const asio::error_code& error) {
        auto service = weak.lock();
        if (!service)
            return;
        if (error) {
            if (service->sessionListener.is_open()) {
                service->sessionAcceptPause.Failed(error, [weak] {
                    if (auto again = weak.lock(); again && again->sessionListener.is_open())
                        again->AcceptSessions();
                });
            }
            return;
        }
        service->sessionAcceptPause.Succeeded();
        service->acceptedConnection = true;
        try {
            service->StartAcceptedSession(session);
        } catch (...) {
            LogCurrentException("could not start an accepted session");
        }
        if (service->sessionListener.is_open())
            service->AcceptSessions();
    });
}

void RerevireDozezManager::Impl::StartAcceptedSession(const std::shared_ptr<Session>& session) {
    asio::error_code error;
    const auto remote = session->socket.remote_endpoint(error);
    if (error) {
        session->Close("accepted connection", kOperationAborted);
        return;
    }
    session->remoteAddress = remote.address();
    MakeRoomForUnidentified(*session);
    session->unidentified = true;
    ++unidentifiedSessions;
    session->Start(false);
}

void RerevireDozezManager::Impl::ConnectToPeer(const std::string& id, bool pair) {
    if (!enabled.load() || !networkRunning)
        return;
    const auto found = peers.find(id);
    if (found == peers.end())
        return;
    Peer& peer = found->second;
    if (peer.port == 0 || peer.endpoint.address().is_unspecified() || peer.connecting)
        return;
    auto session = NewSession();
    session->peerDeviceId = id;
    session->isClient = true;
    session->pairAfterHello = pair;
    session->userPairing = pair;
    session->ArmTimer(Session::TimerRole::Connect);
    const tcp::endpoint target(peer.endpoint.address(), peer.port);
    session->remoteAddress = target.address();
    session->socket.async_connect(target, [session](const asio::error_code& error) {
        try {
            if (error) {
                session->Close("connect", error);
                return;
            }
            if (!session->closed)
                session->Start(true);
        } catch (...) {
            LogCurrentException("connect completion failed");
            session->Close("connect callback exception");
        }
    });
    peer.connecting = true;
    peer.pairing = pair;
    if (pair) {
        peer.pairError = false;
        peer.pairBusy = false;
    }
    Notify(false);
}

void RerevireDozezManager::Impl::ConnectClipboard(const std::string& id) {
    if (!enabled.load() || !clipboardSync.load() || !networkRunning)
        return;
    const auto found = peers.find(id);
    if (found == peers.end())
        return;
    Peer& peer = found->second;
    if (!peer.connected || peer.clipboardConnecting || clipboardSessions.count(id) != 0 || peer.port == 0 ||
        peer.endpoint.address().is_unspecified()) {
        return;
    }
    auto session = NewSession();
    session->peerDeviceId = id;
    session->isClient = true;
    session->isClipboardChannel = true;
    peer.clipboardConnecting = true;
    const tcp::endpoint target(peer.endpoint.address(), peer.port);
    session->remoteAddress = target.address();
    session->socket.async_connect(target, [session](const asio::error_code& error) {
        if (error) {
            session->Close("clipboard connect", error);
            return;
        }
        if (!session->closed)
            session->Start(true);
    });
}

void RerevireDozezManager::Impl::CloseAllSessions(std::string_view reason, int error) {
    const auto all = sessions;
    for (const auto& weak : all) {
        if (auto session = weak.lock())
            session->Close(reason, error);
    }
}

void RerevireDozezManager::Impl::LeaveUnidentified(Session& session) {
    if (!session.unidentified)
        return;
    session.unidentified = false;
    --unidentifiedSessions;
}

void RerevireDozezManager::Impl::OnSessionClosed(Session& session) {
    LeaveUnidentified(session);
    const std::string id = session.peerDeviceId;
    if (id.empty())
        return;
    const auto pending = pendingPairRequests.find(id);
    if (pending != pendingPairRequests.end()) {
        const auto holder = pending->second.lock();
        if (!holder || holder.get() == &session)
            pendingPairRequests.erase(pending);
    }
    ReleasePairTurn(session);
    bool registeredClipboard = false;
    bool registeredControl = false;
    if (const auto clip = clipboardSessions.find(id);
        clip != clipboardSessions.end() && clip->second.get() == &session) {
        clipboardSessions.erase(clip);
        registeredClipboard = true;
    }
    if (const auto control = controlSessions.find(id);
        control != controlSessions.end() && control->second.get() == &session) {
        controlSessions.erase(control);
        registeredControl = true;
    }
    if (registeredClipboard || registeredControl)
        ReleaseClipboardHolds(id);
    const auto found = peers.find(id);
    if (found != peers.end()) {
        Peer& peer = found->second;
        if (session.isClipboardChannel) {
            // Only our own attempt or the registered channel: a stranger's connection under this
            // device's id leaves the device's state alone.
            if (session.isClient || registeredClipboard)
                peer.clipboardConnecting = false;
        } else if (registeredControl) {
            peer.connected = false;
            peer.connecting = false;
            peer.pairing = false;
            if (session.userPairing)
                peer.pairError = true;
        } else if (session.isClient) {
            peer.connecting = false;
            // A call that never reached the paired device there: the address is no longer the
            // one to call first.
            if (!session.helloAccepted && session.remoteAddress == peer.confirmedAddress)
                peer.confirmedAddress = asio::ip::address();
            if (!peer.connected) {
                peer.pairing = false;
                if (session.userPairing)
                    peer.pairError = true;
            }
        }
    }
    // The device-wide clean-up belongs to the device's registered, trusted control connection only.
    if (registeredControl && session.trusted) {
        if (activePeerId == id)
            StopForwarding();
        if (const auto clip = clipboardSessions.find(id); clip != clipboardSessions.end()) {
            const auto channel = clip->second;
            channel->Close("control channel closed", kOperationAborted);
        }
    }
    // A stranger known only from its hello leaves no record behind unless it asked to pair.
    if (registeredControl && found != peers.end() && found->second.fingerprint.empty() && found->second.port == 0 &&
        !session.pairingExchange.started) {
        if (found->second.heardListed)
            heardUnpaired.erase(found->second.heardAt);
        peers.erase(found);
        NotifySoon();
        return;
    }
    Notify(false);
}

}  // namespace quorv
