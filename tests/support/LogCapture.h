#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

namespace tarnwick::test {

// Collects what one logging category writes, at every level, while it lives; other messages go
// on as before. One at a time. Messages may come from any thread.
class LogCapture {
public:
    explicit LogCapture(const char* category) : category_(category) {
        current_ = this;
        QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=true").arg(category));
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules({});
        current_ = nullptr;
    }

    QStringList lines() const {
        const QMutexLocker lock(&mutex_);
        return lines_;
    }
    // The lines written as warnings or worse: those shown without debug logging asked for.
    QStringList warnings() const {
        const QMutexLocker lock(&mutex_);
        return warnings_;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        LogCapture* capture = current_;
        if (capture != nullptr && capture->category_ == context.category) {
            const QMutexLocker lock(&capture->mutex_);
            capture->lines_.append(text);
            if (type != QtDebugMsg && type != QtInfoMsg) capture->warnings_.append(text);
            return;
        }
        if (capture != nullptr && capture->previous_ != nullptr)
            capture->previous_(type, context, text);
    }

    static inline LogCapture* current_ = nullptr;
    QByteArray category_;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList lines_;
    QStringList warnings_;
};

}  // namespace tarnwick::test
