#pragma once
// The worker side of the device-sharing service. The event loop of one IoWorker owns every socket,
// timer and table below; every change happens in a task posted to that loop, so nothing
// here is locked. The atomics are the few values the UI and input-hook threads read.

#include <array>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <mbedtls/pk.h>
#include <nlohmann/json.hpp>

#include "app/runtime/workers.h"
#include "devices/accept_pause.h"
#include "devices/address_watch.h"
#include "devices/clipboard_offer.h"
#include "devices/clipboard_range_record.h"
#include "devices/device_environment.h"
#include "devices/display_info.h"
#include "devices/input_forwarding.h"
#include "devices/log_budget.h"
#include "devices/mdns_message.h"
#include "devices/random_source.h"
#include "devices/rerevire_dozez_manager.h"

namespace quorv {

// Lines a minute for each kind of event an outsider can cause at will.
inline constexpr std::size_t kLogLinesPerMinute = 32;
// Lines a minute for one event that a flood repeats.
inline constexpr std::size_t kRepeatedLinesPerMinute = 4;

// Largest absolute x or y of a device's place on the layout board.
inline constexpr double kLayoutLimit = 16.0;

class RerevireDozezManager::Impl : public std::enable_shared_from_this<Impl> {
public:
    using Clock = std::chrono::steady_clock;

    struct Peer {
        std::string deviceId;
        std::string name;
        std::string announcedFingerprint;
        std::string fingerprint;  // stored fingerprint of a paired device; empty = not paired
        // The fingerprint the device presented while a pairing with it is under way.
        std::string pairingFingerprint;
        asio::ip::udp::endpoint endpoint;
        std::uint16_t port = 0;
        // Where an authenticated session with the paired device last was: announcements from
        // elsewhere do not move the device until a call there fails (unspecified: none).
        asio::ip::address confirmedAddress;
        bool connected = false;
        bool connecting = false;
        bool pairing = false;
        bool pairError = false;
        // Its answer to this side's pairing request was "busy, try again".
        bool pairBusy = false;
        bool clipboardConnecting = false;
        double x = 0.5;
        double y = 0;
        std::int32_t screenWidth = 1920;
        std::int32_t screenHeight = 1080;
        std::vector<DisplayInfo> displays;
        std::string wallpaperUrl;
        std::string wallpaperDataUrl;
        bool wallpaperFetching = false;
        Clock::time_point lastSeen{};
        // Its place in `heardUnpaired`, when it has one.
        std::list<std::string>::iterator heardAt{};
        bool heardListed = false;
    };
    using PeerTable = std::unordered_map<std::string, Peer>;
    // One connection to a peer (service_session.h).
    struct Session;
    // One connection served by the wallpaper endpoint, and one download of a peer's wallpaper.
    struct WallpaperConnection;
    struct WallpaperDownload;

    explicit Impl(DeviceEnvironment environment);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Construction to running worker; throws std::runtime_error with the failure's text.
    void Init(const std::filesystem::path& dataFolder);
    // Posts the shutdown task and joins the worker.
    void Shutdown();

    // Worker thread only from here on (Init runs them before the worker exists).
    // What Shutdown runs on the worker: every socket and timer closed, so the worker runs out of work.
    void ShutdownTask();
    void StartNetwork();
    void StopNetwork();
    // The system's watch of the local addresses (service_addresses.cpp): a change reads them again, joins
    // and leaves the multicast group per address, closes the sessions on a gone address and announces anew.
    void WatchAddresses();
    void OnAddressesChanged();
    // How long the firewall hint has been counting at `now`: since the listeners opened or the routable
    // addresses last changed, whichever is later; zero without a routable address.
    std::chrono::steady_clock::duration FirewallHintTime(std::chrono::steady_clock::time_point now) const;
    void Reload();
    void LoadSettings();
    bool SaveState();
    bool ForgetDevice(const std::string& deviceId);
    void CommitLocalLayout();
    void ApplyLayoutRequest(const nlohmann::json& entries);
    // The "layout" message: this device at the origin, then every paired peer's offset.
    nlohmann::json BuildLayoutMessage() const;
    // A "layout" message from the trusted control channel of `senderId`: taken only when strictly
    // newer than the stored (revision, author) and well-formed; true when taken.
    bool ApplyRemoteLayout(const std::string& senderId, const nlohmann::json& message);
    // Sends the layout message to every connected peer but `exceptDeviceId` (empty: none).
    void BroadcastLayout(const std::string& exceptDeviceId);

