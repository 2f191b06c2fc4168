#pragma once
// An httplib server whose connections cannot hold a worker for long: a request's line and headers must
// arrive within `header_limit` of the request's first byte being awaited, and the rest (body, answer)
// within `request_limit` after that, whatever the pace of the bytes. A client that sends one byte a
// second, or stops reading its answer, loses its connection at the limit, so a few dozen slow clients
// cannot starve everyone else (the plain server only times each single read, which a trickle of bytes
// renews for ever).
#include <httplib.h>

#include <chrono>

namespace devserver {

class GuardedServer : public httplib::Server {
public:
    struct Limits {
        std::chrono::milliseconds header{5000};
        std::chrono::milliseconds request{60000};
        std::chrono::milliseconds idle{2000};  // a kept-alive connection waits this long for its next request
    };
    explicit GuardedServer(Limits limits) : limits_(limits) {}

    // To be called from the pre-routing handler: the request's headers are in, so the rest of it runs on
    // the longer limit.
    static void headers_read();
    // The connection ends after this answer: a request whose body was not read to its end, or cannot be
    // trusted to end where it says, must not be followed by another on the same stream.
    static void close_after_answer();

    // After binding: lets `n` connections wait to be accepted. The library's own queue holds five, so a
    // burst of clients (the app's parallel downloads, a test's) would see connections dropped.
    bool widen_backlog(int n);

private:
    bool process_and_close_socket(socket_t sock) override;
    bool wait_for_request(socket_t sock) const;

    Limits limits_;
};

}  // namespace devserver
