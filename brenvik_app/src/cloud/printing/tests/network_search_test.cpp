/*
 * Checks how NetworkDriver finds printers: which hosts it sweeps, what an mDNS browse adds, how a
 * web page's title becomes a name, and how DNS record data is decoded. In the search tests
 * FixedAddresses decides the subnets, ScriptedDnsSd answers from a DnsBook that the test fills
 * beforehand and inspects afterwards, and RoutedConnector leads the private subnet 10.9.8.x to
 * loopback listeners. Heard collects the signals of the returned stream. Sockets and queued
 * answers move in real time while the scripted time limits follow a ManualPrintTimers clock, so
 * tests alternate advance with short waits that let events through.
 */
#include "brenvik_app/src/cloud/printing/avahi_dns_sd.h"
#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/tests/manual_print_timers.h"
#include "brenvik_app/src/cloud/printing/tests/printer_connection_fakes.h"
#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QHostAddress>
#include <QMap>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace harlune::testing::network_search_test {
namespace {

using brenvik::DnsLookup;
using brenvik::DnsRecord;
using brenvik::DnsRecordKind;
using brenvik::FoundPrinter;
using brenvik::NetworkDriver;
using brenvik::PrinterSearchStream;
using brenvik::testing::ManualPrintTimers;
using brenvik::testing::RoutedConnector;

class FixedAddresses final : public brenvik::InterfaceAddresses {
public:
    explicit FixedAddresses(QStringList addresses, bool fails = false)
        : _addresses(std::move(addresses))
        , _fails(fails) {}
    QList<QHostAddress> ipv4() const override {
        if (_fails)
            throw std::runtime_error("no interfaces");
        QList<QHostAddress> list;
        for (const QString& address : _addresses)
            list.append(QHostAddress(address));
        return list;
    }

private:
    QStringList _addresses;
    bool _fails;
};

// What the scripted mDNS network holds, and what the browse asked of it.
struct DnsBook {
    // Keyed by the exact name asked for, backslash escapes included. A name that is missing gets
    // no answer and no error, like a host that stays silent.
    QMap<QString, QList<DnsRecord>> ptr, srv, a;
    // A service type announced with a new instance every second, without end.
    QString endless;
    std::shared_ptr<brenvik::PrintTimers> timers;
    // Owns the repeating announcements; each function holds just a weak pointer to itself, so
    // without this it could be gone once lookup returned.
    std::vector<std::shared_ptr<std::function<void()>>> ticks;
    bool failsToStart = false;
    bool started = false;
    bool stopped = false;
    // One entry per lookup: the kind's number, a space and the name, such as "1
    // Mute._pdl-datastream._tcp.local" for an instance being resolved.
    QStringList asked;
};

// Keeps its state in the shared book, which outlives the client, so a test can still read stopped
// and asked after the driver has dropped it.
class ScriptedDnsSd final : public brenvik::DnsSdClient {
public:
    explicit ScriptedDnsSd(std::shared_ptr<DnsBook> book)
        : _book(std::move(book)) {}