    // Discovery over multicast DNS. The socket opens only when the listeners serve every interface.
    void StartDiscovery();
    void AnnounceAndReschedule();
    void Announce();
    void SendMdnsAnnouncement();
    // Answers a query heard: at once, or when a query was answered less than a second ago, once at the
    // end of that second (all the queries heard meanwhile get that one answer).
    void AnswerMdnsQuery();
    void SendMdnsQuery(const std::vector<std::uint8_t>& query);
    void ReceiveMdns();
    void OnMdnsDatagram(const asio::error_code& error, std::size_t size);
    // The first `size` bytes of `mdnsBuffer`, received from `sender`.
    void HandleMdnsMessage(std::size_t size, const asio::ip::udp::endpoint& sender);
    // What those bytes read, read again only when they differ from the sender's last datagram.
    const MdnsReading& ReadMdnsMessageOnce(const asio::ip::udp::endpoint& sender, std::size_t size);
    void OnDiscoveryTick();
    // The tick's work: silent peers become unavailable, clipboard channels are opened.
    void ExpireSilentPeers();

    // The wallpaper endpoint and the downloads of peers' wallpapers.
    void FetchPeerWallpaper(const std::string& deviceId, const std::string& url);
    void OnWallpaperResponse(const std::string& deviceId, const std::string& url,
                             const std::vector<std::uint8_t>& bytes);
    // Whether an unpaired device's wallpaper may be fetched from the address now (then counted).
    bool TakeStrangerWallpaperFetch(const asio::ip::address& address);

