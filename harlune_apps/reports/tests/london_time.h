#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

namespace harlune::testing {

// Runs a test in UK local time (GMT in winter, BST from the last Sunday of March to the last Sunday of
// October), and gives the process its own zone back afterwards.
class LondonTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        _hadZone = qEnvironmentVariableIsSet("TZ");
        _zone = qgetenv("TZ");
        qputenv("TZ", "Europe/London");
        tzset();
    }
    void TearDown() override {
        if (_hadZone)
            qputenv("TZ", _zone);
        else
            qunsetenv("TZ");
        tzset();
    }

    // A local wall-clock time, "yyyy-MM-dd HH:mm".
    static QDateTime local(const char* text) {
        return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    static qint64 localMs(const char* text) { return local(text).toMSecsSinceEpoch(); }
    static QDateTime utc(const char* text) {
        QDateTime time = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
        time.setTimeZone(QTimeZone::utc());
        return time;
    }

private:
    bool _hadZone = false;
    QByteArray _zone;
};

} // namespace harlune::testing
