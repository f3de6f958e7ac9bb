#include "platform/testing/cloud_standin.h"

#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include "platform/process/process_command.h"

#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

namespace platform::testing {

namespace {

// The patterns end in a newline, so a port cut by a partial read is not taken: "...:43" gives
// nullopt until "210\n" follows, and then 43210.
std::optional<quint16> announcedPort(const QByteArray& output, const QRegularExpression& line) {
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(output));
    if (!match.hasMatch())
        return std::nullopt;
    return quint16(match.captured(1).toUInt());
}

QString standinFaultKind(CloudStandin::FaultKind kind) {
    switch (kind) {
    case CloudStandin::FaultKind::delay:
        return QStringLiteral("delay");
    case CloudStandin::FaultKind::hang:
        return QStringLiteral("hang");
    case CloudStandin::FaultKind::reset:
        return QStringLiteral("reset");
    case CloudStandin::FaultKind::html502:
        return QStringLiteral("html502");
    case CloudStandin::FaultKind::answer:
        return QStringLiteral("answer");
    }
    // Reached only by a value outside the enum. With no default case, the compiler can warn when a
    // new kind has no name here.
    return {};
}

// A missing member gives an empty string.
QString textMember(const Json& answer, const char* key) {
    return QString::fromStdString(answer.value(key, std::string()));
}

} // namespace

CloudStandin::CloudStandin(Options options)
    : _options(std::move(options)) {
    // With MultilineOption, ^ matches at each line start, so other output may come first. The TLS
    // line begins with "tls", which keeps this pattern from matching it.
    static const QRegularExpression plainLine(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)\\n"),
                                              QRegularExpression::MultilineOption);
    static const QRegularExpression tlsLine(QStringLiteral("^tls listening on 127\\.0\\.0\\.1:(\\d+)\\n"),
                                            QRegularExpression::MultilineOption);
    // The temporary folder belongs to this object and is declared before _child, so it is removed
    // after the child object is gone. A folder given by the caller is left in place.
    if (_options.dataDir.isEmpty()) {
        _ownDir = std::make_unique<QTemporaryDir>();
        if (!_ownDir->isValid())
            throw std::runtime_error("cannot make a data folder for the cloud stand-in");
        _dataDir = _ownDir->path();
    } else {
        _dataDir = _options.dataDir;
    }
    // Port 0 lets the system pick a free port, so several instances can run side by side; the real
    // number is read from the output.
    QStringList arguments = {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                             _dataDir};
    if (!_options.seed.isEmpty())
        arguments << QStringLiteral("--seed") << _options.seed;
    if (_options.control)
        arguments << QStringLiteral("--control");
    if (_options.tls)
        arguments << QStringLiteral("--tls");
    arguments << _options.arguments;
    // Set before the start, so that the announcement cannot be missed. Both channels land in the
    // same buffer.
    _child.setOutputHandler([this](OutputChannel, const QByteArray& piece) { _output += piece; });
    ProcessCommand command;
    command.program = _options.program;
    command.arguments = arguments;
    runTask(_child.start(command));

    // With TLS on, both lines must have arrived, in whichever order; otherwise the plain one is
    // enough.
    const auto ready = [&] {
        const bool plain = announcedPort(_output, plainLine).has_value();
        const bool secure = !_options.tls || announcedPort(_output, tlsLine).has_value();
        return plain && secure;
    };
    (void)QTest::qWaitFor([&] { return ready() || !_child.running(); }, int(_options.startTimeout.count()));
    // The wait also ends when the child exits or time runs out, so readiness is tested again.
    if (!ready()) {
        // A constructor that throws does not get its destructor run, so the child is stopped here
        // first.
        stop();
        throw std::runtime_error("the cloud stand-in did not start: " +
                                 QString::fromUtf8(_output).toStdString());
    }
    _port = *announcedPort(_output, plainLine);
    if (_options.tls)
        _tlsPort = *announcedPort(_output, tlsLine);
}

CloudStandin::~CloudStandin() {
    // An exception leaving a destructor would end the test program, and stop can throw through
    // runTask.
    try {
        stop();
    } catch (...) {
        // The child object kills what is still running as it goes.
    }
}

void CloudStandin::stop() {
    // Does nothing once the child has ended, so calling it again is harmless. The outer ten
    // seconds exceed the two given to the child, leaving time for the kill that follows.
    if (_child.running())
        runTask(_child.stop(std::chrono::seconds(2)), std::chrono::seconds(10));
}

QUrl CloudStandin::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(_port));
}

QUrl CloudStandin::tlsUrl() const {
    // The port stays 0 unless TLS was asked for, since the constructor fails if the TLS line does
    // not come.
    return _tlsPort == 0 ? QUrl() : QUrl(QStringLiteral("https://127.0.0.1:%1").arg(_tlsPort));
}

const QString& CloudStandin::dataDir() const {
    return _dataDir;
}

http::HttpClient& CloudStandin::client() {
    // Made at the first control call, then reused for the later ones.
    if (!_client)
        _client = std::make_unique<http::HttpClient>();
    return *_client;
}