    // Sessions with peers.
    void ConnectToPeer(const std::string& deviceId, bool pair);
    void ConnectClipboard(const std::string& deviceId);
    // The local user's answer to the code shown while pairing, on either side; ignored unless `code`
    // is the code the device's pairing shows now.
    void RespondToPairing(const std::string& deviceId, const std::string& code, bool accept);
    // The pairing exchange (service_pairing.cpp).
    void SendPairRequest(Session& session);
    void OnPairRequest(const std::shared_ptr<Session>& session);
    // Commits to this side's nonce for a request that may go on to the user (or a paired device's).
    void AnswerPairRequest(const std::shared_ptr<Session>& session);
    // "pair_busy", and the session ends once it is written.
    void TellPairingBusy(Session& session, std::string_view reason);
    // The answering side is busy with another device's request: this side's user may try again.
    void OnPairBusy(Session& session);
    // Whose pairing request the user sees (service_pairing_turns.cpp).
    enum class PairTurn { Now, Queued, Busy, TooFrequent };
    PairTurn TakePairTurn(const std::shared_ptr<Session>& session);
    void StartPairTurn(const std::shared_ptr<Session>& session);
    bool HoldsPairTurn(const Session& session) const;
    // The session's request is shown to the user now: it counts for its address and its id.
    void CountShownPairRequest(const Session& session);
    // The request shown gives way to the next in line (it was left unanswered long enough).
    void PassPairTurn();
    // The session's request was answered, or the session closed: it leaves the line, and when it
    // held the turn the next in line gets it.
    void ReleasePairTurn(const Session& session);
    void AdvancePairQueue();
    void OnPairCommit(Session& session, const nlohmann::json& message);
    void OnPairNonce(const std::shared_ptr<Session>& session, const nlohmann::json& message);
    void OnPairAccept(Session& session);
    void OnPairReject(Session& session);
    // Both users accepted: the device's key is stored and the session trusted.
    void CompletePairing(Session& session);
    // The address of an authenticated session becomes the device's address.
    void ConfirmAddress(Session& session, Peer& peer);
    void Unpair(const std::string& deviceId);
    // Every application message of a session after the handshake.
    void OnMessage(const std::shared_ptr<Session>& session, const nlohmann::json& message);
    // A range record that read well: admitted as a clipboard message of a paired device is, and
    // completes the read it answers.
    void OnRangeRecord(const std::shared_ptr<Session>& session, const RangeRecord& range);
    // The peer's "hello": ties the session to a device and registers it.
    void OnHello(const std::shared_ptr<Session>& session, const nlohmann::json& message);
    // The stored fingerprint of the device is not empty and equals `peerFingerprint`.
    bool IsTrusted(const std::string& deviceId, const std::string& peerFingerprint) const;
    // The service's side of a session's close: its tables, the peer's flags and the snapshot.
    void OnSessionClosed(Session& session);
    // The session no longer counts among the accepted connections waiting for their hello.
    void LeaveUnidentified(Session& session);
    // Where a new unpaired record comes from when 64 are kept, tried in this order or the other:
    // the record of the oldest stranger's session that has not asked to pair (that session is
    // closed), or the record of the device silent longest.
    enum class UnpairedRoom { IdleSessionsFirst, SilentRecordsFirst };
    // A new record for an unpaired device; peers.end() when every unpaired record is in use.
    PeerTable::iterator AddUnpairedPeer(const std::string& id, UnpairedRoom room);
    // The session comes from where the unpaired device `id` was last announced, with the key the
    // announcement names.
    bool MatchesAnnouncement(const std::string& id, const Session& session) const;
    // Before a stranger's session takes its place: the oldest idle stranger's session from the same
    // address is closed when that address holds kMaxIdleStrangersPerAddress of them.
    void MakeRoomForIdleStranger(const Session& session);
    // Before an accepted connection is counted among those waiting for their hello: the oldest of its
    // own address makes room when that address holds kMaxUnidentifiedPerAddress of them, and the
    // oldest of the address that holds the most when kMaxUnidentifiedSessions wait.
    void MakeRoomForUnidentified(const Session& session);
    // Closes every session, registered or not.
    void CloseAllSessions(std::string_view reason, int error);
    nlohmann::json BuildSnapshot() const;
    void Notify(bool bringForward);
    // Sends one notification a short, fixed delay after the first call; calls in between join it
    // (a burst of announcements gives one).
    void NotifySoon();
    // The device was heard from recently enough to be shown as available.
    bool IsAvailable(const Peer& peer, Clock::time_point now) const;
    Peer& PeerRecord(const std::string& deviceId);
    // Lower-case hex signature of the text with the device key; empty on failure.
    std::string SignWithDeviceKey(std::string_view text);

