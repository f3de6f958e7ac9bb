#pragma once

#include <QByteArray>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

// Keeps what the async guards log while it lives, so a test can tell a logged failure from a lost one.
class AsyncLogCapture {
public:
    AsyncLogCapture()
        : _previous(qInstallMessageHandler(&AsyncLogCapture::keep)) {
        current() = &_lines;
    }
    ~AsyncLogCapture() { release(); }
    AsyncLogCapture(const AsyncLogCapture&) = delete;
    AsyncLogCapture& operator=(const AsyncLogCapture&) = delete;

    // Stops capturing and gives what was logged.
    const QStringList& release() {
        if (current() == &_lines) {
            qInstallMessageHandler(_previous);
            current() = nullptr;
        }
        return _lines;
    }

private:
    static QStringList*& current() {
        static QStringList* lines = nullptr;
        return lines;
    }
    static void keep(QtMsgType, const QMessageLogContext& context, const QString& message) {
        if (current() && QByteArray(context.category) == "platform.async")
            current()->append(message);
    }

    QtMessageHandler _previous;
    QStringList _lines;
};

// The log holds one line with `part` in it, or nothing when `part` is null.
inline void expectLogged(const QStringList& log, const char* part) {
    if (!part) {
        EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
        return;
    }
    ASSERT_EQ(log.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.front().contains(QString::fromUtf8(part))) << log.front().toStdString();
}