// The parameters are taken by value because the coroutine can outlive the caller's temporaries
// while it is suspended; references could dangle.
QCoro::Task<Json> CloudStandin::controlAsync(QByteArray method, QString path, Json body) {
    http::ClientRequest request;
    request.method = method;
    QUrl address = url();
    address.setPath(path);
    request.url = address;
    request.timeout = std::chrono::seconds(10);
    // A null body sends neither content nor a content type, as the GET and DELETE calls here rely
    // on.
    if (!body.is_null()) {
        request.body = QByteArray::fromStdString(dumpJson(body));
        request.setHeader("content-type", "application/json");
    }
    const http::ClientResponse response = co_await client().send(request);
    // Tested before parsing, so a refusal's text reaches the exception even when it is not JSON.
    if (response.status < 200 || response.status > 299) {
        throw std::runtime_error(QStringLiteral("%1 %2 answered %3: %4")
                                     .arg(QString::fromLatin1(method), path)
                                     .arg(response.status)
                                     .arg(QString::fromUtf8(response.body))
                                     .toStdString());
    }
    std::optional<Json> answer = parseJson(response.body);
    // Callers look up members by name straight away, so an array or a bare value is refused here.
    if (!answer || !answer->is_object())
        throw std::runtime_error("the stand-in's control answer is not a JSON object: " +
                                 response.body.toStdString());
    co_return std::move(*answer);
}

Json CloudStandin::control(const QByteArray& method, const QString& path, const Json& body) {
    // Longer than the request's own ten seconds, so a silent program is reported by the HTTP
    // timeout first.
    return runTask(controlAsync(method, path, body), std::chrono::seconds(15));
}

void CloudStandin::seed(const Json& fixture, bool reset) {
    control("POST", QStringLiteral("/_standin/seed"), Json{{"reset", reset}, {"fixture", fixture}});
}

void CloudStandin::reset() {
    // The same route as seed, without a fixture: the state is emptied and nothing is loaded.
    control("POST", QStringLiteral("/_standin/seed"), Json{{"reset", true}});
}

qint64 CloudStandin::advanceClock(qint64 seconds) {
    // For example, 901 sends {"advance": 901}. An answer without "now" would read as 0.
    return control("POST", QStringLiteral("/_standin/clock"), Json{{"advance", seconds}})
        .value("now", qint64(0));
}

qint64 CloudStandin::now() {
    return control("GET", QStringLiteral("/_standin/clock")).value("now", qint64(0));
}

Json CloudStandin::setLifetimes(const Json& lifetimes) {
    return control("POST", QStringLiteral("/_standin/lifetimes"), lifetimes);
}

int CloudStandin::revokeAccount(const QString& account) {
    return control("POST", QStringLiteral("/_standin/revoke"), Json{{"account", account.toStdString()}})
        .value("revoked", 0);
}

void CloudStandin::revokeToken(const QString& rawToken) {
    control("POST", QStringLiteral("/_standin/revoke"), Json{{"token", rawToken.toStdString()}});
}

QString CloudStandin::loginLinkToken(const QString& account, const Json& purchase) {
    Json body = {{"account", account.toStdString()}};
    // Left out when null, so the program sees no purchase member at all instead of a null one.
    if (!purchase.is_null())
        body["purchase"] = purchase;
    return textMember(control("POST", QStringLiteral("/_standin/login-link"), body), "token");
}

void CloudStandin::pendBrowserSignIn(const QString& account, const QString& route, const Json& purchase) {
    Json body = {{"account", account.toStdString()}, {"route", route.toStdString()}};
    if (!purchase.is_null())
        body["purchase"] = purchase;
    control("POST", QStringLiteral("/_standin/browser-sign-in"), body);
}

QString CloudStandin::oauthCode(const QString& account, const QString& verifier) {
    return textMember(control("POST", QStringLiteral("/_standin/oauth-code"),
                              Json{{"account", account.toStdString()}, {"verifier", verifier.toStdString()}}),
                      "code");
}

CloudStandin::PhoneChallenge CloudStandin::phoneChallenge(const QString& account) {
    const Json answer = control("POST", QStringLiteral("/_standin/phone-challenge"),
                                Json{{"account", account.toStdString()}});
    // Filled by position, so the order must match the struct's fields: challengeToken, then code.
    return {textMember(answer, "challenge_token"), textMember(answer, "code")};
}

CloudStandin::DeviceCredential CloudStandin::deviceCredential(const QString& account) {
    const Json answer = control("POST", QStringLiteral("/_standin/device-credential"),
                                Json{{"account", account.toStdString()}});
    // By position again: the answer's session_id becomes id, and refresh_token becomes
    // refreshToken.
    return {textMember(answer, "session_id"), textMember(answer, "refresh_token")};
}

Json CloudStandin::requests() {
    return control("GET", QStringLiteral("/_standin/requests")).value("requests", Json::array());
}

void CloudStandin::clearRequests() {
    control("DELETE", QStringLiteral("/_standin/requests"));
}

int CloudStandin::fault(const Fault& fault) {
    Json body = {{"method", fault.method.toStdString()},
                 {"path", fault.path.toStdString()},
                 {"kind", standinFaultKind(fault.kind).toStdString()}};
    // Members that belong to one kind are sent for that kind alone: a delay of 250 ms adds "ms":
    // 250, while a status set on it is ignored.
    if (fault.kind == FaultKind::delay)
        body["ms"] = qint64(fault.delay.count());
    if (fault.kind == FaultKind::answer) {
        body["status"] = fault.status;
        body["body"] = fault.body.toStdString();
        body["contentType"] = fault.contentType.toStdString();
    }
    // Tests for presence, not for a non-zero number: a count of 0 is sent too, and nullopt leaves
    // the member out.
    if (fault.count)
        body["count"] = *fault.count;
    return control("POST", QStringLiteral("/_standin/faults"), body).value("id", 0);
}

void CloudStandin::clearFaults() {
    control("DELETE", QStringLiteral("/_standin/faults"));
}

} // namespace platform::testing