    // Input forwarding. Hook thread: a local mouse event; true when the hook must swallow it.
    bool OnLocalMouse(const MouseEvent& event);
    // Worker thread from here on. A crossing through `edge` at `ratio` with what was held then.
    void EnterPeer(int edge, std::int32_t ratio, std::uint32_t buttons, HeldKeys keys);
    // One "mouse" or "key" record for the active peer.
    void SendToActivePeer(const nlohmann::json& message);
    // Forwarding ends without the peer's "leave": what was held at the crossing is released and the
    // pointer goes back inside the edge it crossed.
    void StopForwarding();
    // Puts the local pointer one pixel inside `edge` at `ratio` (on the UI thread).
    void ReturnPointer(int edge, std::int32_t ratio);
    // "enter", "mouse" and "key" from a peer, in the order they came.
    void OnForwardedRecord(Session& session, const std::string& type, const nlohmann::json& message);
    void OnEnter(Session& session, const nlohmann::json& message);
    // Once the cursor is placed: presses what the "enter" carried and the records that waited.
    void FinishEnter(Session& session, const nlohmann::json& message);
    void OnLeave(Session& session, const nlohmann::json& message);
    void InjectRemoteMouse(Session& session, const nlohmann::json& message);
    void InjectRemoteKey(Session& session, const nlohmann::json& message);
    // After injected keys, buttons and wheel turns: tells the controlling side once while the window in
    // front refuses them.
    void NoteRefusedInput(Session& session);
    // False, and the peer told why once, while the desktop takes no injected input (locked, another user).
    bool DesktopTakesInput(Session& session);
    // The controlling side: the controlled device's window in front refuses what is sent.
    void OnInputRefused(Session& session, const nlohmann::json& message);
    // Sends "leave" with what the session holds, releases it and ends the session's "enter".
    void SendLeave(Session& session);
    // The forwarding side's keys and buttons made to match what the peer reports held at its leave.
    void ReconcileHeldKeys(const nlohmann::json& keys);
    void ReconcileHeldButtons(std::uint32_t buttons);

    // Clipboard sharing (service_clipboard.cpp): the poll, offers and their locks.
    void PollClipboard();
    // UI thread: reads a changed clipboard and hands it to the worker.
    void CheckClipboard();
    void PublishClipboardState(std::vector<LocalFileEntry> files, std::vector<LocalFormatEntry> formats);
    void PublishLocalOffer(std::uint32_t sequence, std::vector<LocalFileEntry> files,
                           std::vector<LocalFormatEntry> formats);
    // A clipboard message of a trusted clipboard channel while sharing is on.
    void OnClipboardMessage(const std::shared_ptr<Session>& session, const std::string& type,
                            const nlohmann::json& message);
    void ApplyRemoteClipboardOffer(const std::shared_ptr<Session>& session, const nlohmann::json& message);
    // UI thread: puts a peer's offer on the clipboard. A clipboard that another program holds open is
    // tried again a little later, while no newer offer or clear came and nothing was copied here since
    // (`sequence`: the clipboard's sequence number when the offer arrived).
    void PlacePeerOffer(const std::string& peerId, RemoteOffer offer, std::uint64_t generation, std::uint32_t sequence,
                        int attempt);
    void ApplyRemoteClipboardClear();
    void HandleOfferLock(const std::shared_ptr<Session>& session, const nlohmann::json& message, bool lock);
    std::shared_ptr<LocalFileOffer> FindReadableOffer(const std::string& offerId, const std::string& peerId) const;
    void SendOfferLock(const std::string& peerId, const std::string& offerId, bool lock);
    // Any thread.
    void PostOfferLock(const std::string& peerId, const std::string& offerId, bool lock);
    // A clipboard channel's hello was accepted: it gets the current offer, or a clear.
    void OnClipboardChannelUp(Session& session);
    // A registered session of the device closed: its reads fail and its locks go.
    void ReleaseClipboardHolds(const std::string& peerId);
    // Sharing stops (switched off or the service disabled); `syncTurnedOff` empties the clipboard
    // when it still holds what this service placed.
    void StopClipboardSharing(bool syncTurnedOff);
    void SendToClipboardPeers(const nlohmann::json& message);

