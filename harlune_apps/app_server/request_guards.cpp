/*
 * Decides whether a request may go on, from its body, its address and its headers. Hits and wrong
 * PINs are kept as queues of steady-clock times, oldest first, from which old ones are dropped
 * when they are next looked at. pinOk() joins the PIN parts in a fixed order: ask for a lock,
 * compare, then note success or failure; code that compares a PIN itself has to keep the same
 * order through the public methods. raiseLimits() multiplies the hit and PIN limits alike. The
 * tables are changed without a mutex, so calls must not overlap on several threads.
 */
#include "harlune_apps/app_server/request_guards.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "platform/crypto/same_secret.h"
#include "platform/http/http_error.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>

namespace harlune {

namespace {

// Also the age at which limited() may forget an idle key, so a rate window longer than this could
// lose hits that still count.
constexpr auto kGuardHour = std::chrono::hours(1);
constexpr auto kPinCountWindow = std::chrono::minutes(15);
constexpr auto kKnownDeviceAge = std::chrono::hours(24 * 30);
constexpr int kPinFailuresToLock = 5;
constexpr int kOutsideFailuresToLock = 30;
constexpr int kLimiterKeysBeforePrune = 5000;

// The body up to the limit; past it the route's own sentence, so every JSON route refuses alike.
QCoro::Task<QByteArray> guardedBodyOf(platform::http::Request request, qsizetype maxBytes) {
    try {
        co_return co_await request.readBody(maxBytes);
    } catch (const platform::http::BodyReadError& error) {
        // Other read failures, where size is not the cause, go on to the caller unchanged.
        if (error.reason() != platform::http::BodyReadError::Reason::TooLarge)
            throw;
    }
    throw AppDataError(QStringLiteral("That’s too much to send at once."));
}

// Lower-cases ASCII letters only, so no other character can turn into one.
QByteArray asciiLower(QByteArray text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Parameters are cut off first: "Application/JSON; charset=utf-8" passes, "text/plain" does not.
bool sentAsJson(const platform::http::Request& request) {
    const QByteArray type = request.header("content-type");
    const qsizetype parameters = type.indexOf(';');
    return asciiLower((parameters < 0 ? type : type.first(parameters)).trimmed()) == "application/json";
}

Json guardedJsonOf(const platform::http::Request& request, const QByteArray& body, qsizetype maxBytes,
                   bool blankIsEmpty, bool typeRequired = true) {
    if (body.size() > maxBytes)
        throw AppDataError(QStringLiteral("That’s too much to send at once."));
    // Malformed UTF-8 becomes replacement characters rather than a refusal.
    const QString text = QString::fromUtf8(body);
    const bool blank = text.trimmed().isEmpty();
    // A browser lets a page of another site send form and plain-text types without asking, but
    // asks the server first for application/json. A blank body carries nothing to parse and needs
    // no type.
    if (typeRequired && !blank && !sentAsJson(request))
        throw platform::http::HttpError(
            415, QStringLiteral("Send this as JSON (Content-Type: application/json)."));
    if (blankIsEmpty && blank)
        return Json::object();
    std::optional<Json> value = platform::parseJson(text);
    if (!value)
        throw AppDataError(QStringLiteral("The request body is not valid JSON."));
    // An array, number or text counts as an empty object, so callers can look up members without
    // checking the kind.
    return value->is_object() ? std::move(*value) : Json::object();
}

// The host of a Host header without its port: "[v6]" and "[v6]:port" give the address inside the brackets,
// an unbracketed text with several colons is taken whole. Anything else malformed is kept whole, so that it
// fails the checks that follow.
QByteArray hostWithoutPort(const QByteArray& header) {
    if (header.startsWith('[')) {
        const qsizetype close = header.indexOf(']');
        if (close < 0)
            return header;
        const QByteArray after = header.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(':'))
            return header;
        return header.mid(1, close - 1);
    }
    if (header.count(':') == 1)
        return header.left(header.indexOf(':'));
    return header;
}

// Only parses the text; no name is looked up.
bool isAddressLiteral(const QByteArray& host) {
    QHostAddress address;
    return address.setAddress(QString::fromLatin1(host));
}

// Wrong PINs that came through a front are kept apart from the front's own address: that is this
// computer's, whose own tries must stay its own.
QString pinFailureKey(const QString& client, bool relayed) {
    return relayed ? QStringLiteral("relayed ") + client : client;
}

// Stops at the first time young enough, which is right only because times are appended in order. A
// time exactly `age` old is kept.
void dropOlderThan(std::deque<std::chrono::steady_clock::time_point>& times,
                   std::chrono::steady_clock::time_point now, std::chrono::milliseconds age) {
    while (!times.empty() && now - times.front() > age)
        times.pop_front();
}

} // namespace

// With secondChars 3, "abcdef" and "abcxyz" share one count; 0 uses the whole text.
QString RateBucket::keyOf(const QString& second) const {
    return QString(prefix) + (secondChars > 0 ? second.left(secondChars) : second);
}

RequestGuards::RequestGuards(platform::Clock& clock)
    : _clock(clock) {}

QCoro::Task<Json> RequestGuards::readJson(Request request) {
    const QByteArray body = co_await guardedBodyOf(request, maxJsonBytes);
    co_return guardedJsonOf(request, body, maxJsonBytes, true);
}

// The same as readJson() but for the content type, which is not looked at.
QCoro::Task<Json> RequestGuards::readJsonAsSent(Request request) {
    const QByteArray body = co_await guardedBodyOf(request, maxJsonBytes);
    co_return guardedJsonOf(request, body, maxJsonBytes, true, false);
}

// Unlike the other two readers, a blank body is not taken as an empty object here but goes to the
// parser.
QCoro::Task<Json> RequestGuards::readJsonUpTo(Request request, qsizetype maxBytes) {
    const QByteArray body = co_await guardedBodyOf(request, maxBytes);
    co_return guardedJsonOf(request, body, maxBytes, false);
}

// Counts this hit and tells whether it is one too many. A refused hit is not recorded, so repeated
// tries do not prolong the refusal: with 3 allowed per minute and hits at 0, 10 and 20 seconds,
// one at 30 is refused and one at 61 passes. A key should keep the same window, as times older
// than the window given are dropped for good.
bool RequestGuards::limited(const QString& key, int max, std::chrono::milliseconds window) {
    const Instant now = _clock.steadyNow();
    if (_hits.size() > _pruneAbove) {
        for (auto it = _hits.begin(); it != _hits.end();) {
            if (it->empty() || now - it->back() > kGuardHour)
                it = _hits.erase(it);
            else
                ++it;
        }
        // If 4000 keys are left, the next sweep waits until there are more than 8000. Without the
        // doubling, a table that stays large would be swept at every call.
        _pruneAbove = std::max<qsizetype>(kLimiterKeysBeforePrune, 2 * _hits.size());
    }
    const qint64 allowed = static_cast<qint64>(max) * _limitFactor;
    auto found = _hits.find(key);
    if (found != _hits.end()) {
        dropOlderThan(*found, now, window);
        if (static_cast<qint64>(found->size()) >= allowed)
            return true;
        found->push_back(now);
        return false;
    }
    // A new key has no queue to compare with, so a limit of zero must be caught here or its first
    // hit would pass.
    if (max <= 0)
        return true;
    _hits.insert(key, std::deque<Instant>{now});
    return false;
}

// A factor of 3 allows 15 wrong PINs for an address instead of 5. It never falls below 1, which
// keeps the allowed counts above zero for the index sums in pinLockLeft().
void RequestGuards::raiseLimits(int factor) {
    _limitFactor = std::max(factor, 1);
}

bool RequestGuards::limited(const RateBucket& bucket, const QString& second) {
    return limited(bucket.keyOf(second), bucket.max, bucket.window);
}

QString RequestGuards::clientOf(const Request& request) {
    const QHostAddress address = request.remoteAddress();
    // Requests without a known address all share the one key "?".
    if (address.isNull())
        return QStringLiteral("?");
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol)
        return QHostAddress(v4).toString();
    return address.toString();
}

