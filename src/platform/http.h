#pragma once
// The HTTP client: posts forms (URL-encoded, or multipart when a form carries files) and reads the
// answer as text. A request is a Pending, so a routine can wait for it with co_await finished(*req).
#include <memory>
#include <string>

#include "platform/form.h"
#include "platform/routine.h"

class HttpRequest : public Pending {
public:
    ~HttpRequest() override = default;
    virtual bool succeeded() const = 0;           // finished with a 2xx answer
    virtual const std::string& text() const = 0;  // the answer's body
    virtual std::string error() const = 0;        // the client's error text when it failed
    virtual float progress() const = 0;           // 0..1 of the answer received
};

class Http {
public:
    virtual ~Http() = default;
    // Starts posting at once; the request runs while frames go on and never times out by itself.
    virtual std::unique_ptr<HttpRequest> post(const std::string& url, const Form& form) = 0;
    // A download (GET) of the bytes at `url`, which text() then holds; "file://" addresses are read too.
    virtual std::unique_ptr<HttpRequest> get(const std::string& url) = 0;
};

// Qt Network's client.
std::unique_ptr<Http> make_qt_http();