    void start() override {
        if (_book->failsToStart)
            throw platform::UserError(QStringLiteral("no mDNS here"));
        _book->started = true;
    }
    std::unique_ptr<DnsLookup> lookup(DnsRecordKind kind, const QString& name) override {
        auto lookup = std::make_unique<DnsLookup>();
        DnsLookup* raw = lookup.get();
        const auto& table = kind == DnsRecordKind::ptr   ? _book->ptr
                            : kind == DnsRecordKind::srv ? _book->srv
                                                         : _book->a;
        _book->asked.append(QString::number(int(kind)) + QLatin1Char(' ') + name);
        // The answers are queued, so they arrive on a later turn of the event loop, when the
        // caller already holds the lookup and can listen to it. With raw as the context object, Qt
        // drops those still queued if the lookup is destroyed first.
        for (const DnsRecord& record : table.value(name))
            QMetaObject::invokeMethod(
                raw, [raw, record] { raw->answer(record); }, Qt::QueuedConnection);
        if (kind == DnsRecordKind::ptr && name == _book->endless) {
            auto tick = std::make_shared<std::function<void()>>();
            auto count = std::make_shared<int>(0);
            // A strong pointer here would make the function own itself, and it would not be freed.
            std::weak_ptr<std::function<void()>> again = tick;
            auto timers = _book->timers;
            *tick = [raw, count, again, timers, name] {
                // Announces first and re-arms after, one second apart: "Printer
                // 1._pdl-datastream._tcp.local", then "Printer 2._pdl-datastream._tcp.local", and
                // so on.
                raw->answer({QStringLiteral("Printer %1.").arg(++*count) + name, 0});
                if (auto next = again.lock())
                    timers->start(1s, raw, *next);
            };
            _book->ticks.push_back(tick);
            timers->start(1s, raw, *tick);
        }
        return lookup;
    }
    void stop() override { _book->stopped = true; }

private:
    std::shared_ptr<DnsBook> _book;
};

// Accepts connections and answers every HTTP request with one fixed page, or misbehaves.
class WebPage : public QObject {
public:
    // silent accepts and says nothing; endlessBody ends its head and then sends body bytes without
    // stopping; endlessHead sends header lines and never the blank line that ends them.
    enum class Mode { page, silent, endlessBody, endlessHead };

    WebPage(const QString& host, quint16 port, QByteArray body, Mode mode = Mode::page)
        : _body(std::move(body))
        , _mode(mode) {
        listening = _server.listen(QHostAddress(host), port);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection())
                serve(socket);
        });
    }
    quint16 port() const { return _server.serverPort(); }
    bool listening = false;

private:
    void serve(QTcpSocket* socket) {
        if (_mode == Mode::silent)
            return;
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            _seen += socket->readAll();
            if (_answered || !_seen.contains("\r\n\r\n"))
                return;
            _answered = true;
            if (_mode == Mode::page) {
                // Without a Content-Length the closed connection marks the end of the body;
                // disconnectFromHost sends what is still queued before it closes.
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + _body);
                socket->disconnectFromHost();
                return;
            }
            socket->write(_mode == Mode::endlessHead ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 200 OK\r\n\r\n");
            const QByteArray filler = _mode == Mode::endlessHead
                                          ? QByteArray("X-Pad: ") + QByteArray(4000, 'p') + "\r\n"
                                          : QByteArray(4000, 'b');
            connect(socket, &QTcpSocket::bytesWritten, socket, [socket, filler] {
                // Refills as the reader takes bytes and holds back from 64 KiB on, so a driver
                // that stops reading cannot make the queue grow without bound.
                if (socket->bytesToWrite() < 65536)
                    socket->write(filler);
            });
            socket->write(filler);
        });
    }

    QTcpServer _server;
    QByteArray _body;
    Mode _mode;
    // Buffer and flag belong to the page and not to a socket, so one WebPage answers a single
    // request.
    QByteArray _seen;
    bool _answered = false;
};

// One port that is free on every one of these loopback addresses, with listeners on it. The sweeps reach
// every address of 127.0.0.0/24 on that port, so the port is also held (bound, never listening: a probe
// there is refused) on all the others: a server of another test that happens to take the same port on
// 127.0.0.1 would otherwise answer as one more printer.
struct Listeners {
    explicit Listeners(const QStringList& hosts) {
        // An empty servers list means no success yet, so it drives the retry and, after 50 failed
        // attempts, tells the test that no port was found.
        for (int attempt = 0; attempt < 50 && servers.empty(); ++attempt) {
            QTcpServer first;
            first.listen(QHostAddress(hosts.first()), 0);
            // The system picks a port that is free on the first host; it is closed again so that
            // the loop below can take the same number on all the hosts.
            port = first.serverPort();
            first.close();
            bool all = true;
            for (const QString& host : hosts) {
                auto server = std::make_unique<QTcpServer>();
                all = all && server->listen(QHostAddress(host), port);
                servers.push_back(std::move(server));
            }
            all = all && holdTheRest(hosts);
            if (!all) {
                servers.clear();
                releaseHeld();
            }
        }
    }
    ~Listeners() { releaseHeld(); }
    // A copy would close the same descriptors a second time.
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;