    // Remote reads (service_clipboard_read.cpp). RemoteRead blocks; any thread but the worker.
    ReadResult RemoteRead(const std::string& peerId, const std::string& offerId, const std::string& kind,
                          std::uint64_t index, std::uint64_t offset, std::uint8_t* buffer, std::uint32_t size,
                          std::uint32_t* read);
    ReadResult RemoteReadChunk(const std::string& peerId, const std::string& offerId, const std::string& kind,
                               std::uint64_t index, std::uint64_t offset, std::uint8_t* buffer, std::uint32_t size,
                               std::uint32_t* read);
    // One range asked for and not yet waited for.
    struct StartedRead {
        std::uint64_t requestId = 0;
        std::shared_ptr<PendingFileRead> waiter;
        std::uint32_t size = 0;
    };
    // Sends the request of one range (at most kMaxReadChunk bytes, kind checked) without waiting.
    // The answer's bytes go to buffer, which must stay valid until the range is awaited or abandoned.
    StartedRead StartRemoteRead(const std::string& peerId, const std::string& offerId, const std::string& kind,
                                std::uint64_t index, std::uint64_t offset, std::uint8_t* buffer, std::uint32_t size);
    // Waits for a started range (kRemoteReadTimeout from now); `read` gets the count of its bytes.
    ReadResult AwaitRemoteRead(const StartedRead& started, std::uint32_t* read);
    void SendClipboardRead(const nlohmann::json& request, std::uint64_t requestId,
                           const std::shared_ptr<PendingFileRead>& waiter);
    // A "clipboard_data" answer refuses the read it names: the bytes of a range come in a range record.
    void CompleteRemoteRead(const std::shared_ptr<Session>& session, const nlohmann::json& message);
    // The bytes of a range go straight to the waiting thread's buffer; more than were asked for fail the read.
    void CompleteRemoteRange(const std::shared_ptr<Session>& session, const RangeRecord& range);
    void ForgetRemoteRead(std::uint64_t requestId);
    // Ends the reads addressed to the device (every read for an empty id) with failure.
    void FailPendingReads(const std::string& peerId);
    void HandleClipboardReadRequest(const std::shared_ptr<Session>& session, const nlohmann::json& message);
    void SendReadReply(const std::shared_ptr<Session>& session, const std::shared_ptr<LocalFileOffer>& offer,
                       std::uint64_t requestId, bool ok, const std::vector<std::uint8_t>& bytes);
    // The same with the range record written already (beside the file read): it is sent when the
    // offer is still readable, and a failure is sent in its place otherwise.
    void SendWrittenReadReply(const std::shared_ptr<Session>& session, const std::shared_ptr<LocalFileOffer>& offer,
                              std::uint64_t requestId, std::vector<std::uint8_t> record);
    void SendReadFailure(const std::shared_ptr<Session>& session, std::uint64_t requestId);

    // Runs a job on the cipher workers (made on first use); false once the service shuts down or when
    // it cannot be queued, and the caller does the work itself. Worker thread only.
    bool PostCipherJob(std::function<void()> job);

    // Posts a task to the worker holding a strong reference.
    template <typename Task>
    void Post(Task task) {
        asio::post(ioContext, [self = shared_from_this(), task = std::move(task)]() mutable { task(*self); });
    }

