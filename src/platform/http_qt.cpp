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
    explicit QtHttpRequest(QNetworkReply* reply) : reply_(reply) {
        on_finished_ = QObject::connect(reply, &QNetworkReply::finished, reply, [this] { finish(); });
        // Qt holds back downloadProgress to one signal per 100 ms and none for the first one, so a
        // download that stalls early would never move its bar: the bytes waiting to be read tell it.
        on_progress_ = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] {
            const qint64 total = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (total > 0)
                progress_ = static_cast<float>(std::min(1.0, static_cast<double>(reply_->bytesAvailable()) /
                                                                 static_cast<double>(total)));
        });
    }

    ~QtHttpRequest() override {
        QNetworkReply* reply = reply_.data();
        if (!reply) return;  // the manager went first and took its replies with it
        // Disconnected first: abort() emits finished() at once, and this object is going away.
        QObject::disconnect(on_finished_);
        QObject::disconnect(on_progress_);
        if (!done_) reply->abort();
        reply->deleteLater();
    }

    bool finished() const override { return done_; }
    bool succeeded() const override { return done_ && ok_; }
    const std::string& text() const override { return text_; }
    std::string error() const override { return error_; }
    float progress() const override { return progress_; }

private:
    void finish() {
        if (done_) return;
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool network_ok = reply_->error() == QNetworkReply::NoError;
        // A local file has no HTTP status: reading it without error is its success.
        const bool has_status = reply_->url().scheme().startsWith(QLatin1String("http"));
        ok_ = network_ok && (!has_status || (status >= 200 && status < 300));
        text_ = reply_->readAll().toStdString();
        if (!network_ok) {
            error_ = reply_->errorString().toStdString();
        } else if (!ok_) {
            error_ = "HTTP " + std::to_string(status);
        }
        progress_ = 1.0f;
        done_ = true;
    }

    QPointer<QNetworkReply> reply_;
    QMetaObject::Connection on_finished_, on_progress_;
    bool done_ = false;
    bool ok_ = false;
    std::string text_, error_;
    float progress_ = 0;
};

class QtHttp : public Http {
public:
    std::unique_ptr<HttpRequest> post(const std::string& url, const Form& form) override {
        QNetworkRequest request(QUrl(QString::fromStdString(url)));
        QNetworkReply* reply = nullptr;
        if (form.files.empty()) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
            reply = manager().post(request, url_encoded_body(form));
        } else {
            QHttpMultiPart* multi = multipart_body(form);
            reply = manager().post(request, multi);
            multi->setParent(reply);  // the body must live as long as the upload
        }
        return std::make_unique<QtHttpRequest>(reply);
    }

    std::unique_ptr<HttpRequest> get(const std::string& url) override {
        return std::make_unique<QtHttpRequest>(manager().get(QNetworkRequest(QUrl(QString::fromStdString(url)))));
    }

private:
    QNetworkAccessManager& manager() {
        if (!manager_) {
            // Replies are delivered by the thread that owns the manager: the main thread, which pumps events.
            assert(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
            manager_ = std::make_unique<QNetworkAccessManager>();
            manager_->setTransferTimeout(0);  // a request waits for its answer however long it takes
        }
        return *manager_;
    }

    std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace

std::unique_ptr<Http> make_qt_http() { return std::make_unique<QtHttp>(); }
