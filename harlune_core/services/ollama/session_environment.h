#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

namespace harlune {

// The programs the session is handled with; tests put stand-ins in their place.
struct SessionPrograms {
    QString launchctl = QStringLiteral("launchctl");
    QString systemctl = QStringLiteral("systemctl");
    QString pkill = QStringLiteral("pkill");
    QString open = QStringLiteral("open");
    // How long one of them may take.
    std::chrono::milliseconds timeout{10'000};
};

// The user's login session as far as the local model servers need it: variables that programs started
// later in the session see, ending programs by name, and opening an application. On macOS the variables
// live in launchd ("launchctl getenv/setenv"); on Linux in the systemd user manager ("systemctl --user")
// when one answers, otherwise only in this application's own environment, which the servers it starts
// inherit. A program that cannot be run fails with ProcessError; exit codes are not looked at.
class SessionEnvironment {
public:
    enum class Store { launchctl, systemdUser, application };

    explicit SessionEnvironment(Store store, SessionPrograms programs = {})
        : _store(store)
        , _programs(std::move(programs)) {}

    // The store of this computer: launchctl on macOS, the systemd user manager when it answers, else the
    // application's environment.
    static QCoro::Task<SessionEnvironment> detect(SessionPrograms programs = {});

    Store store() const { return _store; }
    const SessionPrograms& programs() const { return _programs; }

    // The value, white space around it removed; empty when unset.
    QCoro::Task<QString> getenv(QString name) const;
    QCoro::Task<void> setenv(QString name, QString value) const;
    // Runs "pkill" with these arguments.
    QCoro::Task<void> pkill(QStringList arguments) const;
    // Runs "open" with these arguments.
    QCoro::Task<void> open(QStringList arguments) const;

private:
    QCoro::Task<QByteArray> run(QString program, QStringList arguments) const;

    Store _store = Store::application;
    SessionPrograms _programs;
};

} // namespace harlune
