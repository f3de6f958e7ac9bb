/*
 * Runs Avahi's client library on the Qt event loop and turns the records it browses into lookup
 * answers. The client gives Avahi a table of poll functions, whose watches and timeouts are Qt
 * notifiers and timers that call back into Avahi. A lookup holds one record browser; the raw data
 * it delivers goes through dnsRecordOf and then to answer(), and a browser failure goes to fail().
 * The client and its lookups share one AvahiShared, through which each learns what the other has
 * already freed. start() must come before lookup(), or the lookup is failed before it is returned.
 */
#include "brenvik_app/src/cloud/printing/avahi_dns_sd.h"

#include "platform/core/user_error.h"

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/defs.h>
#include <avahi-common/error.h>
#include <avahi-common/watch.h>

#include <sys/time.h>

#include <set>

// Avahi's poll API leaves these two types to the event loop that carries it: here they are Qt objects,
// freed with deleteLater because Avahi frees them from inside their own callbacks.
struct AvahiWatch : public QObject {
    int fd = -1;
    // The event being delivered while the callback runs, which is what avahiWatchEvents reports to
    // Avahi.
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    // Set once Avahi has freed the watch. The object lives on until the event loop deletes it, and
    // this keeps an event in that gap from calling back.
    bool dead = false;
};

struct AvahiTimeout : public QObject {
    QTimer timer;
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
    bool dead = false;
};

