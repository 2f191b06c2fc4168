#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cassert>
#include <cstdio>
#include <limits>

#include "platform/http.h"

namespace {

QByteArray encoded(const std::string& s) {
    // Everything but the unreserved characters is escaped, so '+', '&', '=' and spaces arrive as typed
    // (a bare '+' would be read as a space by form decoders).
    return QUrl::toPercentEncoding(QByteArray::fromStdString(s));
}

QByteArray url_encoded_body(const Form& form) {
    QByteArray body;
    for (const auto& [name, value] : form.fields) {
        if (!body.isEmpty()) body += '&';
        body += encoded(name) + '=' + encoded(value);
    }
    return body;
}

// A quoted header parameter: a quote or line break would end the header, so those are escaped.
QByteArray quoted(const std::string& s) {
    QByteArray out = QByteArray::fromStdString(s);
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

QHttpMultiPart* multipart_body(const Form& form) {
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : form.fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quoted(name));
        part.setBody(QByteArray::fromStdString(value));
        multi->append(part);
    }
    for (const FormFile& f : form.files) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quoted(f.name) + "; filename=" + quoted(f.file_name));
        part.setRawHeader("Content-Type",
                          f.mime.empty() ? QByteArray("application/octet-stream") : QByteArray::fromStdString(f.mime));
        part.setBody(QByteArray(reinterpret_cast<const char*>(f.bytes.data()), static_cast<qsizetype>(f.bytes.size())));
        multi->append(part);
    }
    return multi;
}

class QtHttpRequest : public HttpRequest {
public:
    QtHttpRequest(QNetworkReply* reply, float idle_timeout_s) : reply_(reply), idle_timeout_s_(idle_timeout_s) {
        on_finished_ = QObject::connect(reply, &QNetworkReply::finished, reply, [this] { finish(); });
        on_progress_ = QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this](qint64 got, qint64 total) {
            received_ = static_cast<std::size_t>(std::max<qint64>(got, 0));
            if (total > 0) progress_ = static_cast<float>(static_cast<double>(got) / static_cast<double>(total));
            // An announced length over the limit is refused before its body arrives; an unannounced one
            // as soon as it has grown past it.
            const auto limit = static_cast<qint64>(Http::kMaxAnswerBytes);
            if (got > limit || total > limit)
                give_up("The answer is larger than " + std::to_string(Http::kMaxAnswerBytes >> 20) + " MiB", HttpFailure::TooLarge);
        });
        // Qt holds downloadProgress back to one signal per 100 ms and sends none in the first 100 ms, so
        // a download that stalls early would never move its bar: the bytes waiting to be read tell it.
        on_ready_ = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] {
            const qint64 total = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            const qint64 got = reply_->bytesAvailable();
            received_ = static_cast<std::size_t>(std::max<qint64>(got, 0));
            if (total > 0) progress_ = static_cast<float>(std::min(1.0, static_cast<double>(got) / static_cast<double>(total)));
        });
    }

    ~QtHttpRequest() override {
        QNetworkReply* reply = reply_.data();
        if (!reply) return;  // the manager went first and took its replies with it
        // Disconnected first: abort() emits finished() at once, and this object is going away.
        QObject::disconnect(on_finished_);
        QObject::disconnect(on_progress_);
        QObject::disconnect(on_ready_);
        if (!done_) reply->abort();
        reply->deleteLater();
    }

    bool finished() const override { return done_; }
    bool succeeded() const override { return done_ && ok_; }
    const std::string& text() const override { return text_; }
    std::string error() const override { return error_; }
    HttpFailure failure() const override { return failure_; }
    float progress() const override { return progress_; }
    std::size_t received() const override { return received_; }

    void abort(const std::string& why) override { give_up(why, HttpFailure::Other); }

    void give_up(const std::string& why, HttpFailure failure) {
        if (done_) return;
        done_ = true;
        ok_ = false;
        error_ = why;
        failure_ = failure;
        text_.clear();
        QNetworkReply* reply = reply_.data();
        if (!reply) return;
        QObject::disconnect(on_finished_);
        QObject::disconnect(on_progress_);
        QObject::disconnect(on_ready_);
        // Drops the connection, so a server that never answers is let go. Queued: this may run inside
        // one of the reply's own signals, which goes on reading from it after we return.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

private:
    void finish() {
        if (done_) return;
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool network_ok = reply_->error() == QNetworkReply::NoError;
        // A local file has no HTTP status: reading it without error is its success.
        const bool has_status = reply_->url().scheme().startsWith(QLatin1String("http"));
        ok_ = network_ok && (!has_status || (status >= 200 && status < 300));
        if (reply_->isOpen()) text_ = reply_->readAll().toStdString();  // an aborted reply is closed
        received_ = text_.size();
        const auto err = reply_->error();
        if ((err == QNetworkReply::OperationCanceledError || err == QNetworkReply::TimeoutError) && idle_timeout_s_ > 0) {
            // Only the transfer timeout cancels a reply that is still connected to this object.
            char secs[32];
            std::snprintf(secs, sizeof secs, "%g", static_cast<double>(idle_timeout_s_));
            error_ = std::string("The server did not answer within ") + secs + " s";
            failure_ = HttpFailure::Timeout;
        } else if (!network_ok) {
            error_ = reply_->errorString().toStdString();
            failure_ = status >= 300 ? HttpFailure::ServerError : unreachable(err) ? HttpFailure::Unreachable : HttpFailure::Other;
        } else if (!ok_) {
            error_ = "HTTP " + std::to_string(status);
            failure_ = HttpFailure::ServerError;
        }
        progress_ = 1.0f;
        done_ = true;
    }

    QPointer<QNetworkReply> reply_;
    float idle_timeout_s_;
    QMetaObject::Connection on_finished_, on_progress_, on_ready_;
    bool done_ = false;
    bool ok_ = false;
    static bool unreachable(QNetworkReply::NetworkError e) {
        switch (e) {
            case QNetworkReply::ConnectionRefusedError:
            case QNetworkReply::RemoteHostClosedError:
            case QNetworkReply::HostNotFoundError:
            case QNetworkReply::TemporaryNetworkFailureError:
            case QNetworkReply::NetworkSessionFailedError:
            case QNetworkReply::UnknownNetworkError:
            case QNetworkReply::ProxyConnectionRefusedError:
            case QNetworkReply::ProxyNotFoundError:
                return true;
            default:
                return false;
        }
    }

    std::string text_, error_;
    HttpFailure failure_ = HttpFailure::None;
    float progress_ = 0;
    std::size_t received_ = 0;
};