bool RequestGuards::isLoopback(const QString& address) {
    return address == u"127.0.0.1" || address == u"::1";
}

// A relayed request can reach the server from this computer's own address, so the address alone
// does not prove a local caller; the x-hl-host header rules it out.
bool RequestGuards::fromLoopback(const Request& request) {
    return !request.hasHeader("x-hl-host") && isLoopback(clientOf(request));
}

// For 30 days from now the address is exempt from the lock that all outside addresses share. Its
// own wrong PINs are not cleared and can still lock it.
void RequestGuards::noteGoodPin(const Request& request) {
    _goodPins.insert(clientOf(request), _clock.steadyNow());
}

// Only a PIN that was really compared counts as a failure: a visitor's request, a missing key, an
// unset PIN and a locked address are refused without being noted.
bool RequestGuards::pinOk(const Request& request, const QString& pin) {
    if (request.header("x-visitor") == "1")
        return false;
    const QByteArray given = request.header("x-key");
    if (pin.isEmpty() || given.isEmpty())
        return false;
    const QString client = clientOf(request);
    const bool relayed = request.hasHeader("x-hl-host");
    // Must come before the comparison: during a lock even the right PIN is refused, and tries made
    // meanwhile do not lengthen it.
    if (pinLocked(client, relayed))
        return false;
    if (platform::sameSecret(QByteArrayView(given), QByteArrayView(pin.toUtf8()))) {
        noteGoodPin(request);
        return true;
    }
    notePinFailure(client, relayed);
    return false;
}

