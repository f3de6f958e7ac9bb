/*
 * Searches for printers in two halves that run side by side: an mDNS browse and a sweep that tries
 * the printer port on hosts of the private subnets. search() returns the stream at once and starts
 * searchRunAndEnd a turn later; that waits for both halves, the time-out or the stream's end, then
 * ends the stream. The halves share one NetworkSearchState without locks, so they must take turns
 * on one thread: the browse leaves names the sweep reuses, and searchAdd drops repeats. Coroutines
 * hold the state by shared pointer and check over() between steps, since they may outlast the
 * stream.
 */
#include "brenvik_app/src/cloud/printing/connection_waits.h"
#include "brenvik_app/src/cloud/printing/network_driver.h"

#include "platform/async/wakeup.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace brenvik {

using connection_waits::WaitEnd;

namespace {

using std::chrono::milliseconds;

const QStringList& searchServiceTypes() {
    static const QStringList types{QStringLiteral("_pdl-datastream._tcp.local"),
                                   QStringLiteral("_printer._tcp.local")};
    return types;
}

constexpr milliseconds kPtrQuiet{3'000};
constexpr milliseconds kResolveTimeout{2'000};
constexpr milliseconds kTitleConnect{1'000};
constexpr milliseconds kTitleHead{2'000};
constexpr milliseconds kTitleBody{2'000};
// Bounds what one web page can cost: its body is taken in at most eight pieces, with whatever
// arrived along with the head counted as the first.
constexpr int kTitleChunks = 8;
constexpr qint64 kTitleChunkBytes = 16 * 1024;
constexpr qsizetype kTitleMaxHead = 16 * 1024;
// A network that announces without end: this many instances of a type are resolved, the rest dropped.
constexpr qsizetype kMaxInstancesPerType = 64;
// A DNS name is at most 255 octets; its text form with escapes stays well below this.
constexpr qsizetype kMaxDomainText = 1024;

// One running search: what its two halves share. It outlives the stream when the caller drops it.
struct NetworkSearchState {
    // Doesn't own the stream: it turns null when the caller destroys it, and over() reads that as
    // the end.
    QPointer<PrinterSearchStream> stream;
    std::shared_ptr<PrinterConnector> connector;
    std::shared_ptr<PrintTimers> timers;
    std::shared_ptr<InterfaceAddresses> addresses;
    DnsSdClients dnsSd;
    int port = 9100;
    milliseconds probeTimeout{700};
    // IPv4 text to instance name, kept also for services on a port this search doesn't report.
    QHash<QString, QString> names;
    QHash<QString, FoundPrinter> found;
    qsizetype nextHost = 0;
    int halvesDone = 0;
    platform::Wakeup wakeup;

    bool over() const { return !stream || stream->hasEnded(); }
};

using SearchState = std::shared_ptr<NetworkSearchState>;

// The first report of an address wins, whichever half made it; nothing is reported once the stream is
// closed.
void searchAdd(NetworkSearchState& state, const FoundPrinter& printer) {
    if (state.found.contains(printer.address) || state.over())
        return;
    state.found.insert(printer.address, printer);
    state.stream->add(printer);
}

QCoro::Task<std::optional<DnsRecord>> searchFirstAnswer(SearchState state, DnsSdClient* client,
                                                        DnsRecordKind kind, QString name) {
    const std::unique_ptr<DnsLookup> lookup = client->lookup(kind, name);
    platform::Wakeup wakeup;
    QObject::connect(lookup.get(), &DnsLookup::changed, &wakeup, &platform::Wakeup::wake);
    Deadline deadline(*state->timers, kResolveTimeout, wakeup);
    for (;;) {
        // Answers are looked at before failure and time, so one that arrived just before either
        // still counts.
        if (lookup->hasAnswer())
            co_return lookup->take();
        if (lookup->failed())
            throw std::runtime_error("mDNS lookup failed");
        if (deadline.passed() || state->over())
            co_return std::nullopt;
        co_await wakeup.wait();
    }
}

// The service instances of one type: answers are read until none has come for a while.
QCoro::Task<QStringList> searchInstances(SearchState state, DnsSdClient* client, QString type) {
    const std::unique_ptr<DnsLookup> lookup = client->lookup(DnsRecordKind::ptr, type);
    platform::Wakeup wakeup;
    QObject::connect(lookup.get(), &DnsLookup::changed, &wakeup, &platform::Wakeup::wake);
    QStringList domains;
    while (!state->over() && domains.size() < kMaxInstancesPerType) {
        // Each round that hears something is followed by a new quiet period. With answers at 1 s
        // and 3.5 s, the limit moves from 3 s to 4 s and then to 6.5 s, where the silence ends the
        // loop.
        Deadline quiet(*state->timers, kPtrQuiet, wakeup);
        bool heard = false;
        while (!heard && !quiet.passed() && !state->over()) {
            while (lookup->hasAnswer()) {
                const QString domain = lookup->take().name;
                heard = true;
                // Repeats and overlong names are dropped but still count as heard, so they too
                // restart the quiet period.
                if (domain.size() <= kMaxDomainText && !domains.contains(domain) &&
                    domains.size() < kMaxInstancesPerType)
                    domains.append(domain);
            }
            if (lookup->failed())
                throw std::runtime_error("mDNS lookup failed");
            if (!heard && !quiet.passed() && !state->over())
                co_await wakeup.wait();
        }
        if (!heard)
            break;
    }
    co_return domains;
}

QCoro::Task<void> searchBrowseType(SearchState state, DnsSdClient* client, QString type) {
    const QStringList domains = co_await searchInstances(state, client, type);
    for (const QString& domain : domains) {
        if (state->over())
            co_return;
        const QString instance = NetworkDriver::instanceName(domain, type);
        // An instance that does not resolve in time gives nothing; the others still count.
        const std::optional<DnsRecord> service =
            co_await searchFirstAnswer(state, client, DnsRecordKind::srv, domain);
        if (!service)
            continue;
        const std::optional<DnsRecord> host =
            co_await searchFirstAnswer(state, client, DnsRecordKind::a, service->name);
        if (!host)
            continue;
        const QHostAddress address(host->name);
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        // Must be the same dotted form that subnetHosts writes, because names and found are keyed
        // by this text.
        const QString text = address.toString();
        // The name is kept even when the port differs. A service announced on port 515 isn't
        // reported here during a search for 9100, but if the sweep finds 9100 open on that host,
        // it takes this name instead of fetching a web page.
        state->names.insert(text, instance);
        if (service->port == state->port)
            searchAdd(*state, FoundPrinter{harlune::PrinterLink::network, text, instance, instance});
    }
}

// The mDNS browse: both service types, one after the other; any failure ends it quietly.
QCoro::Task<void> searchDiscover(SearchState state) {
    // Without a client the browse just finds nothing, and the sweep still runs.
    std::unique_ptr<DnsSdClient> client = state->dnsSd ? state->dnsSd() : nullptr;
    if (!client)
        co_return;
    try {
        client->start();
        for (const QString& type : searchServiceTypes()) {
            if (state->over())
                break;
            co_await searchBrowseType(state, client.get(), type);
        }
    } catch (...) {
    }
    // Reached after a failure as well, even one in start(). The lookups are locals of the awaited
    // coroutines, so they are gone before the client stops.
    client->stop();
}

QCoro::Task<std::optional<QString>> searchPageTitle(std::shared_ptr<PrinterConnector> connector,
                                                    std::shared_ptr<PrintTimers> timers, QString host) {
    const std::unique_ptr<PrinterConnection> connection = connector->connection();
    PrinterConnection* open = connection.get();
    const bool opened = co_await connection_waits::openWithin(open, timers.get(), host, 80, kTitleConnect);
    if (!opened)
        co_return std::nullopt;
    // HTTP/1.0 with "Connection: close" makes the server mark the end of the page by closing, so
    // no length or chunked encoding has to be parsed.
    open->write("GET / HTTP/1.0\r\nHost: " + host.toLatin1() + "\r\nConnection: close\r\n\r\n");

    QByteArray head;
    qsizetype headEnd = -1;
    // The whole head is searched after each read, since the blank line may be split between two
    // reads. An oversized head also returns true, to end the wait early; headEnd is then still -1
    // and the check below gives up.
    std::function<bool()> headRead = [open, &head, &headEnd] {
        while (open->readableBytes() > 0 && head.size() <= kTitleMaxHead) {
            head += open->read(kTitleChunkBytes);
            headEnd = head.indexOf("\r\n\r\n");
            if (headEnd >= 0)
                return true;
        }
        return head.size() > kTitleMaxHead;
    };
    const WaitEnd headWait = co_await connection_waits::waitOn(open, timers.get(), kTitleHead, headRead);
    if (headWait != WaitEnd::ready || headEnd < 0) {
        open->abort();
        co_return std::nullopt;
    }

    QByteArray body = head.mid(headEnd + 4);
    int chunks = body.isEmpty() ? 0 : 1;
    std::function<bool()> bodyRead = [open, &body, &chunks] {
        while (chunks < kTitleChunks && open->readableBytes() > 0) {
            body += open->read(kTitleChunkBytes);
            ++chunks;
        }
        return chunks >= kTitleChunks;
    };
    const WaitEnd bodyWait = co_await connection_waits::waitOn(open, timers.get(), kTitleBody, bodyRead);
    // A page counts when the piece limit was reached or the server closed normally; a time-out or
    // a failed connection gives no title. This is settled before abort() touches the connection.
    const bool complete = bodyWait == WaitEnd::ready ||
                          (bodyWait == WaitEnd::ended && open->state() == PrinterConnection::State::closed);
    open->abort();
    if (!complete)
        co_return std::nullopt;
    co_return NetworkDriver::titleOf(QString::fromUtf8(body));
}

QCoro::Task<bool> searchProbe(SearchState state, QString host) {
    const std::unique_ptr<PrinterConnection> connection = state->connector->connection();
    const bool opened = co_await connection_waits::openWithin(connection.get(), state->timers.get(), host,
                                                              quint16(state->port), state->probeTimeout);
    // The probe sends nothing, so an open port costs the printer no paper; the connection is
    // dropped whether or not it opened.
    connection->abort();
    co_return opened;
}

QCoro::Task<void> searchReport(SearchState state, QString host) {
    std::optional<QString> name;
    // A name from the browse saves the page fetch. During a fetch the browse may report the same
    // host first, and searchAdd then drops this one. Without either name the address serves as the
    // name and the model stays empty.
    if (state->names.contains(host))
        name = state->names.value(host);
    else
        name = co_await searchPageTitle(state->connector, state->timers, host);
    searchAdd(*state, FoundPrinter{harlune::PrinterLink::network, host, name.value_or(host), name});
}

// Shared by the sweep and its workers, so the wakeup still exists while the last worker wakes it,
// even if the sweep finishes meanwhile.
struct SweepTally {
    int running = 0;
    platform::Wakeup wakeup;
};

QCoro::Task<void> searchWorker(SearchState state, QStringList hosts, std::shared_ptr<SweepTally> tally) {
    while (!state->over() && state->nextHost < hosts.size()) {
        // Taking the host and moving the index on happen with no co_await between, so no two
        // workers get the same entry.
        const QString host = hosts[state->nextHost++];
        // A failing host must not end the worker: it would skip the countdown below, and the sweep
        // would wait for it without end.
        try {
            const bool open = co_await searchProbe(state, host);
            if (open)
                co_await searchReport(state, host);
        } catch (...) {
        }
    }
    --tally->running;
    tally->wakeup.wake();
}

// At most sweepWorkers probes at a time, the hosts in list order.
QCoro::Task<void> searchSweep(SearchState state, QStringList hosts) {
    state->nextHost = 0;
    auto tally = std::make_shared<SweepTally>();
    // Set in full before the first start, because a worker runs at once up to its first wait. With
    // no hosts, each one finishes inside the loop and the count falls from 48 to 0, so nothing is
    // left to wait for. With 253 silent hosts and 700 ms probes, 48 workers need 6 rounds, about
    // 4.2 s.
    tally->running = NetworkDriver::sweepWorkers;
    for (int i = 0; i < NetworkDriver::sweepWorkers; ++i) {
        // Left to run on its own; the tally says when it is done.
        QCoro::Task<void> started = searchWorker(state, hosts, tally);
    }
    while (tally->running > 0)
        co_await tally->wakeup.wait();
}

QCoro::Task<void> searchHalf(QCoro::Task<void> half, SearchState state) {
    try {
        co_await std::move(half);
    } catch (...) {
    }
    // Runs after success and failure alike, so a half that throws doesn't keep searchRun waiting
    // until the time-out.
    ++state->halvesDone;
    state->wakeup.wake();
}

QCoro::Task<void> searchRun(SearchState state, milliseconds timeout) {
    const QStringList hosts = NetworkDriver::subnetHosts(state->addresses->ipv4());
    // Both halves are started before anything is awaited, which is what lets them overlap.
    // Returning from here doesn't stop them; they notice over() at their next check.
    QCoro::Task<void> browse = searchDiscover(state);
    QCoro::Task<void> browseHalf = searchHalf(std::move(browse), state);
    QCoro::Task<void> probes = searchSweep(state, hosts);
    QCoro::Task<void> probesHalf = searchHalf(std::move(probes), state);
    // Each half counts as finished once the time-out has passed; what it finds later is dropped.
    Deadline deadline(*state->timers, timeout, state->wakeup);
    while (state->halvesDone < 2 && !deadline.passed() && !state->over())
        co_await state->wakeup.wait();
}

QCoro::Task<void> searchRunAndEnd(SearchState state, milliseconds timeout) {
    try {
        co_await searchRun(state, timeout);
    } catch (...) {
    }
    // The stream is ended on each path, a thrown error included, so a listener isn't left waiting;
    // it is null if the caller has already dropped it.
    if (state->stream)
        state->stream->end();
}

} // namespace

std::unique_ptr<PrinterSearchStream> NetworkDriver::search(std::chrono::milliseconds timeout) {
    auto stream = std::make_unique<PrinterSearchStream>();
    auto state = std::make_shared<NetworkSearchState>();
    state->stream = stream.get();
    state->connector = _seams.connector;
    state->timers = _seams.timers;
    state->addresses = _seams.addresses;
    state->dnsSd = _seams.dnsSd;
    state->port = _port;
    state->probeTimeout = _probeTimeout;
    // Without this, a search whose stream is destroyed would sleep until some other wake. The
    // stream is also the context of the timer below, so dropping it before the next turn means the
    // search doesn't start.
    QObject::connect(stream.get(), &QObject::destroyed, &state->wakeup, &platform::Wakeup::wake);
    // Started on the next turn of the event loop, so whoever gets the stream hears even an end that
    // comes at once (no interfaces to list).
    QTimer::singleShot(0, stream.get(),
                       [state, timeout] { QCoro::Task<void> running = searchRunAndEnd(state, timeout); });
    return stream;
}

QStringList NetworkDriver::subnetHosts(const QList<QHostAddress>& addresses) {
    QStringList hosts;
    for (const QHostAddress& address : addresses) {
        bool ipv4 = false;
        const quint32 ip = address.toIPv4Address(&ipv4);
        if (!ipv4)
            continue;
        const quint32 a = ip >> 24;
        const quint32 b = (ip >> 16) & 0xff;
        const quint32 c = (ip >> 8) & 0xff;
        const quint32 d = ip & 0xff;
        const bool privateRange = a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
        if (!privateRange)
            continue;
        const QString prefix = QStringLiteral("%1.%2.%3.").arg(a).arg(b).arg(c);
        for (quint32 j = 1; j <= 254 && hosts.size() < maxSweepHosts; ++j) {
            if (j != d)
                hosts.append(prefix + QString::number(j));
        }
    }
    return hosts;
}

QString NetworkDriver::instanceName(const QString& domain, const QString& serviceType) {
    QString stem = serviceType;
    if (stem.endsWith(QLatin1String(".local")))
        stem.chop(6);
    // Matches without ".local", so what follows the type doesn't matter:
    // "Bar\.2._printer._tcp.local" is cut before "._printer._tcp" to "Bar\.2", and removing the
    // backslash gives "Bar.2".
    const qsizetype at = domain.indexOf(QLatin1Char('.') + stem);
    QString name = at >= 0 ? domain.left(at) : domain;
    name.remove(QLatin1Char('\\'));
    return name;
}

QCoro::Task<std::optional<QString>> NetworkDriver::pageTitle(QString host) {
    co_return co_await searchPageTitle(_seams.connector, _seams.timers, std::move(host));
}

std::optional<QString> NetworkDriver::titleOf(const QString& page) {
    // The length is counted before trimming, and a longer title is passed over for a later one
    // that fits. Two spaces match but trim to nothing, which gives no title.
    static const QRegularExpression title(QStringLiteral("<title[^>]*>([^<]{2,60})</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = title.match(page);
    if (!match.hasMatch())
        return std::nullopt;
    const QString text = match.captured(1).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace brenvik
