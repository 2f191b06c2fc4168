/*
 * Serves kept-alive connections under time limits that cover a whole request as well as each
 * single wait. For each accepted socket, process_and_close_socket builds one buffered stream,
 * waits for a request, restarts the deadline and lets the HTTP library process it. While that
 * runs, a thread-local pointer exposes the stream, so headers_read and close_after_answer act on
 * the current connection and must be called on its worker thread. Outside a request the pointer is
 * null and both do nothing.
 */
#include "guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

// The stream of one request on a connection, with its deadline.
class DeadlineStream : public httplib::Stream {
public:
    // Keeps a reference to the limits, so they must outlive the stream.
    DeadlineStream(socket_t sock, const GuardedServer::Limits& limits, std::chrono::milliseconds read_wait,
                   std::chrono::milliseconds write_wait)
        : sock_(sock), limits_(limits), read_wait_(read_wait), write_wait_(write_wait),
          deadline_(Clock::now() + limits.header) {}

    // The next request on the connection: its headers are awaited from now on.
    void begin_request() { deadline_ = Clock::now() + limits_.header; }
    // Tells of bytes already taken from the socket, which poll can no longer report.
    bool buffered() const { return pos_ < len_; }

    // Replaces the header deadline instead of adding to it: the request limit counts from this
    // call and covers the body and the answer's writes alike.
    void headers_read() { deadline_ = Clock::now() + limits_.request; }
    void close_after_answer() { close_ = true; }
    bool must_close() const { return close_; }

    bool is_readable() const override { return pos_ < len_ || wait(POLLIN, read_wait_); }
    bool is_writable() const override { return wait(POLLOUT, write_wait_); }

    // Serves what is left in the buffer first and touches the socket only when it is empty. It may
    // return fewer bytes than asked; 0 means the peer closed, and -1 an error or a wait that ran
    // out.
    ssize_t read(char* ptr, size_t size) override {
        if (pos_ >= len_) {
            if (!wait(POLLIN, read_wait_)) return -1;
            // Bypassing the buffer keeps the byte order only because this branch is reached with
            // the buffer empty.
            if (size >= sizeof buf_) return receive(ptr, size);  // large reads need no copy
            const ssize_t n = receive(buf_, sizeof buf_);
            if (n <= 0) return n;
            pos_ = 0;
            len_ = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, len_ - pos_);
        std::memcpy(ptr, buf_ + pos_, n);
        pos_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!wait(POLLOUT, write_wait_)) return -1;
        ssize_t n;
        do {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE could end the process. The count sent may be less than size.
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    // Waits for the socket, at most `most` and never past the deadline; false when the time is up.
    bool wait(short events, std::chrono::milliseconds most) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        // With a read wait of 5000 ms and 1200 ms left, poll gets 1200. A peer that sends one byte
        // at a time therefore cannot stretch a request past its deadline. Less than one whole
        // millisecond left rounds to 0 and counts as expired.
        const auto ms = std::min(most, left);
        if (ms.count() <= 0) return false;
        pollfd p{sock_, events, 0};
        int r;
        do {
            r = ::poll(&p, 1, static_cast<int>(ms.count()));
        } while (r < 0 && errno == EINTR);
        // A hang-up or socket error also counts as ready, so the following recv or send reports it
        // at once.
        return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }

    ssize_t receive(char* ptr, size_t size) {
        ssize_t n;
        do {
            n = ::recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    using NameFn = int (*)(int, sockaddr*, socklen_t*);
    // One routine for both ends, as getpeername and getsockname share a signature. On failure, or
    // for a family other than IPv4 and IPv6, ip stays empty and port -1.
    void address(NameFn fn, std::string& ip, int& port) const {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        ip.clear();
        port = -1;
        if (fn(sock_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return;
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
            ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
            port = ntohs(a->sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
            ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
            port = ntohs(a->sin6_port);
        }
        ip = text;
    }

    socket_t sock_;
    const GuardedServer::Limits& limits_;
    std::chrono::milliseconds read_wait_, write_wait_;
    Clock::time_point deadline_;
    bool close_ = false;
    char buf_[4096];
    size_t pos_ = 0, len_ = 0;
};

// The stream of the request being served on this worker thread, for the pre-routing handler.
thread_local DeadlineStream* t_stream = nullptr;

// Five seconds and 250000 microseconds give 5250 ms; a remainder under 1000 microseconds is
// dropped.
std::chrono::milliseconds ms_of(time_t sec, time_t usec) {
    return std::chrono::milliseconds(sec * 1000 + usec / 1000);
}

}  // namespace

void GuardedServer::headers_read() {
    if (t_stream) t_stream->headers_read();
}

void GuardedServer::close_after_answer() {
    if (t_stream) t_stream->close_after_answer();
}

// Calling listen again on a listening socket changes its queue length, so this works only once the
// server socket is open.
bool GuardedServer::widen_backlog(int n) { return svr_sock_ != INVALID_SOCKET && ::listen(svr_sock_, n) == 0; }

// Between requests: readable within the idle limit, checked in short slices so a stopping server lets
// its idle connections go at once.
bool GuardedServer::wait_for_request(socket_t sock) const {
    const auto until = Clock::now() + limits_.idle;
    while (svr_sock_ != INVALID_SOCKET) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{sock, POLLIN, 0};
        // With 30 ms of idle time left the slice is 30, otherwise 100, so a stop is noticed after
        // about a tenth of a second at most.
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
    return false;
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    // One stream for the whole connection: bytes of a pipelined next request may already sit in its
    // buffer when the one before it ends.
    DeadlineStream stream(sock, limits_, ms_of(read_timeout_sec_, read_timeout_usec_),
                          ms_of(write_timeout_sec_, write_timeout_usec_));
    bool ok = false;
    // The buffer is asked first, since waiting on the socket would miss a request already read
    // into it. When count reaches 1, the library is told that this is the last request on the
    // connection.
    for (size_t count = keep_alive_max_count_; count > 0 && (stream.buffered() || wait_for_request(sock)); --count) {
        // Restarted only now, so the idle time before a request does not eat into its header
        // limit.
        stream.begin_request();
        t_stream = &stream;
        bool closed = false;
        ok = process_request(stream, count == 1, closed, nullptr);
        t_stream = nullptr;
        if (!ok || closed || stream.must_close()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    // Reports the last request's result, or false when none arrived. The socket is closed by then,
    // so the caller must not use it again.
    return ok;
}

}  // namespace devserver
