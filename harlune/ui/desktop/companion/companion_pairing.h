#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <utility>

namespace platform {
class ClockTimers;
namespace http {
class HttpClient;
}
} // namespace platform

namespace harlune {
class AppEngine;
}

namespace harlune::desk {

class AppState;

// What the exchanges with the main computer go through: the HTTP client, the timers their time-outs run on,
// and the application's name as the messages use it.
struct PairingLink {
    platform::http::HttpClient* http = nullptr;
    // Null: the time-outs run in real time.
    platform::ClockTimers* timers = nullptr;
    QString appName{};
};

// The engine's client and timers (so its clock times the waits), with `appName`, or the application's
// name when that is empty.
PairingLink pairingLinkOf(AppEngine& engine, QString appName = {});

inline constexpr int defaultHostPort = 7420;
inline constexpr std::chrono::seconds helloTimeout{5};
inline constexpr std::chrono::seconds pairTimeout{10};
// Both answers are a few short fields: a longer one is not the main computer's.
inline constexpr qsizetype maxAnswerBytes = 64 * 1024;

// The main computer's base address from what the person typed: "http://" added when no scheme is given,
// port 7420 unless one is typed, path, query and fragment dropped; empty stays empty.
QString hostBaseUrl(const QString& typed);

// This operating system's name, as the main computer lists the device's platform.
QString platformName();

// Asks the computer at `base` whether it is a main computer; its name. HostError with the sentence to show
// for anything else (nothing there, no answer within 5 s, another program, another product).
QCoro::Task<QString> helloHost(QString base, PairingLink link);

// Pairs this computer, listed under `name`, with the code the main computer shows; the main computer's
// name and the device token. HostError with the main computer's refusal, or the transport's own failure
// (no answer within 10 s, no connection, an answer that is not a JSON object).
QCoro::Task<std::pair<QString, QString>> pairHost(QString base, QString code, QString name, PairingLink link);

// Pairs and makes this application the main computer's companion: the role and the main computer's name
// in memory and in the settings, the device token in the secret store only, the link started, the gate
// companion. Nothing is stored unless the main computer accepted the code.
QCoro::Task<void> pairAsCompanion(AppState& state, QString base, QString code);

} // namespace harlune::desk