    quint16 port = 0;
    std::vector<std::unique_ptr<QTcpServer>> servers;

private:
    bool holdTheRest(const QStringList& hosts) {
        for (int last = 1; last <= 254; ++last) {
            const QString host = QStringLiteral("127.0.0.%1").arg(last);
            if (hosts.contains(host))
                continue;
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            if (socket < 0)
                return false;
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl((127u << 24) | quint32(last));
            // Recorded before the bind, so releaseHeld also closes a socket whose bind fails.
            held.push_back(socket);
            if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return false;
        }
        return true;
    }
    void releaseHeld() {
        for (const int socket : held)
            ::close(socket);
        held.clear();
    }

    std::vector<int> held;
};

// 10.9.8.x reaches 127.0.0.x; port 80 reaches the web pages' port.
RoutedConnector::Route subnetRoute(quint16 webPort) {
    return [webPort](const QString& host, quint16 port) {
        QString routed = host;
        if (routed.startsWith(QLatin1String("10.9.8.")))
            routed.replace(0, 7, QStringLiteral("127.0.0."));
        return std::make_pair(routed, port == 80 ? webPort : port);
    };
}

struct Heard {
    // The handlers keep the address of this object, so it must stay where it was built. It is
    // attached straight after search, before the event loop turns, because signals sent earlier
    // would be missed.
    explicit Heard(PrinterSearchStream& stream) {
        QObject::connect(&stream, &PrinterSearchStream::found, &stream,
                         [this](const FoundPrinter& printer) { printers.push_back(printer); });
        QObject::connect(&stream, &PrinterSearchStream::problem, &stream,
                         [this](const QString&) { ++problems; });
        QObject::connect(&stream, &PrinterSearchStream::ended, &stream, [this] { ++ends; });
    }
    const FoundPrinter* at(const QString& address) const {
        for (const FoundPrinter& printer : printers) {
            if (printer.address == address)
                return &printer;
        }
        return nullptr;
    }
    std::vector<FoundPrinter> printers;
    int problems = 0;
    int ends = 0;
};

// Turns the result into a task without a value. The title is written through a pointer, so the
// optional has to outlive the task; the host is taken by value because the coroutine may be
// suspended while its caller goes on.
QCoro::Task<void> readTitle(NetworkDriver* driver, QString host, std::optional<QString>* title) {
    *title = co_await driver->pageTitle(std::move(host));
}

class NetworkSearch : public ::testing::Test {
protected:
    std::shared_ptr<ManualPrintTimers> timers = std::make_shared<ManualPrintTimers>();
    // The initialiser reads timers, so that member must be declared first.
    std::shared_ptr<DnsBook> book = [this] {
        auto made = std::make_shared<DnsBook>();
        made->timers = timers;
        return made;
    }();
    brenvik::DnsSdClients scriptedDns() {
        return [book = book] { return std::make_unique<ScriptedDnsSd>(book); };
    }

    // Moves the clock on a second at a time until `done` holds; false after `seconds`.
    bool advanceUntil(const std::function<bool()>& done, int seconds) {
        // The condition is asked before every step, so the clock moves no further than needed. One
        // jump over the whole span would skip the turns in which the driver reacts and arms its
        // next limit.
        for (int i = 0; i < seconds && !done(); ++i) {
            timers->advance(1s);
            QTest::qWait(5);
        }
        return QTest::qWaitFor(done, 200);
    }
};

