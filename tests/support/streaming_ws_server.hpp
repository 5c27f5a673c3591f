#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dudovevo {

// The text of frame `sequence` (from 0) of one connection, or nothing once its stream is over; the
// connection then stays open and silent. Called on the server's thread just before the frame is
// written, so a caller can stamp the send time here.
using FrameSource = std::function<std::optional<std::string>(std::size_t sequence)>;

// A WebSocket server on 127.0.0.1 (ws or wss) for long streams: frames are made on demand and written in
// batches as fast as the client reads them, so a run of a million frames holds none of them. Answers
// the client's pings; everything else the client sends is read and dropped.
class StreamingWsServer {
  public:
    // Picks each connection's stream from its request target; an empty source keeps it silent.
    using SourceFor = std::function<FrameSource(std::string_view target)>;

    // `paced`: a connection sends only the frames that release() has let through so far. `tls`: wss,
    // with the server certificate of TestCa::shared().
    explicit StreamingWsServer(SourceFor source_for, bool paced = false, bool tls = false);
    ~StreamingWsServer();
    StreamingWsServer(const StreamingWsServer&) = delete;
    StreamingWsServer& operator=(const StreamingWsServer&) = delete;

    unsigned short port() const;

    // Lets every connection, open or later, send its frames with a sequence below `count`.
    void release(std::size_t count);

    // Upgrades accepted so far.
    std::size_t handshakes() const;
    // Frames written so far, per connection in accept order.
    std::vector<std::size_t> frames_sent() const;

    // Drops every connection and stops accepting; the destructor does it too.
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dudovevo