    DeviceEnvironment environment;
    // Made before and ended after every socket and timer of its loop; Shutdown joins it.
    IoWorker worker{"Device sharing"};
    asio::io_context& ioContext = worker.Context();
    // Set by the shutdown task: a tick that was already due re-arms nothing.
    bool shuttingDown = false;
    // Seal and open long records several at once; the shutdown task joins them.
    std::unique_ptr<ThreadPool> cipherPool;
    RandomSource random;
    mbedtls_pk_context deviceKey;
    std::vector<std::uint8_t> publicKeyDer;
    asio::ip::tcp::acceptor sessionListener;
    asio::ip::tcp::acceptor httpListener;
    AcceptPause sessionAcceptPause;
    AcceptPause httpAcceptPause;
    asio::ip::udp::socket multicastSocket;
    asio::steady_timer announceTimer;
    asio::steady_timer discoveryTimer;
    asio::steady_timer clipboardTimer;
    asio::steady_timer snapshotTimer;
    asio::steady_timer queryAnswerTimer;
    asio::steady_timer pairingTurnTimer;
    std::vector<std::uint32_t> localAddresses;
    std::filesystem::path identityPath;
    std::string deviceId;
    std::string deviceName;
    std::string defaultDeviceName;
    std::string fingerprint;
    std::uint16_t sessionPort = 0;
    std::uint16_t httpPort = 0;
    std::int32_t screenWidth = 1920;
    std::int32_t screenHeight = 1080;
    std::vector<DisplayInfo> displays;
    std::vector<std::uint8_t> wallpaperPng;
    std::string wallpaperUrl;
    std::string wallpaperDataUrl;
    std::string wallpaperVersion;
    PeerTable peers;
    std::unordered_map<std::string, std::shared_ptr<Session>> controlSessions;
    std::unordered_map<std::string, std::shared_ptr<Session>> clipboardSessions;
    std::unordered_map<std::string, std::weak_ptr<Session>> pendingPairRequests;
    // Every session made, for closing them all; expired entries are dropped as new ones come.
    std::vector<std::weak_ptr<Session>> sessions;
    // Accepted connections still handshaking or waiting for their hello.
    std::size_t unidentifiedSessions = 0;
    // When the settings window last came forward for a device's pairing request.
    std::unordered_map<std::string, Clock::time_point> pairingPrompts;
    // The stranger's request whose turn with the user it is (from its commitment until it is
    // answered or closed), whether its time alone is over, and the requests waiting behind it.
    std::weak_ptr<Session> pairingTurn;
    bool pairTurnOver = false;
    std::deque<std::weak_ptr<Session>> pairingQueue;
    // When requests from each address ("address ...") and each id ("id ...") were shown within the
    // last minute.
    std::map<std::string, std::deque<Clock::time_point>> shownPairRequests;
    bool pairRateLogged = false;
    // Devices (id, fingerprint) whose request the user declined, with when.
    std::map<std::pair<std::string, std::string>, Clock::time_point> declinedPairings;
    std::string activePeerId;
    // What the latest crossing went through and what was held then.
    int crossingEdge = 0;
    std::int32_t crossingRatio = 0;
    HeldKeys crossingKeys;
    std::uint32_t crossingButtons = 0;
    nlohmann::json layout = nlohmann::json::array();
    std::uint64_t layoutRevision = 0;
    std::string layoutAuthor;
    std::atomic<bool> forwarding{false};
    std::atomic<bool> anyPeerConnected{false};
    std::atomic<std::uint32_t> edgeMask{0};
    std::atomic<std::int32_t> parkX{0};
    std::atomic<std::int32_t> parkY{0};
    // Hook thread: the positions already accounted for while forwarding.
    SeenPointerPositions seenPositions;
    // Where the latest injected move put the pointer (PackedPoint). The system may report the move
    // again as a local one (under Wine the display's pointer follows it and reports it): there it
    // must not count as the local user pushing through an edge, or control would bounce back
    // straight after a "leave".
    std::atomic<std::uint64_t> injectedPoint{PackedPoint({INT32_MIN, INT32_MIN})};
    std::atomic<bool> enabled{false};
    std::atomic<bool> clipboardSync{true};
    std::atomic<std::uint32_t> clipboardSeqSeen{0};
    std::atomic<std::uint32_t> clipboardSeqPlaced{0};
    // Counts the peers' offers and clears and each stop of sharing: a placement being tried again
    // gives up once a later one came.
    std::atomic<std::uint64_t> remoteClipboardGeneration{0};
    std::shared_ptr<LocalFileOffer> currentLocalOffer;
    std::unordered_map<std::string, std::shared_ptr<LocalFileOffer>> localOffers;
    std::unordered_map<std::string, std::unordered_set<std::string>> offerLocks;
    std::deque<std::string> localOfferOrder;
    bool clipboardPublished = false;
    std::unordered_map<std::uint64_t, std::shared_ptr<PendingFileRead>> pendingReads;
    // Buffers of file ranges read for peers, kept for the next reads (any thread, under the lock).
    std::mutex spareReadBuffersLock;
    std::vector<std::vector<std::uint8_t>> spareReadBuffers;
    std::vector<std::uint8_t> TakeReadBuffer();
    void GiveBackReadBuffer(std::vector<std::uint8_t> buffer);
    std::atomic<std::uint64_t> nextReadRequestId{1};
    // Registered format names taken from peers' offers.
    std::unordered_set<std::string> peerFormatNames;
    std::array<std::uint8_t, 4096> mdnsBuffer{};
    asio::ip::udp::endpoint mdnsSender;
    std::optional<Clock::time_point> lastQueryAnswer;
    bool queryAnswerDue = false;
    // The last datagram handled from each sender and what it read: a byte-identical repeat (the
    // periodic announcement of a known device) is not read again.
    struct MdnsMemo {
        std::vector<std::uint8_t> bytes;
        MdnsReading reading;
    };
    std::map<asio::ip::udp::endpoint, MdnsMemo> mdnsMemos;
    // The unpaired devices' records, the one silent longest first (records made before their
    // device was heard come first of all): those that count against the limit of unpaired
    // devices. An id whose record has gone, or is paired, by the time it is met here leaves the
    // list then.
    std::list<std::string> heardUnpaired;
    // Lines for what outsiders cause at will: closes of sessions not trusted, newly heard devices.
    LogBudget untrustedCloseLog{kLogLinesPerMinute, std::chrono::minutes(1)};
    LogBudget foundDeviceLog{kLogLinesPerMinute, std::chrono::minutes(1)};
    // Lines that a flood would repeat with every connection or announcement: a few a minute.
    LogBudget unidentifiedLimitLog{kRepeatedLinesPerMinute, std::chrono::minutes(1)};
    LogBudget wallpaperRefusedLog{kRepeatedLinesPerMinute, std::chrono::minutes(1)};
    // When an unpaired device's wallpaper was last fetched from each address.
    std::map<asio::ip::address, Clock::time_point> strangerWallpaperFetches;
    std::size_t wallpaperConnections = 0;
    std::size_t wallpaperDownloads = 0;
    bool snapshotDue = false;
    bool networkRunning = false;
    // For the firewall hint: when the listeners opened, and whether another device connected since.
    std::chrono::steady_clock::time_point networkStartedAt{};
    bool acceptedConnection = false;
    // Since when the routable local addresses have been what they are.
    RoutableAddressClock addressClock;
    // The system reports address changes to this service (until the network stops).
    bool watchingAddresses = false;
    bool announceLogged = false;
    bool receiveLogged = false;

private:
    struct SnapshotMailbox;