namespace brenvik {

namespace {

constexpr int kMaxDnsName = 255;
constexpr int kMaxDnsLabel = 63;

// `events` is a bit mask, so reading and writing are switched independently; 0 silences both.
void avahiWatchUpdate(AvahiWatch* watch, AvahiWatchEvent events) {
    if (watch->dead)
        return;
    watch->reader->setEnabled((events & AVAHI_WATCH_IN) != 0);
    watch->writer->setEnabled((events & AVAHI_WATCH_OUT) != 0);
}

void avahiWatchFire(AvahiWatch* watch, AvahiWatchEvent event) {
    if (watch->dead)
        return;
    watch->happened = event;
    watch->callback(watch, watch->fd, event, watch->userdata);
    // The callback may have freed this watch, but its memory stays valid until the event loop
    // deletes it, so the flag can still be read.
    if (!watch->dead)
        watch->happened = AvahiWatchEvent(0);
}

AvahiWatch* avahiWatchNew(const AvahiPoll*, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
                          void* userdata) {
    auto* watch = new AvahiWatch;
    watch->fd = fd;
    watch->callback = callback;
    watch->userdata = userdata;
    watch->reader = new QSocketNotifier(fd, QSocketNotifier::Read, watch);
    watch->writer = new QSocketNotifier(fd, QSocketNotifier::Write, watch);
    QObject::connect(watch->reader, &QSocketNotifier::activated, watch,
                     [watch] { avahiWatchFire(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->writer, &QSocketNotifier::activated, watch,
                     [watch] { avahiWatchFire(watch, AVAHI_WATCH_OUT); });
    // Qt creates socket notifiers enabled, so this narrows them to the events asked for. A write
    // notifier left on would fire again and again while the socket has room.
    avahiWatchUpdate(watch, events);
    return watch;
}

AvahiWatchEvent avahiWatchEvents(AvahiWatch* watch) {
    return watch->happened;
}

void avahiWatchFree(AvahiWatch* watch) {
    watch->dead = true;
    watch->reader->setEnabled(false);
    watch->writer->setEnabled(false);
    watch->deleteLater();
}

void avahiTimeoutUpdate(AvahiTimeout* timeout, const struct timeval* when) {
    if (timeout->dead)
        return;
    // A null time disarms the timeout without freeing it; a later update can start it again.
    if (!when) {
        timeout->timer.stop();
        return;
    }
    // Avahi gives an absolute wall-clock time, while QTimer wants a delay from now.
    timeval now{};
    gettimeofday(&now, nullptr);
    const qint64 micros =
        (qint64(when->tv_sec) - now.tv_sec) * 1'000'000 + (qint64(when->tv_usec) - now.tv_usec);
    // Rounded up to whole milliseconds so that the timer isn't set short of the time asked: 1,500
    // microseconds become 2 ms. A time already past becomes 0, and the cap of one day, 86,400,000
    // ms, fits an int.
    timeout->timer.start(int(std::clamp<qint64>((micros + 999) / 1000, 0, 24 * 3600 * 1000)));
}

AvahiTimeout* avahiTimeoutNew(const AvahiPoll*, const struct timeval* when, AvahiTimeoutCallback callback,
                              void* userdata) {
    auto* timeout = new AvahiTimeout;
    timeout->callback = callback;
    timeout->userdata = userdata;
    timeout->timer.setSingleShot(true);
    QObject::connect(&timeout->timer, &QTimer::timeout, timeout, [timeout] {
        if (!timeout->dead)
            timeout->callback(timeout, timeout->userdata);
    });
    avahiTimeoutUpdate(timeout, when);
    return timeout;
}

void avahiTimeoutFree(AvahiTimeout* timeout) {
    timeout->dead = true;
    timeout->timer.stop();
    timeout->deleteLater();
}

// One label's text: "." and "\" escaped with a backslash, control bytes as \DDD, as Avahi reads names.
QString avahiLabelText(const QByteArray& label) {
    QByteArray escaped;
    for (const char byte : label) {
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '.' || byte == '\\') {
            escaped += '\\';
            escaped += byte;
        } else if (value < 0x20 || value == 0x7f) {
            // Three decimal digits with leading zeros: a tab, byte 9, becomes \009. Bytes from
            // 0x80 up take the last branch unchanged, so UTF-8 text survives.
            escaped += '\\' + QByteArray::number(value).rightJustified(3, '0');
        } else {
            escaped += byte;
        }
    }
    return QString::fromUtf8(escaped);
}

// A wire-format name starting at `at`; `at` ends past it.
std::optional<QString> avahiNameAt(const QByteArray& data, qsizetype& at) {
    // For example, 4 "_ipp" 4 "_tcp" 5 "local" 0 reads as "_ipp._tcp.local" and moves `at` by 17.
    // A lone zero byte gives an empty name, not a failure; dnsRecordOf turns that down itself.
    QStringList labels;
    int length = 0;
    for (;;) {
        if (at >= data.size())
            return std::nullopt;
        const int size = static_cast<unsigned char>(data[at]);
        ++at;
        if (size == 0)
            break;
        // Compression pointers and the reserved label types have the top bits set.
        if (size > kMaxDnsLabel || at + size > data.size())
            return std::nullopt;
        length += size + 1;
        if (length > kMaxDnsName)
            return std::nullopt;
        labels.append(avahiLabelText(data.mid(at, size)));
        at += size;
    }
    return labels.join(QLatin1Char('.'));
}

// Network byte order, high byte first: 0x02 0x77 gives 631. The caller must have checked that both
// bytes are there.
quint16 avahiWord(const QByteArray& data, qsizetype at) {
    return quint16((static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]));
}

uint16_t avahiTypeOf(DnsRecordKind kind) {
    switch (kind) {
    case DnsRecordKind::ptr:
        return AVAHI_DNS_TYPE_PTR;
    case DnsRecordKind::srv:
        return AVAHI_DNS_TYPE_SRV;
    case DnsRecordKind::a:
        break;
    }
    return AVAHI_DNS_TYPE_A;
}

class AvahiLookup;

// What the client and its lookups share: a lookup may outlive the client.
struct AvahiShared {
    // Null until start() succeeds and again once stop() begins to free the client.
    AvahiClient* client = nullptr;
    // Raw pointers that the lookups manage themselves: the constructor inserts, the destructor
    // erases.
    std::set<AvahiLookup*> lookups;
};

// One record query. Its address is both its entry in the shared set and its browser's userdata, so
// the object must stay where it was built.
class AvahiLookup final : public DnsLookup {
public:
    AvahiLookup(std::shared_ptr<AvahiShared> shared, DnsRecordKind kind)
        : _shared(std::move(shared))
        , _kind(kind) {
        _shared->lookups.insert(this);
    }

    ~AvahiLookup() override {
        _shared->lookups.erase(this);
        // Once the client is freed its browsers are gone too, so freeing one here would free it
        // twice.
        if (browser && _shared->client)
            avahi_record_browser_free(browser);
    }

    static void onRecord(AvahiRecordBrowser*, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event,
                         const char*, uint16_t, uint16_t, const void* rdata, size_t size,
                         AvahiLookupResultFlags, void* userdata) {
        auto* lookup = static_cast<AvahiLookup*>(userdata);
        if (event == AVAHI_BROWSER_FAILURE) {
            lookup->fail();
            return;
        }
        // Removals and Avahi's progress notices bring no answer; a lookup reports records as they
        // appear and doesn't withdraw them.
        if (event != AVAHI_BROWSER_NEW || !rdata)
            return;
        // The cap leaves ample room for the longest name accepted, 255 bytes, and for the 6 bytes
        // in front of an SRV target.
        const QByteArray data(static_cast<const char*>(rdata), qsizetype(std::min<size_t>(size, 1024)));
        // Malformed data is dropped without failing the lookup, so a later good record can still
        // answer it.
        if (auto record = dnsRecordOf(lookup->_kind, data))
            lookup->answer(std::move(*record));
    }