TEST(NetworkSubnetHosts, SweepsEachPrivateSubnetOfThisDeviceWithoutItself) {
    const QStringList one = NetworkDriver::subnetHosts({QHostAddress("192.168.1.23")});
    ASSERT_EQ(one.size(), 253);
    EXPECT_EQ(one.first(), "192.168.1.1");
    EXPECT_EQ(one.last(), "192.168.1.254");
    EXPECT_FALSE(one.contains("192.168.1.23"));
    EXPECT_FALSE(one.contains("192.168.1.0"));
    EXPECT_FALSE(one.contains("192.168.1.255"));

    struct Case {
        QString address;
        bool swept;
    };
    for (const Case& c : {Case{"10.200.3.4", true}, Case{"172.16.0.9", true}, Case{"172.31.255.1", true},
                          Case{"172.15.0.9", false}, Case{"172.32.0.9", false}, Case{"192.169.1.2", false},
                          Case{"8.8.8.8", false}, Case{"127.0.0.1", false}, Case{"169.254.3.3", false}}) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(NetworkDriver::subnetHosts({QHostAddress(c.address)}).size(), c.swept ? 253 : 0);
    }
    EXPECT_TRUE(NetworkDriver::subnetHosts({QHostAddress("2001:db8::1")}).isEmpty());
}

TEST(NetworkSubnetHosts, KeepsTheFirst508HostsOfSeveralSubnets) {
    // The public address adds nothing. The next two subnets fill 253 places each, up to index 505,
    // and the last two of the 508 go to the third, which starts at .2 because .1 is the device
    // itself.
    const QStringList hosts =
        NetworkDriver::subnetHosts({QHostAddress("8.8.4.4"), QHostAddress("10.0.0.5"),
                                    QHostAddress("192.168.7.254"), QHostAddress("172.20.1.1")});
    ASSERT_EQ(hosts.size(), 508);
    EXPECT_EQ(hosts[0], "10.0.0.1");
    EXPECT_EQ(hosts[252], "10.0.0.254");
    EXPECT_EQ(hosts[253], "192.168.7.1");
    EXPECT_EQ(hosts[505], "192.168.7.253");
    EXPECT_EQ(hosts[506], "172.20.1.2");
    EXPECT_EQ(hosts[507], "172.20.1.3");
}