    void AcceptSessions();
    void StartAcceptedSession(const std::shared_ptr<Session>& session);
    std::shared_ptr<Session> NewSession();
    void AcceptWallpaperRequests();
    void ReadWallpaperRequest(const std::shared_ptr<WallpaperConnection>& connection);
    void AnswerWallpaperRequest(const std::shared_ptr<WallpaperConnection>& connection, bool headRead);
    void SendMulticast(const std::vector<std::uint8_t>& datagram, std::uint32_t address);
    // After an accepted announcement: an unpaired device becomes the last heard in
    // `heardUnpaired`, a paired one leaves it.
    void NoteHeard(PeerTable::iterator peer);
    // "[Devices] found device ..." while the budget of such lines allows.
    void LogFoundDeviceWithinBudget(const Peer& peer, const asio::ip::udp::endpoint& sender);
    void ArmDiscoveryTick();
    void PostSnapshot(nlohmann::json snapshot, bool bringForward);

    std::shared_ptr<SnapshotMailbox> mailbox_;
};

// The personalisation of the service's random generator (27 bytes).
inline constexpr std::string_view kServicePersonalisation = "Quorv-rerevire-dozez-record";

// The thumbnail of the desktop wallpaper as PNG; empty without one.
std::vector<std::uint8_t> WallpaperThumbnailPng(DeviceSystem& system, const PngEncoder& encodePng);

}  // namespace quorv