class QtHttp : public Http {
public:
    std::unique_ptr<HttpRequest> post(const std::string& url, const Form& form, float idle_timeout_s) override {
        QNetworkRequest request(QUrl(QString::fromStdString(url)));
        // A 307 or 308 repeats the form at the new address: a redirect is followed only within the
        // server's own origin (scheme, host and port), so an answer cannot send the form, with its device
        // id and maybe a password, to someone else. Anything else fails as an insecure redirect.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        // In whole milliseconds, at least one; a timeout beyond an int of them (24 days) is capped there
        // rather than wrapping round to an instant one.
        if (idle_timeout_s > 0)
            request.setTransferTimeout(static_cast<int>(std::clamp(static_cast<double>(idle_timeout_s) * 1000.0, 1.0,
                                                                   static_cast<double>(std::numeric_limits<int>::max()))));
        QNetworkReply* reply = nullptr;
        if (form.files.empty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
            reply = manager().post(request, url_encoded_body(form));
        } else {
            QHttpMultiPart* multi = multipart_body(form);
            reply = manager().post(request, multi);
            multi->setParent(reply);  // the body must live as long as the upload
        }
        return std::make_unique<QtHttpRequest>(reply, idle_timeout_s);
    }

    std::unique_ptr<HttpRequest> get(const std::string& url, float idle_timeout_s) override {
        QNetworkRequest request(QUrl(QString::fromStdString(url)));
        if (idle_timeout_s > 0) request.setTransferTimeout(std::max(1, static_cast<int>(idle_timeout_s * 1000)));
        return std::make_unique<QtHttpRequest>(manager().get(request), idle_timeout_s);
    }

private:
    QNetworkAccessManager& manager() {
        if (!manager_) {
            // Replies are delivered by the thread that owns the manager: the main thread, which pumps events.
            assert(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
            manager_ = std::make_unique<QNetworkAccessManager>();
            manager_->setTransferTimeout(0);  // each request says how long it waits
        }
        return *manager_;
    }

    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace

std::unique_ptr<Http> make_qt_http() { return std::make_unique<QtHttp>(); }