TEST(NetworkInstanceName, DropsTheServiceTypeAndTheEscapes) {
    struct Case {
        QString domain;
        QString type;
        QString name;
    };
    // The type is cut from the end with the dot before it, and backslashes are removed, which
    // leaves none even where two stood together. A domain that does not end in the type comes back
    // whole.
    const std::vector<Case> cases{
        {"Front\\ Desk._pdl-datastream._tcp.local", "_pdl-datastream._tcp.local", "Front Desk"},
        {"My\\.Printer._printer._tcp.local", "_printer._tcp.local", "My.Printer"},
        {"EPSON TM-m30 \\(A1B2\\)._pdl-datastream._tcp.local", "_pdl-datastream._tcp.local",
         "EPSON TM-m30 (A1B2)"},
        {"Back\\\\Room._printer._tcp.local", "_printer._tcp.local", "BackRoom"},
        {"Stray.example.local", "_printer._tcp.local", "Stray.example.local"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkDriver::instanceName(c.domain, c.type), c.name) << c.domain.toStdString();
}

TEST(NetworkPageTitle, TakesTheFirstShortTitleTrimmed) {
    struct Case {
        QString page;
        std::optional<QString> title;
    };
    // Tag case and attributes do not matter, and of two titles the first is taken. One character
    // is too short, 60 fit and 61 do not; a title of spaces alone counts as none, and so does one
    // with a tag inside.
    const std::vector<Case> cases{
        {"<html><head><title>  TM-m30  </title></head>", QStringLiteral("TM-m30")},
        {"<TITLE lang=\"en\">Star TSP143</TITLE><title>Second</title>", QStringLiteral("Star TSP143")},
        {"<title>X</title>", std::nullopt},
        {"<title>" + QString(60, QLatin1Char('a')) + "</title>", QString(60, QLatin1Char('a'))},
        {"<title>" + QString(61, QLatin1Char('a')) + "</title>", std::nullopt},
        {"<title>    </title>", std::nullopt},
        {"<title>Web <b>Config</b></title>", std::nullopt},
        {"<h1>No title</h1>", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkDriver::titleOf(c.page), c.title) << c.page.toStdString();
}

TEST(NetworkPageTitle, ReadsThePageBoundedInTimeAndSize) {
    struct Case {
        WebPage::Mode mode;
        QByteArray body;
        std::optional<QString> title;
        bool needsTime; // ends only through its time limit
    };
    // The two endless pages have to end through the amount read, because their clock is not
    // advanced. A byte that is not valid UTF-8 turns into U+FFFD and leaves the rest of the title
    // usable.
    const std::vector<Case> cases{
        {WebPage::Mode::page, "<title> Kitchen \xc3\xa9 printer </title>",
         QStringLiteral("Kitchen é printer"), false},
        {WebPage::Mode::page, "<title>Bad \xff bytes</title>", QStringLiteral("Bad \uFFFD bytes"), false},
        {WebPage::Mode::page, "", std::nullopt, false},
        {WebPage::Mode::endlessBody, "", std::nullopt, false},
        {WebPage::Mode::endlessHead, "", std::nullopt, false},
        {WebPage::Mode::silent, "", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto timers = std::make_shared<ManualPrintTimers>();
        WebPage page(QStringLiteral("127.0.0.1"), 0, c.body, c.mode);
        ASSERT_TRUE(page.listening);
        NetworkDriver driver(
            9100, 700ms,
            {std::make_shared<RoutedConnector>(subnetRoute(page.port())), timers, nullptr, nullptr});
        std::optional<QString> title;
        brenvik::testing::StartedTask<void> reading(readTitle(&driver, QStringLiteral("10.9.8.1"), &title));
        if (c.needsTime) {
            ASSERT_TRUE(timers->waitFor(2s));
            QTest::qWait(20);
            EXPECT_FALSE(reading.done());
            timers->advance(2s);
        }
        ASSERT_TRUE(reading.finish(5000));
        EXPECT_EQ(reading.error(), nullptr);
        EXPECT_EQ(title, c.title);
    }
}

TEST_F(NetworkSearch, NamesPrintersFromMdnsOrTheirPagesAndReportsEachOnce) {
    // Four printers, four ways to a name: .5 is announced on the printer port, .6 has a page
    // title, .8 has a title of one character and falls back to its address, and .9 is announced on
    // port 515 but answers the sweep on P.
    Listeners printers({"127.0.0.5", "127.0.0.6", "127.0.0.8", "127.0.0.9"});
    ASSERT_FALSE(printers.servers.empty());
    const quint16 P = printers.port;
    WebPage titled(QStringLiteral("127.0.0.6"), 0, "<title>  TM-m30  </title>");
    ASSERT_TRUE(titled.listening);
    // The route sends port 80 of every host to one number, so the second page has to listen on the
    // first one's port.
    WebPage short8(QStringLiteral("127.0.0.8"), titled.port(), "<title>X</title>");
    ASSERT_TRUE(short8.listening);

    book->ptr["_pdl-datastream._tcp.local"] = {{"Front\\ Desk._pdl-datastream._tcp.local", 0}};
    book->srv["Front\\ Desk._pdl-datastream._tcp.local"] = {{"frontdesk.local", P}};
    book->a["frontdesk.local"] = {{"10.9.8.5", 0}};
    // Announced only on another port: it lends its name to the sweep.
    book->ptr["_printer._tcp.local"] = {{"Back\\.Office._printer._tcp.local", 0}};
    book->srv["Back\\.Office._printer._tcp.local"] = {{"back.local", 515}};
    book->a["back.local"] = {{"10.9.8.9", 0}};

    auto routed = std::make_shared<RoutedConnector>(subnetRoute(titled.port()));
    // The announced hosts answer their probes only once the browse is over, so the names are known.
    routed->hold("10.9.8.5");
    routed->hold("10.9.8.9");
    // The hour, where other tests pass 700 ms, keeps the held connections pending while the clock
    // moves on for the browse.
    NetworkDriver driver(
        P, 1h, {routed, timers, std::make_shared<FixedAddresses>(QStringList{"10.9.8.7"}), scriptedDns()});
    const std::unique_ptr<PrinterSearchStream> stream = driver.search(12s);
    Heard heard(*stream);

    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.printers.size() == 2; }, 10000));
    ASSERT_TRUE(advanceUntil([&] { return book->stopped; }, 10));
    // The browse is over, but the held connections keep the search open.
    EXPECT_EQ(heard.ends, 0);
    routed->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.ends == 1; }, 10000));

    // The printer at .5 is both announced and swept, so a fifth entry would mean that one was
    // reported twice.
    ASSERT_EQ(heard.printers.size(), 4u);
    const struct {
        QString address;
        QString name;
        std::optional<QString> model;
    } expected[] = {
        {"10.9.8.5", "Front Desk", QStringLiteral("Front Desk")},
        {"10.9.8.6", "TM-m30", QStringLiteral("TM-m30")},
        {"10.9.8.8", "10.9.8.8", std::nullopt},
        {"10.9.8.9", "Back.Office", QStringLiteral("Back.Office")},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.address.toStdString());
        const FoundPrinter* printer = heard.at(e.address);
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(printer->link, harlune::PrinterLink::network);
        EXPECT_EQ(printer->name, e.name);
        EXPECT_EQ(printer->model, e.model);
    }
    EXPECT_EQ(heard.problems, 0);
    EXPECT_TRUE(routed->opened().contains("10.9.8.1"));
    EXPECT_TRUE(routed->opened().contains("10.9.8.254"));
    EXPECT_FALSE(routed->opened().contains("10.9.8.7"));
    EXPECT_EQ(timers->live(), 0) << "nothing of the search is left waiting";
}

