#pragma once
// One TCP connection to one peer on the control or the clipboard channel. Frames are a 4-byte
// big-endian length and one record: plaintext handshake records first, then protected JSON
// messages and, on the clipboard channel, protected range records (clipboard_range_record.h).
// Every pending read, write and timer wait holds a strong reference, so a session lives until its
// last completion has run. Everything here runs on the service's worker thread.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "devices/input_desktop.h"
#include "devices/input_injector.h"
#include "devices/record_protection.h"
#include "devices/service_impl.h"
#include "devices/x25519_exchange.h"

namespace quorv {

// A frame's payload: 1 byte to 1 MiB from a paired device past its hello; at most 16 KiB before
// that and from an unpaired device.
inline constexpr std::size_t kMaxFramePayload = 1048576;
inline constexpr std::size_t kMaxHandshakeFramePayload = 16384;
// A received message nested deeper than this is refused before it is built.
inline constexpr std::size_t kMaxMessageDepth = 64;
// Written records kept for reuse, at most.
inline constexpr std::size_t kMaxSpareRecords = 8;
// Protected records of at least this many bytes (clipboard ranges) are sealed and opened on the
// service's cipher workers, several at once, while the session's thread goes on with the others.
inline constexpr std::size_t kPooledRecordBytes = 64 * 1024;
// Received records being opened or waiting for those before them, at most; reading pauses there.
inline constexpr std::size_t kMaxInboundRecords = 8;
// Frames waiting to be written: more than either bound closes the session.
inline constexpr std::size_t kMaxQueuedFrames = 4096;
inline constexpr std::size_t kMaxQueuedBytes = 32 * kMaxFramePayload;
// Accepted connections that have not had their hello accepted yet; more are closed at accept.
inline constexpr std::size_t kMaxUnidentifiedSessions = 16;
// Of those, from one address at most.
inline constexpr std::size_t kMaxUnidentifiedPerAddress = 4;
// Strangers' sessions past their hello that have not asked to pair, from one address at most.
inline constexpr std::size_t kMaxIdleStrangersPerAddress = 4;
// The operation-aborted code of the system: closes with it are not logged.
inline constexpr int kOperationAborted = 995;

inline constexpr std::uint8_t kPlainRecordType = 0x00;

// The version of the protocol spoken in the handshake and the hello. Version 1 paired on a code
// that did not depend on the session; version 2 answered reads with Base64 in JSON. Both are
// refused with a reason that names the version and the device to update.
inline constexpr std::int64_t kProtocolVersion = 3;

struct RerevireDozezManager::Impl::Session : std::enable_shared_from_this<Session> {
    enum class TimerRole { Connect, Handshake, Pairing, Heartbeat, UntrustedIdle };

    Session(asio::io_context& context, std::weak_ptr<Impl> service, InputInjector& injector,
            const SessionTimings& timings);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Start(bool client);
    // Serialises, seals and queues one protected record; dropped while the handshake is incomplete.
    void Send(const nlohmann::json& message);
    // Seals and queues one protected record of a message already in its canonical text.
    void SendText(std::string_view text);
    // The same for a text handed over: a long one is sealed on a cipher worker, in its place in the
    // write queue, while the frames before it are written.
    void SendText(std::string&& text);
    // Seals and queues one range record handed over; a long one is sealed on a cipher worker as above.
    // Its buffer goes back to the service's kept read buffers once sealed.
    void SendRange(std::vector<std::uint8_t>&& plaintext);
    // Queues one plaintext record (handshake messages only).
    void SendPlain(const nlohmann::json& message);
    // Closes once; `error` 0 is a protocol error, kOperationAborted is not logged.
    void Close(std::string_view reason, std::error_code error = {});
    void Close(std::string_view reason, int systemError);
    // Closes for `reason` once every queued record is written (at once when none is).
    void CloseAfterWrite(std::string_view reason);
    void ArmTimer(TimerRole role);
    void ArmPairingTimer() { ArmTimer(TimerRole::Pairing); }
    void RestartHeartbeat();
    void ReleaseHeldInput();
    // A stranger's session past its hello that has not asked to pair.
    bool IdleStranger() const;

    // Handshake (service_handshake.cpp).
    nlohmann::json MakeCryptoMessage(Impl& service, std::string_view type) const;
    void OnHandshake(const nlohmann::json& message);

