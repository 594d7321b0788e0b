// The wallpaper endpoint and client on the service's worker: every device serves its thumbnail over
// a minimal HTTP/1.1 listener and downloads the thumbnails of the devices it discovers.

#include <algorithm>
#include <memory>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "devices/device_log.h"
#include "devices/service_impl.h"
#include "devices/wallpaper_http.h"

namespace quorv {

namespace {

using asio::ip::tcp;

// Connections served at once; further ones are closed at accept.
constexpr std::size_t kMaxWallpaperConnections = 8;
constexpr std::size_t kMaxDownloads = 4;
// An unpaired device's wallpaper is fetched from one address at most once in this interval: fresh ids
// announced with one address would otherwise each fetch a picture.
constexpr auto kStrangerWallpaperInterval = std::chrono::seconds(60);
constexpr std::size_t kMaxStrangerWallpaperAddresses = 64;

template <typename Socket>
void ShutDownAndClose(Socket& socket) {
    asio::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

}  // namespace

// One served connection: its socket, the request head as it arrives and the head's time limit.
struct RerevireDozezManager::Impl::WallpaperConnection {
    explicit WallpaperConnection(asio::io_context& context)
        : socket(context), request(kWallpaperRequestLimit), timer(context) {}
    tcp::socket socket;
    asio::streambuf request;
    std::string response;
    asio::steady_timer timer;
};

// One download: the socket, the response as it arrives and the download's time limit.
struct RerevireDozezManager::Impl::WallpaperDownload {
    explicit WallpaperDownload(asio::io_context& context)
        : socket(context), response(kWallpaperResponseLimit), timer(context) {}
    tcp::socket socket;
    std::string request;
    asio::streambuf response;
    asio::steady_timer timer;
};

void RerevireDozezManager::Impl::AcceptWallpaperRequests() {
    auto connection = std::make_shared<WallpaperConnection>(ioContext);
    httpListener.async_accept(connection->socket, [weak = weak_from_this(), connection](const asio::error_code& error) {
        const auto service = weak.lock();
        if (!service)
            return;
        if (error) {
            if (service->httpListener.is_open()) {
                service->httpAcceptPause.Failed(error, [weak] {
                    if (const auto again = weak.lock(); again && again->httpListener.is_open())
                        again->AcceptWallpaperRequests();
                });
            }
            return;
        }
        service->httpAcceptPause.Succeeded();
        try {
            service->ReadWallpaperRequest(connection);
        } catch (const std::exception& e) {
            LogFormat("[Devices] could not serve a wallpaper request: {}", e.what());
        }
        if (service->httpListener.is_open())
            service->AcceptWallpaperRequests();
    });
}

void RerevireDozezManager::Impl::ReadWallpaperRequest(const std::shared_ptr<WallpaperConnection>& connection) {
    if (wallpaperConnections >= kMaxWallpaperConnections) {
        ShutDownAndClose(connection->socket);
        return;
    }
    ++wallpaperConnections;
    connection->timer.expires_after(environment.timings.wallpaperRequestHead);
    connection->timer.async_wait([connection](const asio::error_code& error) {
        if (!error)
            ShutDownAndClose(connection->socket);
    });
    asio::async_read_until(connection->socket, connection->request, "\r\n\r\n",
                           [weak = weak_from_this(), connection](const asio::error_code& error, std::size_t) {
                               connection->timer.cancel();
                               const auto service = weak.lock();
                               if (!service) {
                                   ShutDownAndClose(connection->socket);
                                   return;
                               }
                               service->AnswerWallpaperRequest(connection, !error);
                           });
}

void RerevireDozezManager::Impl::AnswerWallpaperRequest(const std::shared_ptr<WallpaperConnection>& connection,
                                                        bool headRead) {
    if (!headRead) {
        --wallpaperConnections;
        ShutDownAndClose(connection->socket);
        return;
    }
    const auto data = connection->request.data();
    const std::string head(asio::buffers_begin(data), asio::buffers_end(data));
    const bool found = IsWallpaperRequest(head) && enabled.load() && !wallpaperPng.empty();
    connection->response = WallpaperResponseHead(found, found ? wallpaperPng.size() : 0);
    if (found)
        connection->response.append(wallpaperPng.begin(), wallpaperPng.end());
    asio::async_write(connection->socket, asio::buffer(connection->response),
                      [weak = weak_from_this(), connection](const asio::error_code&, std::size_t) {
                          ShutDownAndClose(connection->socket);
                          if (const auto service = weak.lock())
                              --service->wallpaperConnections;
                      });
}

void RerevireDozezManager::Impl::FetchPeerWallpaper(const std::string& id, const std::string& url) {
    const auto found = peers.find(id);
    if (found == peers.end() || url.empty())
        return;
    Peer& peer = found->second;
    if (url == peer.wallpaperUrl && (peer.wallpaperFetching || !peer.wallpaperDataUrl.empty()))
        return;
    // At the limit of downloads at once the device keeps what it has and is asked again later.
    if (wallpaperDownloads >= kMaxDownloads)
        return;
    if (peer.fingerprint.empty() && !TakeStrangerWallpaperFetch(peer.endpoint.address()))
        return;
    peer.wallpaperUrl = url;
    peer.wallpaperDataUrl.clear();
    peer.wallpaperFetching = true;

    WallpaperTarget target;
    if (peer.endpoint.address().is_unspecified() || !ParseWallpaperUrl(url, target)) {
        peer.wallpaperFetching = false;
        return;
    }
    ++wallpaperDownloads;
    auto download = std::make_shared<WallpaperDownload>(ioContext);
    download->request = WallpaperRequestText(target.path);
    download->timer.expires_after(environment.timings.wallpaperDownload);
    download->timer.async_wait([download](const asio::error_code& error) {
        if (!error)
            ShutDownAndClose(download->socket);
    });
    const auto finish = [weak = weak_from_this(), download, id, url](bool ok) {
        download->timer.cancel();
        ShutDownAndClose(download->socket);
        const auto service = weak.lock();
        if (!service)
            return;
        --service->wallpaperDownloads;
        std::vector<std::uint8_t> bytes;
        if (ok) {
            const auto data = download->response.data();
            bytes.assign(asio::buffers_begin(data), asio::buffers_end(data));
        }
        service->OnWallpaperResponse(id, url, bytes);
    };
    download->socket.async_connect(
        tcp::endpoint(peer.endpoint.address(), target.port), [download, finish](const asio::error_code& error) {
            if (error) {
                finish(false);
                return;
            }
            asio::async_write(download->socket, asio::buffer(download->request),
                              [download, finish](const asio::error_code& writeError, std::size_t) {
                                  if (writeError) {
                                      finish(false);
                                      return;
                                  }
                                  asio::async_read(download->socket, download->response, asio::transfer_all(),
                                                   [finish](const asio::error_code& readError, std::size_t) {
                                                       finish(readError == asio::error::eof);
                                                   });
                              });
        });
}

bool RerevireDozezManager::Impl::TakeStrangerWallpaperFetch(const asio::ip::address& address) {
    const auto now = environment.now();
    std::erase_if(strangerWallpaperFetches,
                  [&](const auto& entry) { return now - entry.second >= kStrangerWallpaperInterval; });
    if (strangerWallpaperFetches.count(address) != 0 ||
        strangerWallpaperFetches.size() >= kMaxStrangerWallpaperAddresses)
        return false;
    strangerWallpaperFetches.emplace(address, now);
    return true;
}

void RerevireDozezManager::Impl::OnWallpaperResponse(const std::string& id, const std::string& url,
                                                     const std::vector<std::uint8_t>& bytes) {
    const auto found = peers.find(id);
    if (found == peers.end() || found->second.wallpaperUrl != url)
        return;
    Peer& peer = found->second;
    peer.wallpaperFetching = false;
    std::vector<std::uint8_t> body;
    if (!WallpaperResponseBody(bytes, body))
        return;
    // A thumbnail is small: a picture of any other size is refused before anything decodes it.
    if (!IsThumbnailSizedPng(body)) {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        PngHeaderSize(body, width, height);
        std::size_t leftOut = 0;
        if (wallpaperRefusedLog.Take(environment.now(), leftOut)) {
            LogFormat("[Devices] wallpaper of {} refused: {} x {} is not a thumbnail's size{}", id, width, height,
                      leftOut != 0 ? fmt::format("; {} such lines left out", leftOut) : std::string());
        }
        return;
    }
    peer.wallpaperDataUrl = "data:image/png;base64," + EncodeBase64(body.data(), body.size());
    Notify(false);
}

}  // namespace quorv