TEST_F(NetworkSearch, AnnouncementsWithoutEndAreCutOffByTheTimeOut) {
    book->endless = QStringLiteral("_pdl-datastream._tcp.local");
    NetworkDriver driver(9100, 700ms,
                         {std::make_shared<RoutedConnector>(subnetRoute(80)), timers,
                          std::make_shared<FixedAddresses>(QStringList{"8.8.8.8"}), scriptedDns()});
    const std::unique_ptr<PrinterSearchStream> stream = driver.search(12s);
    Heard heard(*stream);
    ASSERT_TRUE(timers->waitFor(12s));
    // Steps of one second let each announcement arrive and arm the next; 11 steps leave the search
    // running and the twelfth reaches its limit.
    for (int second = 0; second < 11; ++second) {
        timers->advance(1s);
        QTest::qWait(2);
    }
    EXPECT_EQ(heard.ends, 0);
    timers->advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.ends == 1; }, 2000));
    EXPECT_TRUE(heard.printers.empty());
    ASSERT_TRUE(advanceUntil([&] { return book->stopped; }, 3));
    EXPECT_FALSE(book->asked.contains(QStringLiteral("1 Printer 1._pdl-datastream._tcp.local")))
        << "no instance is resolved once the search is over";
    EXPECT_EQ(timers->live(), 0);
}

