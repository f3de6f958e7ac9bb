#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace harlune::testing {

// The process on UK local time (GMT in winter, BST from the last Sunday of March to the last Sunday of
// October) while it lives; the zone it had comes back afterwards.
class LondonZone {
public:
    LondonZone()
        : _hadZone(qEnvironmentVariableIsSet("TZ"))
        , _zone(qgetenv("TZ")) {
        qputenv("TZ", "Europe/London");
        tzset();
    }
    ~LondonZone() {
        if (_hadZone)
            qputenv("TZ", _zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    LondonZone(const LondonZone&) = delete;
    LondonZone& operator=(const LondonZone&) = delete;

private:
    bool _hadZone = false;
    QByteArray _zone;
};

// Runs a test in UK local time.
class LondonTimeTest : public ::testing::Test {
protected:
    void SetUp() override { _london.emplace(); }
    void TearDown() override { _london.reset(); }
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
    std::optional<LondonZone> _london;
};

} // namespace harlune::testing
