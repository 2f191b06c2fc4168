// The credential store on QtKeychain. Its jobs answer asynchronously: a value is read once, before the
// first frame (the only time anything waits for the store), and kept; writes and deletions are kept in
// memory at once and sent to the store one after another in the background, so a frame never waits and
// two changes of one key reach the store in the order they were made.
#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <qt6keychain/keychain.h>

#include "platform/credentials.h"
#include "platform/devices.h"

namespace {

class QtCredentials : public Credentials {
public:
    QtCredentials(std::string service, std::function<bool()> started, double wait_s)
        : service_(QString::fromStdString(service)), started_(std::move(started)), wait_ms_(static_cast<int>(wait_s * 1000)) {}

    ~QtCredentials() override {
        // A password set just before quitting is still kept: wait a bounded time for what is on its way.
        if (busy_) {
            QEventLoop loop;
            flushing_ = &loop;
            QTimer::singleShot(wait_ms_, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            flushing_ = nullptr;
            if (busy_) device_log("Credentials: the secret store did not confirm the last change before the app closed");
        }
        context_.reset();  // jobs still running answer no one
    }

    std::optional<std::string> get(const std::string& key) const override {
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.emplace(key, read(key)).first;
        return it->second;
    }

    void set(const std::string& key, const std::string& value) override {
        values_[key] = value;
        enqueue({true, key, value});
    }

    void erase(const std::string& key) override {
        values_[key] = std::nullopt;
        enqueue({false, key, {}});
    }

    bool lasting() const override { return available_; }

private:
    struct Change {
        bool write;
        std::string key;
        std::string value;
    };

    static bool store_missing(QKeychain::Error e) {
        return e == QKeychain::NoBackendAvailable || e == QKeychain::OtherError || e == QKeychain::AccessDenied ||
               e == QKeychain::AccessDeniedByUser;
    }

    // From here on values live for this run only; said once.
    void give_up(const std::string& why) const {
        if (!available_) return;
        available_ = false;
        device_log("Credentials: no secret store can be used (" + why +
                   "); passwords are kept for this run only and will not be there after a restart");
    }

    std::optional<std::string> read(const std::string& key) const {
        if (!available_) return std::nullopt;
        if (started_ && started_()) {
            // Waiting now would hold a frame: a key must be asked for at start-up to be read.
            device_log("Credentials: \"" + key + "\" was first asked for after start-up; the store is not read for it");
            return std::nullopt;
        }
        auto* job = new QKeychain::ReadPasswordJob(service_);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(key));
        QEventLoop loop;
        bool done = false;
        QKeychain::Error error = QKeychain::NoError;
        QString error_text;
        QByteArray data;
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
            done = true;
            error = j->error();
            error_text = j->errorString();
            data = static_cast<QKeychain::ReadPasswordJob*>(j)->binaryData();
            loop.quit();
        });
        QTimer::singleShot(wait_ms_, &loop, &QEventLoop::quit);
        job->start();
        if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!done) {
            give_up("it did not answer within " + std::to_string(wait_ms_ / 1000) + " s");
            return std::nullopt;
        }
        if (error == QKeychain::NoError) return data.toStdString();
        if (error == QKeychain::EntryNotFound) return std::nullopt;
        give_up(error_text.toStdString());
        return std::nullopt;
    }

    void enqueue(Change change) {
        if (!available_) return;
        queue_.push_back(std::move(change));
        if (!busy_) next();
    }

    void next() {
        if (queue_.empty() || !available_) {
            queue_.clear();
            busy_ = false;
            if (flushing_) flushing_->quit();
            return;
        }
        busy_ = true;
        Change change = std::move(queue_.front());
        queue_.pop_front();
        QKeychain::Job* job = nullptr;
        if (change.write) {
            auto* w = new QKeychain::WritePasswordJob(service_);
            w->setBinaryData(QByteArray::fromStdString(change.value));
            job = w;
        } else {
            job = new QKeychain::DeletePasswordJob(service_);
        }
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(QString::fromStdString(change.key));
        QObject::connect(job, &QKeychain::Job::finished, context_.get(),
                         [this, write = change.write, key = change.key](QKeychain::Job* j) {
                             const QKeychain::Error e = j->error();
                             // Deleting what the store never had leaves it as wanted.
                             if (e != QKeychain::NoError && !(e == QKeychain::EntryNotFound && !write)) {
                                 if (store_missing(e)) give_up(j->errorString().toStdString());
                                 else device_log("Credentials: the secret store could not " +
                                                 std::string(write ? "keep" : "delete") + " \"" + key +
                                                 "\": " + j->errorString().toStdString());
                             }
                             next();
                         });
        job->start();
    }

    QString service_;
    std::function<bool()> started_;
    int wait_ms_;
    mutable std::map<std::string, std::optional<std::string>> values_;
    mutable bool available_ = true;
    std::deque<Change> queue_;
    bool busy_ = false;
    QEventLoop* flushing_ = nullptr;
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
};

}  // namespace

std::unique_ptr<Credentials> make_qt_credentials(const std::string& service, std::function<bool()> started,
                                                 double read_wait_s) {
    return std::make_unique<QtCredentials>(service, std::move(started), read_wait_s);
}
