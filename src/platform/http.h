#pragma once
// The HTTP client: posts forms (URL-encoded, or multipart when a form carries files) and reads the
// answer as text. A request is a Pending, so a routine can wait for it with co_await finished(*req).
#include <cstddef>
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/routine.h"

// Why a request failed, as far as the person who asked for it cares.
enum class HttpFailure {
    None,         // it has not failed
    Unreachable,  // no server there: refused, host not found, no network
    Timeout,      // nothing arrived for the idle time
    ServerError,  // the server answered with an error status
    TooLarge,     // the answer passed the size limit (Http::kMaxAnswerBytes)
    Other,        // given up (abort), too large, or anything else
};

class HttpRequest : public Pending {
public:
    ~HttpRequest() override = default;
    virtual bool succeeded() const = 0;           // finished with a 2xx answer
    virtual const std::string& text() const = 0;  // the answer's body
    virtual std::string error() const = 0;        // the client's error text when it failed
    virtual HttpFailure failure() const = 0;      // the kind of that failure
    virtual float progress() const = 0;           // 0..1 of the answer received
    virtual std::size_t received() const = 0;     // bytes of the answer received so far
    // Gives up on the request: it is finished at once, not succeeded, with the given error text.
    virtual void abort(const std::string& why) = 0;
};

class Http {
public:
    // An answer to a form is a short text (JSON); one larger than this is refused as it arrives, so a
    // broken or hostile server cannot fill the phone's memory.
    static constexpr std::size_t kMaxAnswerBytes = std::size_t{16} << 20;

    virtual ~Http() = default;
    // Starts posting at once; the request runs while frames go on. It fails once nothing has moved in
    // either direction for `idle_timeout_s` seconds of real time (the network keeps no app time); 0
    // waits for ever.
    virtual std::unique_ptr<HttpRequest> post(const std::string& url, const Form& form, float idle_timeout_s = 0) = 0;
    // A download (GET) of the bytes at `url`, which text() then holds, under the same size limit and
    // timeout; "file://" addresses are read too.
    virtual std::unique_ptr<HttpRequest> get(const std::string& url, float idle_timeout_s = 0) = 0;
};

// Qt Network's client.
std::unique_ptr<Http> make_qt_http();