bool RequestGuards::pinLocked(const Request& request) {
    return pinLocked(clientOf(request), request.hasHeader("x-hl-host"));
}

void RequestGuards::notePinFailure(const Request& request) {
    notePinFailure(clientOf(request), request.hasHeader("x-hl-host"));
}

std::chrono::seconds RequestGuards::pinRetryAfter(const Request& request) {
    const auto left = pinLockLeft(clientOf(request), request.hasHeader("x-hl-host"));
    if (!left)
        return std::chrono::seconds(0);
    // Rounded up, so that a client waiting this long does not come back too early: 200 ms become 1
    // second. An outside failure exactly an hour old still locks with nothing left, and the
    // minimum keeps that apart from 0, which means no lock.
    return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(*left));
}

bool RequestGuards::pinLocked(const QString& client, bool relayed) {
    return pinLockLeft(client, relayed).has_value();
}

// The time left of a lock, or none. The address's own count comes first and holds for everyone,
// this computer included; the count shared by all outside addresses follows and spares local and
// recently known devices.
std::optional<std::chrono::steady_clock::duration> RequestGuards::pinLockLeft(const QString& client,
                                                                              bool relayed) {
    const Instant now = _clock.steadyNow();
    const auto own = _pinFailures.find(pinFailureKey(client, relayed));
    if (own != _pinFailures.end()) {
        // Only wrong PINs strictly younger than 15 minutes count.
        while (!own->empty() && now - own->front() >= kPinCountWindow)
            own->pop_front();
        // With 5 allowed and wrong PINs at minutes 0 to 4, the index below is 5 - 5 = 0: at minute
        // 4 the lock has 11 minutes left, and at minute 15 the first one drops out and four
        // remain. Were there seven, index 2 would be the one whose ageing brings the count under
        // five.
        const qint64 allowed = static_cast<qint64>(kPinFailuresToLock) * _limitFactor;
        if (own->empty()) {
            _pinFailures.erase(own);
        } else if (static_cast<qint64>(own->size()) >= allowed) {
            // Locked until the wrong PIN that made the count reach the limit is 15 minutes old.
            return (*own)[own->size() - static_cast<std::size_t>(allowed)] + kPinCountWindow - now;
        }
    }
    // Wrong PINs from strangers can therefore not shut out this computer or a device that gave the
    // right PIN within 30 days. Relayed requests get no such exemption, since their address is the
    // front's.
    if (!relayed) {
        if (isLoopback(client))
            return std::nullopt;
        const auto good = _goodPins.constFind(client);
        if (good != _goodPins.constEnd() && now - *good < kKnownDeviceAge)
            return std::nullopt;
    }
    dropOlderThan(_outsideFailures, now, kGuardHour);
    const qint64 allowedOutside = static_cast<qint64>(kOutsideFailuresToLock) * _limitFactor;
    if (static_cast<qint64>(_outsideFailures.size()) < allowedOutside)
        return std::nullopt;
    return _outsideFailures[_outsideFailures.size() - static_cast<std::size_t>(allowedOutside)] + kGuardHour -
           now;
}

void RequestGuards::notePinFailure(const QString& client, bool relayed) {
    const Instant now = _clock.steadyNow();
    const QString key = pinFailureKey(client, relayed);
    // Room is made before the insertion and only for a new address, so the table does not grow
    // past maxPinAddresses.
    if (!_pinFailures.contains(key) && _pinFailures.size() >= maxPinAddresses)
        makeRoomForPinAddress(now);
    _pinFailures[key].push_back(now);
    if (relayed || !isLoopback(client)) {
        _outsideFailures.push_back(now);
        const auto kept =
            static_cast<std::size_t>(kOutsideFailuresToLock) * static_cast<std::size_t>(_limitFactor);
        // Only the newest 30 (times the factor) can decide the shared lock, so older ones are
        // dropped and the queue stays short.
        while (_outsideFailures.size() > kept)
            _outsideFailures.pop_front();
    }
}