    AvahiRecordBrowser* browser = nullptr;

private:
    std::shared_ptr<AvahiShared> _shared;
    DnsRecordKind _kind;
};

class AvahiDnsSdClient final : public DnsSdClient {
public:
    AvahiDnsSdClient() {
        _poll.userdata = this;
        _poll.watch_new = avahiWatchNew;
        _poll.watch_update = avahiWatchUpdate;
        _poll.watch_get_events = avahiWatchEvents;
        _poll.watch_free = avahiWatchFree;
        _poll.timeout_new = avahiTimeoutNew;
        _poll.timeout_update = avahiTimeoutUpdate;
        _poll.timeout_free = avahiTimeoutFree;
    }

    ~AvahiDnsSdClient() override { stop(); }

    void start() override {
        // A second start() keeps the running client. After a failed one the pointer is still null,
        // so start() may be tried again.
        if (_shared->client)
            return;
        int error = 0;
        // The first state call comes from inside avahi_client_new, before it returns the client.
        _shared->client = avahi_client_new(&_poll, AvahiClientFlags(0), onState, _shared.get(), &error);
        if (!_shared->client)
            throw platform::UserError(
                QStringLiteral("mDNS isn't available (%1).").arg(QString::fromUtf8(avahi_strerror(error))));
    }

    std::unique_ptr<DnsLookup> lookup(DnsRecordKind kind, const QString& name) override {
        auto lookup = std::make_unique<AvahiLookup>(_shared, kind);
        if (_shared->client) {
            const QByteArray utf8 = name.toUtf8();
            lookup->browser = avahi_record_browser_new(
                _shared->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, utf8.constData(), AVAHI_DNS_CLASS_IN,
                avahiTypeOf(kind), AvahiLookupFlags(0), AvahiLookup::onRecord, lookup.get());
        }
        // Covers both a client that isn't running and a browser Avahi couldn't create. The caller
        // gets a failed lookup, not null.
        if (!lookup->browser)
            lookup->fail();
        return lookup;
    }

    void stop() override {
        if (!_shared->client)
            return;
        // Freeing the client frees its browsers too.
        for (AvahiLookup* lookup : _shared->lookups)
            lookup->browser = nullptr;
        // The shared pointer is cleared before the free begins, so a lookup destroyed later sees
        // no client and leaves its browser alone.
        avahi_client_free(std::exchange(_shared->client, nullptr));
    }

private:
    static void onState(AvahiClient*, AvahiClientState state, void* userdata) {
        // Failure, such as the daemon going away, is the one state passed on to the lookups. The
        // client pointer stays set, so start() does nothing until stop() has run.
        if (state != AVAHI_CLIENT_FAILURE)
            return;
        auto* shared = static_cast<AvahiShared*>(userdata);
        const std::set<AvahiLookup*> lookups = shared->lookups;
        for (AvahiLookup* lookup : lookups)
            lookup->fail();
    }

    // Avahi keeps a pointer to this table, so it must outlive the client; the destructor calls
    // stop() before the members go.
    AvahiPoll _poll{};
    std::shared_ptr<AvahiShared> _shared = std::make_shared<AvahiShared>();
};

} // namespace

std::unique_ptr<DnsSdClient> makeAvahiDnsSdClient() {
    return std::make_unique<AvahiDnsSdClient>();
}

std::optional<DnsRecord> dnsRecordOf(DnsRecordKind kind, const QByteArray& data) {
    qsizetype at = 0;
    switch (kind) {
    case DnsRecordKind::ptr: {
        auto name = avahiNameAt(data, at);
        if (!name || name->isEmpty())
            return std::nullopt;
        return DnsRecord{*name, 0};
    }
    case DnsRecordKind::srv: {
        // Priority, weight and port take two bytes each, so the port is at 4 and the target name
        // at 6. The seventh byte is the least a name can take.
        if (data.size() < 7)
            return std::nullopt;
        const quint16 port = avahiWord(data, 4);
        at = 6;
        auto target = avahiNameAt(data, at);
        if (!target || target->isEmpty())
            return std::nullopt;
        return DnsRecord{*target, port};
    }
    case DnsRecordKind::a:
        break;
    }
    if (data.size() != 4)
        return std::nullopt;
    // The casts to unsigned char keep bytes from 0x80 up from being sign-extended: C0 A8 01 14
    // must come out as 192.168.1.20.
    const quint32 ip = (quint32(static_cast<unsigned char>(data[0])) << 24) |
                       (quint32(static_cast<unsigned char>(data[1])) << 16) |
                       (quint32(static_cast<unsigned char>(data[2])) << 8) |
                       quint32(static_cast<unsigned char>(data[3]));
    return DnsRecord{QHostAddress(ip).toString(), 0};
}

} // namespace brenvik
