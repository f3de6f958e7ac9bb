/*
 * Runs the merged printer search, the choice of driver for a print job, two helpers over printer
 * lists and the stored printing settings, with scripted drivers in place of real ones. A test
 * hands FakeDriver objects to PrinterDrivers, pushes finds, problems and ends into the streams
 * those drivers gave out, and reads what came through the merged stream with Heard. Print jobs go
 * the other way: the fake writes each one to a call list and may then throw a scripted problem.
 * The settings tests work on a real file in a temporary directory, which they open again to see
 * what was stored.
 */
#include "brenvik_app/src/cloud/printing/network_driver.h"
#include "brenvik_app/src/cloud/printing/printer_drivers.h"
#include "brenvik_app/src/cloud/printing/printer_problem.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/prefs.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace harlune::testing::printer_drivers_test {
namespace {

using brenvik::FoundPrinter;
using brenvik::PrinterDriver;
using brenvik::PrinterDrivers;
using brenvik::PrinterProblem;
using brenvik::PrinterSearchStream;
using harlune::PrinterLink;
using harlune::PrinterSetup;

// Compared letter for letter, curly apostrophe included. The sentence table in
// printer_words_test.cpp holds the same words, so a change of wording has to reach both.
const QString kUnreachable = QStringLiteral("This device can’t reach that kind of printer.");

// Search hands ownership of the stream to the caller and keeps only a watching pointer, so a test
// can feed the stream while the search lives and can see when it has been destroyed. Jobs are
// recorded, not sent.
class FakeDriver final : public PrinterDriver {
public:
    FakeDriver(PrinterLink link, QString tag)
        : _link(link)
        , _tag(std::move(tag)) {}

    PrinterLink link() const override { return _link; }
    std::unique_ptr<PrinterSearchStream> search(std::chrono::milliseconds timeout) override {
        timeouts.push_back(timeout);
        auto stream = std::make_unique<PrinterSearchStream>();
        // Ends the stream before anyone can connect to it. The ended signal is then already past,
        // and only hasEnded() can still tell.
        if (endsAtOnce)
            stream->end();
        streams.push_back(stream.get());
        return stream;
    }
    // The call is recorded before the failure is thrown, so a test can see that a failing job did
    // reach the driver. An entry reads tag, address, bytes, as in "ble AA:BB B".
    QCoro::Task<void> print(QString address, QByteArray bytes) override {
        calls->append(_tag + QLatin1Char(' ') + address + QLatin1Char(' ') + QString::fromLatin1(bytes));
        if (failure)
            throw *failure;
        // Makes this function a coroutine even though it awaits nothing, so a thrown failure
        // travels inside the task to whoever awaits it.
        co_return;
    }

    // Usable only after search() has been called and while that stream is alive, since the entry
    // is a QPointer that turns null with the stream's destruction.
    PrinterSearchStream& stream(size_t i = 0) { return *streams.at(i); }