    asio::ip::tcp::socket socket;
    // The far end's address: where an accepted connection came from, or where this side dialled.
    asio::ip::address remoteAddress;
    std::weak_ptr<Impl> impl;
    InputInjector& injector;
    const SessionTimings timings;
    X25519Exchange ecdh;
    RecordProtection protection;
    std::string handshakeDeviceId;
    bool awaitingPairAnswer = false;
    std::array<std::uint8_t, 4> headerBuffer{};
    std::vector<std::uint8_t> bodyBuffer;
    // Bytes of the frame being read that are in bodyBuffer.
    std::size_t bodyRead = 0;
    // The opened payload of the last protected record (kept to reuse its memory).
    std::vector<std::uint8_t> openedBuffer;
    // A frame waiting to be written: its length prefix and its record, which may still be being
    // sealed elsewhere (the frames behind it wait for it).
    struct QueuedFrame {
        std::array<std::uint8_t, 4> length{};
        std::vector<std::uint8_t> record;
        bool sealed = true;
        std::uint64_t id = 0;
    };
    std::deque<QueuedFrame> writeQueue;
    std::size_t queuedBytes = 0;
    bool writing = false;
    std::uint64_t lastFrameId = 0;
    // A received record in its turn: being opened elsewhere until `ready`; `refused` for a type the
    // session does not take at this point.
    struct InboundRecord {
        std::vector<std::uint8_t> body;
        std::vector<std::uint8_t> plaintext;
        bool ready = false;
        bool refused = false;
    };
    std::deque<std::shared_ptr<InboundRecord>> inbound;
    bool readPaused = false;
    // Buffers of received records and their plaintexts, kept for the next ones.
    std::vector<std::vector<std::uint8_t>> spareBuffers;
    // Records already written, kept to seal the next ones into: their memory is reused instead of
    // allocated (and its pages touched) anew for every record.
    std::vector<std::vector<std::uint8_t>> spareRecords;
    asio::steady_timer timer;
    std::uint64_t timerArm = 0;
    std::vector<std::uint8_t> ephemeralPublic;
    bool handshakeComplete = false;
    // Whether the peer's hello was accepted; the handshake timer stays armed while this is false.
    bool helloAccepted = false;
    // The peer was trusted when its hello (or the pairing) was accepted.
    bool trusted = false;
    // Counted among the accepted connections still waiting for a hello.
    bool unidentified = false;
    bool closed = false;
    // The session ends once its last queued record is written ("unpaired", "pair_reject",
    // "pair_busy"), closing for `afterWriteReason`.
    bool closeAfterWrite = false;
    std::string afterWriteReason = "unpaired";
    std::string peerDeviceId;
    std::string peerFingerprint;
    bool isClient = false;
    bool isClipboardChannel = false;
    bool pairAfterHello = false;
    // A stranger's pairing request waits in line for its turn with the user.
    bool pairQueued = false;
    bool userPairing = false;
    std::uint32_t enterEdge = 0;
    // From an "enter" until the UI thread has placed the cursor: the records that come meanwhile
    // wait here (a move injected before the placement would be undone by it).
    bool placingCursor = false;
    std::deque<nlohmann::json> recordsWhilePlacing;
    std::uint32_t missedHeartbeats = 0;
    // SHA-256 of the handshake transcript: the salt of the record keys and the base of a pairing code.
    std::vector<std::uint8_t> transcriptHash;
    // The pairing exchange of a control channel. The answering side commits to its nonce, learns
    // the asking side's nonce, then reveals its own; both sides then show the code, and the device
    // is paired only once both users confirmed it.
    struct PairingExchange {
        // A "pair_request" was sent (asking side) or taken (answering side) on this session.
        bool started = false;
        std::vector<std::uint8_t> ownNonce;
        std::string peerCommitment;
        std::vector<std::uint8_t> peerNonce;
        std::string code;
        bool localConfirmed = false;
        bool peerConfirmed = false;
    };
    PairingExchange pairingExchange;
    std::map<std::uint32_t, HeldKey> heldKeys;
    std::uint32_t heldButtons = 0;
    // "input_refused" was sent and the window in front has refused input since.
    bool inputRefusedSent = false;
    // Why the desktop last refused the input (told to the peer once); None while it takes it.
    InputRefusal desktopRefusal = InputRefusal::None;

private:
    // A long record's plaintext being sealed on a cipher worker (service_session.cpp).
    struct SealJob;
    // Takes the next sequence number, holds the record's place in the write queue and seals it on a
    // cipher worker (here when none takes it); the frame is filled in when it is sealed.
    void SealAside(std::shared_ptr<SealJob> job, Impl& service);
    // Makes this side's ephemeral X25519 value; false (closed) on failure.
    bool MakeEphemeralKey(Impl& service);
    void ReadHeader();
    void ReadBody(std::size_t length);
    void ReadBodyPart(std::size_t length);
    // A failed read closes the session, naming the read; on a session ending after its last record
    // the peer hanging up is that ending (it read the record and closed before the write's own
    // completion ran here), so it closes as that ending does.
    void CloseAfterFailedRead(std::string_view what, const std::error_code& error);
    // The body just read: handled at once, or put in line behind records still being opened.
    void TakeRecord();
    // False when the record was refused (the session is closed).
    bool HandleRecord();
    // A record's opened text: checked, parsed and handed on. False when refused (closed).
    bool HandlePayload(std::string_view payload);
    // A range record's plaintext: checked and handed on. False when refused (closed).
    bool HandleRangeRecord(std::string_view payload);
    // Hands on the records in line whose turn has come, and reads on when there is room.
    void DispatchInbound();
    std::vector<std::uint8_t> TakeSpareBuffer();
    void KeepSpareBuffer(std::vector<std::uint8_t> buffer);
    // Room for one more frame of the size; closes the session with "write queue full" otherwise.
    bool RoomForFrame(std::size_t frameSize);
    // Queues a frame for a record being sealed elsewhere (0 when refused); FillFrame puts it in.
    std::uint64_t QueueUnsealedFrame(std::size_t recordSize);
    void FillFrame(std::uint64_t id, bool sealed, std::vector<std::uint8_t> record);
    void QueueFrame(std::vector<std::uint8_t> record);
    // Writes the front frame when it is sealed and nothing is being written.
    void StartWriting();
    void WriteNext();
    void OnTimer(TimerRole role);
};

}  // namespace quorv