TEST_F(NetworkSearch, AnInstanceThatDoesNotResolveDoesNotHideTheNextOne) {
    // Mute has no SRV entry and stays silent, and the second instance has a label of 2000
    // characters; both must be passed over so that the third is reached within the 12 seconds.
    book->ptr["_pdl-datastream._tcp.local"] = {
        {"Mute._pdl-datastream._tcp.local", 0},
        {QString(2000, QLatin1Char('L')) + "._pdl-datastream._tcp.local", 0},
        {"Bar\\ Printer._pdl-datastream._tcp.local", 0},
    };
    // With two answers to each question the first is taken: bar.local, then 192.168.4.20.
    book->srv["Bar\\ Printer._pdl-datastream._tcp.local"] = {{"bar.local", 9100}, {"other.local", 9100}};
    book->a["bar.local"] = {{"192.168.4.20", 0}, {"192.168.4.21", 0}};
    NetworkDriver driver(9100, 700ms,
                         {std::make_shared<RoutedConnector>(subnetRoute(80)), timers,
                          std::make_shared<FixedAddresses>(QStringList{"8.8.8.8"}), scriptedDns()});
    const std::unique_ptr<PrinterSearchStream> stream = driver.search(12s);
    Heard heard(*stream);
    ASSERT_TRUE(advanceUntil([&] { return heard.ends == 1; }, 12));
    ASSERT_EQ(heard.printers.size(), 1u);
    EXPECT_EQ(heard.printers[0].address, "192.168.4.20");
    EXPECT_EQ(heard.printers[0].name, "Bar Printer");
    EXPECT_EQ(heard.printers[0].model, QStringLiteral("Bar Printer"));
    EXPECT_TRUE(book->asked.contains(QStringLiteral("1 Mute._pdl-datastream._tcp.local")));
    for (const QString& asked : book->asked)
        EXPECT_LT(asked.size(), 1100) << "a name no DNS name can be is never looked up";
    EXPECT_TRUE(book->stopped);
}

TEST_F(NetworkSearch, EndsWithNothingWhenTheInterfacesCannotBeListed) {
    NetworkDriver driver(9100, 700ms,
                         {std::make_shared<RoutedConnector>(subnetRoute(80)), timers,
                          std::make_shared<FixedAddresses>(QStringList{}, true), scriptedDns()});
    const std::unique_ptr<PrinterSearchStream> stream = driver.search(12s);
    Heard heard(*stream);
    EXPECT_EQ(heard.ends, 0) << "the end comes on a later turn of the event loop, after the caller listens";
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.ends == 1; }, 2000));
    EXPECT_TRUE(heard.printers.empty());
    EXPECT_EQ(heard.problems, 0);
    // The failure to list the addresses ends the search before a browse client is started.
    EXPECT_FALSE(book->started);
}

TEST_F(NetworkSearch, ABrowseThatCannotStartLeavesTheSweep) {
    Listeners printers({"127.0.0.3"});
    ASSERT_FALSE(printers.servers.empty());
    book->failsToStart = true;
    // Pages are routed to port 1, where the test serves none, so the printer goes by its address
    // and has no model.
    NetworkDriver driver(printers.port, 1h,
                         {std::make_shared<RoutedConnector>(subnetRoute(1)), timers,
                          std::make_shared<FixedAddresses>(QStringList{"10.9.8.200"}), scriptedDns()});
    const std::unique_ptr<PrinterSearchStream> stream = driver.search(12s);
    Heard heard(*stream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.ends == 1; }, 10000));
    ASSERT_EQ(heard.printers.size(), 1u);
    EXPECT_EQ(heard.printers[0].address, "10.9.8.3");
    EXPECT_EQ(heard.printers[0].name, "10.9.8.3");
    EXPECT_EQ(heard.printers[0].model, std::nullopt);
}

TEST_F(NetworkSearch, DroppingTheStreamStopsTheSearch) {
    book->endless = QStringLiteral("_pdl-datastream._tcp.local");
    NetworkDriver driver(9100, 700ms,
                         {std::make_shared<RoutedConnector>(subnetRoute(80)), timers,
                          std::make_shared<FixedAddresses>(QStringList{"8.8.8.8"}), scriptedDns()});
    auto stream = driver.search(12s);
    ASSERT_TRUE(timers->waitFor(12s));
    timers->advance(2s);
    // Destroying the stream is what cancels the search; the browse has two more seconds of the
    // manual clock to stop, and no timer may stay armed.
    stream.reset();
    ASSERT_TRUE(advanceUntil([&] { return book->stopped; }, 2));
    EXPECT_EQ(timers->live(), 0);
}