    std::vector<QPointer<PrinterSearchStream>> streams;
    std::vector<std::chrono::milliseconds> timeouts;
    // Shared so that several fakes can be pointed at one list, which then shows the order of jobs
    // across drivers.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();
    std::optional<PrinterProblem> failure;
    bool endsAtOnce = false;

private:
    PrinterLink _link;
    QString _tag;
};

PrinterSetup setup(QString id, PrinterLink link, QString address,
                   std::optional<QString> device = std::nullopt) {
    PrinterSetup printer;
    printer.id = std::move(id);
    // Reads printer.id because the parameter id has been moved from by now. An id of "n" gives the
    // name "Printer n".
    printer.name = QStringLiteral("Printer ") + printer.id;
    printer.link = link;
    printer.address = std::move(address);
    printer.device = std::move(device);
    return printer;
}

// Writes down the signals of one stream from the moment it is built; anything emitted earlier is
// not in it. The connections hold this object's address and last as long as the stream, so it must
// stay in place and outlive the last signal.
struct Heard {
    explicit Heard(PrinterSearchStream& stream) {
        QObject::connect(&stream, &PrinterSearchStream::found, &stream, [this](const FoundPrinter& printer) {
            keys.append(printer.key() + QLatin1Char(' ') + printer.name);
        });
        QObject::connect(&stream, &PrinterSearchStream::problem, &stream,
                         [this](const QString& message) { problems.append(message); });
        QObject::connect(&stream, &PrinterSearchStream::ended, &stream, [this] { ++ends; });
    }
    QStringList keys;
    QStringList problems;
    int ends = 0;
};

FoundPrinter found(PrinterLink link, QString address, QString name) {
    return FoundPrinter{link, std::move(address), std::move(name), std::nullopt};
}

// Six finds go in and four come out. A printer is known by link and address together, so the
// second and third finds are dropped, although one comes from the same driver and the other from
// another. The first name heard stays. The Bluetooth find with the same address counts as a
// printer of its own.
TEST(PrinterDrivers, MergesTheSearchesOfAllDriversListingEachPrinterOnce) {
    auto net1 = std::make_shared<FakeDriver>(PrinterLink::network, "net1");
    auto net2 = std::make_shared<FakeDriver>(PrinterLink::network, "net2");
    auto ble = std::make_shared<FakeDriver>(PrinterLink::ble, "ble");
    PrinterDrivers drivers({net1, ble, net2});
    const auto merged = drivers.search(12s);
    Heard heard(*merged);
    // Each driver is given the full timeout, and its search has already started when the merged
    // search returns; the stream() calls below depend on that.
    EXPECT_EQ(net1->timeouts, std::vector<std::chrono::milliseconds>{12s});
    EXPECT_EQ(ble->timeouts, std::vector<std::chrono::milliseconds>{12s});

    net1->stream().add(found(PrinterLink::network, "10.0.0.5", "Kitchen"));
    net1->stream().add(found(PrinterLink::network, "10.0.0.5", "Kitchen again"));
    net2->stream().add(found(PrinterLink::network, "10.0.0.5", "Same printer"));
    ble->stream().add(found(PrinterLink::ble, "10.0.0.5", "Same address, other link"));
    // A problem from one driver is passed on without ending the merged search: finds from the
    // network drivers still arrive after it.
    ble->stream().fail(QStringLiteral("Bluetooth is off. Turn it on to find Bluetooth printers."));
    net1->stream().add(found(PrinterLink::network, "10.0.0.6", "Bar"));
    net1->stream().end();
    ble->stream().end();
    // Two of the three searches are over here. The merged one has to stay open for the third, or
    // "Till" on the next line would be lost.
    EXPECT_EQ(heard.ends, 0);
    net2->stream().add(found(PrinterLink::network, "10.0.0.7", "Till"));
    net2->stream().end();

    EXPECT_EQ(heard.keys, (QStringList{"network:10.0.0.5 Kitchen", "ble:10.0.0.5 Same address, other link",
                                       "network:10.0.0.6 Bar", "network:10.0.0.7 Till"}));
    EXPECT_EQ(heard.problems, QStringList{"Bluetooth is off. Turn it on to find Bluetooth printers."});
    EXPECT_EQ(heard.ends, 1);
    EXPECT_TRUE(merged->hasEnded());
}

// The first driver's stream has ended before the merge receives it, so no signal will announce
// that. A merge that counted signals alone would wait forever; here the end of the slow search
// must be enough, and must be reported once.
TEST(PrinterDrivers, ASearchThatHasAlreadyEndedCountsAsEnded) {
    auto quick = std::make_shared<FakeDriver>(PrinterLink::ble, "ble");
    quick->endsAtOnce = true;
    auto slow = std::make_shared<FakeDriver>(PrinterLink::network, "net");
    PrinterDrivers drivers({quick, slow});
    const auto merged = drivers.search(1s);
    Heard heard(*merged);
    slow->stream().end();
    EXPECT_EQ(heard.ends, 1);
}

// With nothing to wait for, the search is finished from the start, yet its end is held back until
// the event loop runs. Ending inside the call would leave the caller no chance to connect.
TEST(PrinterDrivers, WithNoDriversTheSearchEndsOnTheNextTurnAndPrintingFails) {
    PrinterDrivers none(std::vector<std::shared_ptr<PrinterDriver>>{});
    const auto merged = none.search(12s);
    Heard heard(*merged);
    EXPECT_FALSE(merged->hasEnded()) << "a listener connected after the call still hears the end";
    // Waits by running the event loop, which is what delivers the held-back end. The 1000 ms is a
    // ceiling, not a fixed delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.ends == 1; }, 1000));
    EXPECT_TRUE(heard.keys.isEmpty());

    try {
        platform::testing::runTask(none.print(setup("p1", PrinterLink::network, "10.0.0.5"), "x"));
        FAIL() << "printed without a driver";
    } catch (const PrinterProblem& problem) {
        EXPECT_EQ(problem.message(), kUnreachable);
        // No driver received the bytes, so the job can be reported as surely not printed.
        EXPECT_FALSE(problem.mayHavePrinted());
    }
}

// The merged stream is the sole handle the caller has, so destroying it has to destroy the streams
// of the drivers too. The watching pointers turn null to show it.
TEST(PrinterDrivers, DroppingTheMergedSearchDropsEveryDriversSearch) {
    auto net = std::make_shared<FakeDriver>(PrinterLink::network, "net");
    auto ble = std::make_shared<FakeDriver>(PrinterLink::ble, "ble");
    PrinterDrivers drivers({net, ble});
    auto merged = drivers.search(12s);
    merged.reset();
    EXPECT_TRUE(net->streams.at(0).isNull());
    EXPECT_TRUE(ble->streams.at(0).isNull());
}

// The link of the printer picks the driver, and the list order settles a tie: net1 stands before
// net2, so net2 gets no job. A link that no driver has raises the unreachable problem.
TEST(PrinterDrivers, PrintsThroughTheFirstDriverOfThePrintersLink) {
    auto ble = std::make_shared<FakeDriver>(PrinterLink::ble, "ble");
    auto net1 = std::make_shared<FakeDriver>(PrinterLink::network, "net1");
    auto net2 = std::make_shared<FakeDriver>(PrinterLink::network, "net2");
    auto calls = std::make_shared<QStringList>();
    ble->calls = net1->calls = net2->calls = calls;
    PrinterDrivers drivers({ble, net1, net2});

    platform::testing::runTask(drivers.print(setup("n", PrinterLink::network, "192.168.1.50:9101"), "A"));
    platform::testing::runTask(
        drivers.print(setup("b", PrinterLink::ble, "AA:BB", QStringLiteral("me")), "B"));
    EXPECT_EQ(*calls, (QStringList{"net1 192.168.1.50:9101 A", "ble AA:BB B"}));

    try {
        platform::testing::runTask(
            drivers.print(setup("c", PrinterLink::bluetooth, "00:11:22:33:44:55"), "C"));
        FAIL() << "a classic Bluetooth printer printed";
    } catch (const PrinterProblem& problem) {
        EXPECT_EQ(problem.message(), kUnreachable);
    }
    // Still two entries: the refused job was not offered to a driver of some other link.
    EXPECT_EQ(calls->size(), 2);
}

// The driver's problem has to keep both its message and its mayHavePrinted flag. Replacing it with
// a general failure would lose the hint that paper may already have come out.
TEST(PrinterDrivers, PassesTheDriversProblemsThroughUnchanged) {
    auto net = std::make_shared<FakeDriver>(PrinterLink::network, "net");
    net->failure = PrinterProblem(QStringLiteral("The printer stopped answering while printing."), true);
    PrinterDrivers drivers({net});
    int sendings = 0;
    std::function<void()> sending = [&] { ++sendings; };
    try {
        platform::testing::runTask(
            drivers.deliver(setup("n", PrinterLink::network, "10.0.0.9"), "job", sending));
        FAIL() << "the driver's failure was lost";
    } catch (const PrinterProblem& problem) {
        EXPECT_EQ(problem.message(), QStringLiteral("The printer stopped answering while printing."));
        EXPECT_TRUE(problem.mayHavePrinted());
    }
    // The callback runs once for the job, even though the job then fails.
    EXPECT_EQ(sendings, 1);
    EXPECT_EQ(*net->calls, QStringList{"net 10.0.0.9 job"});
}

TEST(PrinterDrivers, TheDefaultListIsTheNetworkDriverThenBluetoothLe) {
    PrinterDrivers drivers;
    // Asserted, not just expected, because the lines below index the list and would read past its
    // end if it were shorter.
    ASSERT_EQ(drivers.drivers().size(), 2u);
    const auto* network = dynamic_cast<const brenvik::NetworkDriver*>(drivers.drivers()[0].get());
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->port(), 9100);
    EXPECT_EQ(network->probeTimeout(), 700ms);
    EXPECT_EQ(drivers.drivers()[1]->link(), PrinterLink::ble);
}