// Drops the addresses whose last wrong PIN has expired; if the table is still full, exactly one
// more goes.
void RequestGuards::makeRoomForPinAddress(Instant now) {
    for (auto it = _pinFailures.begin(); it != _pinFailures.end();) {
        if (it->empty() || now - it->back() >= kPinCountWindow)
            it = _pinFailures.erase(it);
        else
            ++it;
    }
    if (_pinFailures.size() < maxPinAddresses)
        return;
    // An address that is not locked loses the least: at most a few more tries.
    const auto allowed =
        static_cast<std::size_t>(kPinFailuresToLock) * static_cast<std::size_t>(_limitFactor);
    // Pairs compare by their first part and false sorts before true: an unlocked address last seen
    // at minute 9 goes before a locked one last seen at minute 2. Among equals the one quiet for
    // longest goes. back() needs a time in the queue, which the sweep above ensures by erasing
    // empty ones.
    const auto rank = [allowed](const std::deque<Instant>& times) {
        return std::pair(times.size() >= allowed, times.back());
    };
    auto victim = _pinFailures.begin();
    for (auto it = _pinFailures.begin(); it != _pinFailures.end(); ++it) {
        if (rank(*it) < rank(*victim))
            victim = it;
    }
    _pinFailures.erase(victim);
}

// The site's address as the client sees it, with the front's host name preferred to the Host
// header.
QString RequestGuards::origin(const Request& request, quint16 boundPort) {
    static const QRegularExpression plainHost(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9.-]+(:[0-9]+)?")));
    QByteArray host = request.header("x-hl-host");
    if (host.isEmpty())
        host = request.header("host");
    if (host.isEmpty())
        host = "localhost";
    QString text = QString::fromLatin1(asciiLower(host));
    // Whatever does not look like a plain host and port is replaced, so no slash, blank or quote
    // from a header gets into the address.
    if (!plainHost.match(text).hasMatch())
        text = QStringLiteral("localhost");
    QString result = QStringLiteral("http://") + text;
    if (!request.hasHeader("host"))
        result += u':' + QString::number(boundPort);
    return result;
}

bool RequestGuards::hostAllowed(const Request& request) {
    const QByteArray host = hostWithoutPort(asciiLower(request.header("host").trimmed()));
    // A web page whose own domain name was pointed at this computer still sends that name as the
    // host, and is refused here.
    if (!host.isEmpty() && host != "localhost" && !host.endsWith(".local") && !isAddressLiteral(host))
        return false;
    const QByteArray& method = request.method();
    if (method == "GET" || method == "HEAD")
        return true;
    // Only the presence of a header counts here, not its value. A browser does not let a page of
    // another site add such headers without asking the server first.
    return request.hasHeader("x-key") || request.hasHeader("x-visitor") || request.hasHeader("x-tool-key");
}

bool RequestGuards::fromOwnPages(const Request& request) {
    const QByteArray& method = request.method();
    if (method == "GET" || method == "HEAD")
        return true;
    // The browser sets this header itself and pages cannot change it. Any other value still has to
    // pass the Origin comparison.
    if (asciiLower(request.header("sec-fetch-site").trimmed()) == "cross-site")
        return false;
    // Browsers send an Origin with writes to another site; programs that are not browsers usually
    // send none and pass.
    if (!request.hasHeader("origin"))
        return true;
    // Compared whole: a prefix or a look-alike ("http://localhost:8080.evil") is another site.
    const QByteArray origin = asciiLower(request.header("origin").trimmed());
    const QByteArray host = asciiLower(request.header("host").trimmed());
    const QByteArray scheme = request.isSecure() ? "https://" : "http://";
    if (!host.isEmpty() && origin == scheme + host)
        return true;
    const QByteArray front = asciiLower(request.header("x-hl-host").trimmed());
    return !front.isEmpty() && (origin == "https://" + front || origin == "http://" + front);
}

bool RequestGuards::toolKeyOk(const Request& request, const QString& toolKey) {
    // Relayed requests are refused even with the right key. An unset key is refused before the
    // comparison, so that it cannot equal a missing header.
    if (!fromLoopback(request) || toolKey.isEmpty())
        return false;
    return platform::sameSecret(QByteArrayView(request.header("x-tool-key")),
                                QByteArrayView(toolKey.toUtf8()));
}

// The listed paths must match whole and in the same case; under "_team/" any path that passes the
// checks is open. Only a complete ".." segment is refused: "_team/a/../b" fails, "_team/a..b"
// passes.
bool RequestGuards::openPaths(const QString& routePath) {
    static const QStringList exact = {QStringLiteral("_spec"), QStringLiteral("_login"),
                                      QStringLiteral("_staff_login"), QStringLiteral("_staff_logout"),
                                      QStringLiteral("_screen/board")};
    if (exact.contains(routePath))
        return true;
    if (!routePath.startsWith(u"_team/"))
        return false;
    // A team path must stay under "_team/": no step up, no other separator, no control character.
    if (routePath.contains(u'\\') || routePath.split(u'/').contains(QStringLiteral("..")))
        return false;
    for (const QChar c : routePath) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace harlune