// This device's own mDNS service: present or not, the browse ends by itself and quietly.
TEST(NetworkSearchWithAvahi, EndsQuietlyWithOrWithoutAnMdnsDaemon) {
    // A public address leaves the sweep without hosts. No manual clock is passed, so the 300 ms
    // run in real time, with 5 s allowed for the end.
    NetworkDriver driver(
        9100, 700ms, {nullptr, nullptr, std::make_shared<FixedAddresses>(QStringList{"8.8.8.8"}), nullptr});
    const std::unique_ptr<PrinterSearchStream> stream = driver.search(300ms);
    Heard heard(*stream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.ends == 1; }, 5000));
    EXPECT_EQ(heard.problems, 0);
}

TEST(NetworkDnsRecords, ReadsRecordDataOffTheWire) {
    // Builds a DNS name as it travels: a length byte before each label and a zero at the end, so
    // {"tm-m30", "local"} becomes 06 tm-m30 05 local 00. The length is not checked, which lets a
    // 64-byte label be built for the case that must be refused.
    const auto name = [](std::initializer_list<QByteArray> labels) {
        QByteArray wire;
        for (const QByteArray& label : labels)
            wire += char(label.size()) + label;
        return wire + '\0';
    };
    struct Case {
        DnsRecordKind kind;
        QByteArray data;
        std::optional<DnsRecord> record;
    };
    // The port is 0x23 * 256 + 0x8C = 8960 + 140 = 9100; the length 6 is given because the data
    // starts with zero bytes, which would end a plain C string.
    const QByteArray srvHead("\x00\x00\x00\x00\x23\x8c", 6); // priority 0, weight 0, port 9100
    // Inside a label a dot or backslash gains a backslash and byte 7 becomes \007, so the dots
    // that join labels stay distinct. Refused are a compression pointer, a label over 63 bytes, a
    // label cut short, the bare root name, and four labels of 63, which take 4 * 64 + 1 = 257
    // bytes where DNS allows 255. An address needs all four bytes: c0 a8 01 32 is 192.168.1.50.
    const std::vector<Case> cases{
        {DnsRecordKind::ptr, name({"Front Desk", "_pdl-datastream", "_tcp", "local"}),
         DnsRecord{"Front Desk._pdl-datastream._tcp.local", 0}},
        {DnsRecordKind::ptr, name({"My.Printer", "_printer", "_tcp", "local"}),
         DnsRecord{"My\\.Printer._printer._tcp.local", 0}},
        {DnsRecordKind::ptr, name({"Back\\Room", "local"}), DnsRecord{"Back\\\\Room.local", 0}},
        {DnsRecordKind::ptr, name({QByteArray("Bell\x07", 5), "local"}), DnsRecord{"Bell\\007.local", 0}},
        {DnsRecordKind::ptr, name({"Caf\xc3\xa9", "local"}), DnsRecord{QStringLiteral("Café.local"), 0}},
        {DnsRecordKind::ptr, QByteArray("\xc0\x0c", 2), std::nullopt},
        {DnsRecordKind::ptr, name({QByteArray(64, 'x'), "local"}), std::nullopt},
        {DnsRecordKind::ptr,
         name({QByteArray(63, 'a'), QByteArray(63, 'b'), QByteArray(63, 'c'), QByteArray(63, 'd')}),
         std::nullopt},
        {DnsRecordKind::ptr, QByteArray("\x05Fro", 4), std::nullopt},
        {DnsRecordKind::ptr, QByteArray(1, '\0'), std::nullopt},
        {DnsRecordKind::srv, srvHead + name({"tm-m30", "local"}), DnsRecord{"tm-m30.local", 9100}},
        {DnsRecordKind::srv, srvHead, std::nullopt},
        {DnsRecordKind::a, QByteArray("\xc0\xa8\x01\x32", 4), DnsRecord{"192.168.1.50", 0}},
        {DnsRecordKind::a, QByteArray("\xc0\xa8\x01", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toHex().toStdString());
        EXPECT_EQ(brenvik::dnsRecordOf(c.kind, c.data), c.record);
    }
}

} // namespace
} // namespace harlune::testing::network_search_test
