#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace harlune::testing {

// The process on one time zone while it lives, so tests can show that UK times never follow the
// computer's own zone; the zone it had comes back afterwards.
class ProcessZone {
public:
    explicit ProcessZone(const char* zone)
        : _hadZone(qEnvironmentVariableIsSet("TZ"))
        , _zone(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ProcessZone() {
        if (_hadZone)
            qputenv("TZ", _zone);
        else
            qunsetenv("TZ");
        tzset();
    }
    ProcessZone(const ProcessZone&) = delete;
    ProcessZone& operator=(const ProcessZone&) = delete;

private:
    bool _hadZone = false;
    QByteArray _zone;
};

// The process on UK local time (GMT in winter, BST from the last Sunday of March to the last Sunday of
// October).
class LondonZone : public ProcessZone {
public:
    LondonZone()
        : ProcessZone("Europe/London") {}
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