// Position counts as well as content: the same two printers in swapped order are different lists,
// and so are two entries that differ only in the number of copies.
TEST(SamePrinters, ComparesTheListsEntryByEntryInOrder) {
    const PrinterSetup a = setup("a", PrinterLink::network, "10.0.0.5");
    const PrinterSetup b = setup("b", PrinterLink::ble, "AA:BB", QStringLiteral("dev"));
    PrinterSetup twoCopies = a;
    twoCopies.copies = 2;
    EXPECT_TRUE(brenvik::samePrinters({}, {}));
    EXPECT_TRUE(brenvik::samePrinters({a, b}, {a, b}));
    EXPECT_FALSE(brenvik::samePrinters({a, b}, {b, a}));
    EXPECT_FALSE(brenvik::samePrinters({a, b}, {a}));
    EXPECT_FALSE(brenvik::samePrinters({a}, {twoCopies}));
}

// For the device "me", n1 is served although it names another device, because a network printer
// can be reached from anywhere. b1 names this device, while b2 and b4 do not. c1 does name it, but
// no driver here has its link. The second n1 adds nothing, as an id is listed once.
TEST(ServedPrinters, NetworkPrintersEverywhereOthersOnlyOnTheirOwnDevice) {
    const std::vector<PrinterSetup> printers{
        setup("n1", PrinterLink::network, "10.0.0.5", QStringLiteral("another")),
        setup("b1", PrinterLink::ble, "AA:01", QStringLiteral("me")),
        setup("b2", PrinterLink::ble, "AA:02", QStringLiteral("another")),
        setup("b3", PrinterLink::ble, "AA:03", QStringLiteral("")),
        setup("b4", PrinterLink::ble, "AA:04"),
        setup("c1", PrinterLink::bluetooth, "00:11:22:33:44:55", QStringLiteral("me")),
        setup("n2", PrinterLink::network, "10.0.0.6"),
        setup("n1", PrinterLink::network, "10.0.0.7"),
    };
    const auto net = std::make_shared<FakeDriver>(PrinterLink::network, "net");
    const auto ble = std::make_shared<FakeDriver>(PrinterLink::ble, "ble");
    EXPECT_EQ(brenvik::servedPrinters(printers, PrinterDrivers({net, ble}), "me"),
              (QStringList{"n1", "b1", "n2"}));
    EXPECT_EQ(brenvik::servedPrinters(printers, PrinterDrivers({net}), "me"), (QStringList{"n1", "n2"}));
    EXPECT_EQ(brenvik::servedPrinters(printers, PrinterDrivers({ble}), "me"), QStringList{"b1"});
    EXPECT_TRUE(
        brenvik::servedPrinters(printers, PrinterDrivers(std::vector<std::shared_ptr<PrinterDriver>>{}), "me")
            .isEmpty());
    EXPECT_EQ(brenvik::servedPrinters(printers, PrinterDrivers({net, ble}), ""), (QStringList{"n1", "n2"}));
}

// Every open() builds new Prefs over the same file, which is how these tests imitate a restart or
// a change of region. The directory and the file go away with the fixture.
class PrintPrefs : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("preferences.json")); }
    brenvik::Prefs open(const QString& region = QStringLiteral("uk")) {
        return brenvik::Prefs(brenvik::KeyValueStore::open(path()), region);
    }
    // Reads the disk and not the store, so a value still held only in memory does not count. A
    // file that does not exist yet gives false.
    bool fileHolds(const QString& text) const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains(text);
    }

    QTemporaryDir dir;
};

// The identity is made on the first read and returned unchanged by later ones. Each region has its
// own, so making one for "us" must leave the "uk" one as it was.
TEST_F(PrintPrefs, MakesThePrintingIdentityOnceAndKeepsIt) {
    brenvik::Prefs prefs = open();
    const QString id = prefs.printDevice();
    // In a version 4 UUID the third group starts with 4 and the fourth with 8, 9, a or b; the
    // remaining digits are free.
    static const QRegularExpression uuidV4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    EXPECT_TRUE(uuidV4.match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(prefs.printDevice(), id);
    EXPECT_EQ(prefs.server().getString(QStringLiteral("brenvik.print.device")), id);

    // printDevice() returns before the file is written. Opening the file again too early would
    // find no identity and make a new one, so the test waits for the text to appear on disk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fileHolds(id); }, 5000))
        << "the identity is stored without being awaited";
    EXPECT_EQ(open().printDevice(), id) << "the identity survives a restart";

    brenvik::Prefs abroad = open(QStringLiteral("us"));
    const QString other = abroad.printDevice();
    EXPECT_NE(other, id);
    // Read through the whole store, the "us" key carries its region prefix. The server() view used
    // above takes the key without one.
    EXPECT_EQ(abroad.store().getString(QStringLiteral("brenvik.server.us.brenvik.print.device")), other);
    EXPECT_EQ(open().printDevice(), id);
}

// A store with no entry counts as on, which is why the "us" region still answers true after "uk"
// has been turned off.
TEST_F(PrintPrefs, PrintsAsAStationUntilTurnedOff) {
    brenvik::Prefs prefs = open();
    EXPECT_TRUE(prefs.printStationOn());
    platform::testing::runTask(prefs.setPrintStationOn(false));
    EXPECT_FALSE(prefs.printStationOn());
    // The "uk" entry lies in the store without a region prefix, unlike the "us" identity in the
    // test above.
    EXPECT_EQ(prefs.store().getBool(QStringLiteral("brenvik.print.station")), false);
    EXPECT_FALSE(open().printStationOn());
    EXPECT_TRUE(open(QStringLiteral("us")).printStationOn()) << "each region keeps its own";
    platform::testing::runTask(prefs.setPrintStationOn(true));
    EXPECT_TRUE(open().printStationOn());
}

} // namespace
} // namespace harlune::testing::printer_drivers_test
