/*
 * Starts a host, or the app state alone, through the fixture, pairs test devices with it and
 * checks what the phones section's model makes of them. Each test acts through the model or
 * through a device's own link, then compares the rows with the stored records, the audit lines,
 * the toasts and the events the device received. Links and rings finish asynchronously, so those
 * checks poll with a time limit. Settings for the engine, such as the product name, have to be in
 * place before startHost().
 */
#include "harlune/ui/desktop/devices_section/phones_section_model.h"

#include "harlune/ui/desktop/devices_section/pairing_dialog.h"
#include "harlune/ui/desktop/devices_section/tests/devices_fixture.h"
#include "harlune_core/services/companion/host_error.h"
#include "harlune_engine/engine/ringing.h"
#include "platform/async/clock_timers.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using testing::DevicesTest;
using testing::TestDevice;

class PhonesSectionTest : public DevicesTest {
protected:
    // The row's subtitle once the section has re-read the devices.
    bool subtitleBecomes(const TestDevice& device, const QString& subtitle) {
        // The row is looked up again on each poll, because its pointer may not outlive a refresh
        // of the list and is null when the device has no row. After ten seconds without a match
        // the result is false.
        return QTest::qWaitFor(
            [&] {
                const DeviceRow* shown = row(device);
                return shown && shown->subtitle == subtitle;
            },
            10'000);
    }
    // Waits for the ring to reach the device and answers it there.
    bool answerRing(TestDevice& device, const char* action) {
        // A ring that arrived earlier satisfies this wait as well, so a test that rings the same
        // device repeatedly clears its events first.
        if (!QTest::qWaitFor([&] { return device.last("ring").is_object(); }, 10'000))
            return false;
        // The answer must carry the callId of the ring the device received, so it is read from
        // that event and not made up here.
        device.client->answer(QString::fromStdString(device.last("ring")["callId"].get<std::string>()),
                              QString::fromLatin1(action));
        return true;
    }
    // The engine started after this calls the product by `name` in its texts.
    void nameTheProduct(QString name) {
        // The capture copies the present hook before the member is overwritten; calling the member
        // from inside the lambda would call itself without end. The earlier hook runs first, so
        // the name set here is the one that stays.
        customise = [onLoopback = customise, name](AppStateOptions& made) {
            onLoopback(made);
            made.engine.productName = name;
        };
    }
};

TEST_F(PhonesSectionTest, RowsShowNeverSeenConnectedAndLastSeenInPlaceNewestFirst) {
    startHost();
    TestDevice& phone = pairDevice(QStringLiteral("Till phone"), QStringLiteral("android"));
    TestDevice& desk = pairDevice(QStringLiteral("Back office"), QStringLiteral("macos"));
    PhonesSectionModel& model = sectionModel();
    // Checks the model's signals and indexes for as long as it lives, and aborts the test at the
    // first inconsistency, so it covers the connect and disconnect below too.
    QAbstractItemModelTester tester(model.devices(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(model.hasHost());
    EXPECT_TRUE(model.listening());
    EXPECT_EQ(model.hostNote(), "");

    ASSERT_EQ(model.devices()->rows().size(), 2);
    // The back office computer was paired second, so it takes row 0 and the till phone row 1.
    EXPECT_EQ(model.devices()->rows()[0].id, desk.id) << "newest first";
    EXPECT_EQ(row(phone)->subtitle, "Paired · not connected yet");
    EXPECT_EQ(row(phone)->icon, "smartphone");
    EXPECT_EQ(row(desk)->icon, "computer");
    EXPECT_TRUE(row(phone)->ring) << "a new device rings";

    // The spies start once both rows exist, so they count only what connecting and leaving do. A
    // list rebuilt by removing and inserting rows would show up here.
    QSignalSpy inserted(model.devices(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.devices(), &QAbstractItemModel::rowsRemoved);
    ASSERT_TRUE(join(phone));
    ASSERT_TRUE(subtitleBecomes(phone, QStringLiteral("Connected now")));
    EXPECT_TRUE(row(phone)->connected);
    EXPECT_FALSE(row(desk)->connected);
    EXPECT_EQ(row(desk)->subtitle, "Paired · not connected yet");

    // The first contact stamped last_seen with the engine's clock; later the link ends.
    clock.advance(std::chrono::minutes(5));
    const std::optional<DbRow> stored = deviceRecord(phone.id);
    ASSERT_TRUE(stored && !stored->value(QStringLiteral("last_seen")).isNull());
    const qint64 lastSeen = stored->integer(QStringLiteral("last_seen"));
    // The test clock moves only when told to: contact came at T and the clock now reads T +
    // 300,000 ms, so the stamp must be exactly five minutes back.
    EXPECT_EQ(lastSeen, clock.nowMs() - 5 * 60'000);
    ASSERT_TRUE(leave(phone));
    // The expected text uses the stamp of the first contact, in local time. Had leaving stamped
    // the row anew, the subtitle would read five minutes later and the wait below would time out.
    const QString expected = QStringLiteral("Last seen Today ") +
                             QDateTime::fromMSecsSinceEpoch(lastSeen).toString(QStringLiteral("hh:mm"));
    ASSERT_TRUE(subtitleBecomes(phone, expected));
    EXPECT_FALSE(row(phone)->connected);
    EXPECT_EQ(inserted.count(), 0) << "rows change in place";
    EXPECT_EQ(removed.count(), 0);
}

TEST_F(PhonesSectionTest, TurningRingOffWritesTheRowAndTheRingPassesThatDeviceBy) {
    startHost();
    TestDevice& quiet = pairDevice(QStringLiteral("Till phone"), QStringLiteral("android"));
    TestDevice& rung = pairDevice(QStringLiteral("Back office"), QStringLiteral("linux"));
    ASSERT_TRUE(join(quiet));
    ASSERT_TRUE(join(rung));
    PhonesSectionModel& model = sectionModel();

    model.setRing(quiet.id, false);
    // There is no wait here: the write has to be finished when setRing() returns. The second
    // record shows that only the named device was changed.
    EXPECT_EQ(deviceRecord(quiet.id)->integer(QStringLiteral("ring")), 0);
    EXPECT_EQ(deviceRecord(rung.id)->integer(QStringLiteral("ring")), 1);
    EXPECT_FALSE(row(quiet)->ring) << "the switch follows the stored value";
    EXPECT_TRUE(row(quiet)->connected) << "still paired and connected";

    model.testRing();
    ASSERT_TRUE(answerRing(rung, "me"));
    ASSERT_TRUE(toasted(QStringLiteral("Answered on Back office")));
    // That nothing reached the quiet device can only be judged once the ring is over, so the test
    // waits for the other device's ring_end before it checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rung.got("ring_end"); }, 5000));
    EXPECT_FALSE(quiet.got("ring")) << "a device whose ring is off is not rung";
    EXPECT_FALSE(quiet.got("ring_end"));

    // On again, it rings with the rest.
    model.setRing(quiet.id, true);
    EXPECT_EQ(deviceRecord(quiet.id)->integer(QStringLiteral("ring")), 1);
    EXPECT_TRUE(row(quiet)->ring);
    model.testRing();
    // The quiet device has had no ring so far, so the one answered here must come from this second
    // test ring.
    ASSERT_TRUE(answerRing(quiet, "decline"));
    EXPECT_TRUE(toasted(QStringLiteral("Declined on Till phone")));
}

TEST_F(PhonesSectionTest, RemovingADeviceClosesItsLinkDeletesItsRowAndLogsIt) {
    startHost();
    TestDevice& connected = pairDevice(QStringLiteral("Till phone"), QStringLiteral("ios"));
    TestDevice& absent = pairDevice(QStringLiteral("Old laptop"), QStringLiteral("macos"));
    TestDevice& kept = pairDevice(QStringLiteral("Back office"), QStringLiteral("linux"));
    ASSERT_TRUE(join(connected));
    ASSERT_TRUE(join(kept));
    PhonesSectionModel& model = sectionModel();
    QAbstractItemModelTester tester(model.devices(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The same command succeeds before the removal, so its failure further down can be put down to
    // the removal and not to the command.
    platform::testing::runTask(connected.client->command(QStringLiteral("status")));

    model.remove(connected.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected.got("disconnected"); }, 10'000))
        << "the device sees its socket close";
    EXPECT_FALSE(connected.client->isConnected());
    // The row may go a little after the socket closes, so its absence is polled for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(connected) == nullptr; }, 5000));
    EXPECT_FALSE(deviceRecord(connected.id).has_value());
    EXPECT_TRUE(auditLines().contains(QStringLiteral("Removed device Till phone")));
    // The failure line is reached only if the command returns normally. An exception of another
    // type is not caught here and fails the test as well.
    try {
        platform::testing::runTask(connected.client->command(QStringLiteral("status")));
        ADD_FAILURE() << "a removed device's command went through";
    } catch (const HostError& error) {
        EXPECT_EQ(error.message(), "This device was removed on the computer. Pair it again.");
    }

    // A device without a link goes the same way.
    model.remove(absent.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(absent) == nullptr; }, 5000));
    EXPECT_FALSE(deviceRecord(absent.id).has_value());
    EXPECT_TRUE(auditLines().contains(QStringLiteral("Removed device Old laptop")));

    ASSERT_NE(row(kept), nullptr);
    EXPECT_TRUE(engine().hostServer()->deviceConnected(kept.id)) << "the other devices stay";
    EXPECT_FALSE(kept.got("disconnected"));
}

TEST_F(PhonesSectionTest, ThePairingWordsNameTheAppAsThePhoneShowsIt) {
    // Must come before startHost(), because the name is read from the options the engine is made
    // with.
    nameTheProduct(QStringLiteral("Brenvik Business"));
    startHost();
    EXPECT_EQ(sectionModel().emptyNote(),
              QStringLiteral("Install Brenvik Business on your phone, choose “Connect "
                             "to my Brenvik Business computer”, then press Pair a "
                             "phone here."));
    // The dialog's sentence comes from a free function that takes the name as an argument, so it
    // is checked without opening a dialog.
    EXPECT_EQ(
        pairingIntro(QStringLiteral("Brenvik Business")),
        QStringLiteral("On your phone, open Brenvik Business and choose “Connect to my Brenvik Business "
                       "computer”."));
}

TEST_F(PhonesSectionTest, TestRingOutcomesAsTheOwnerSeesThem) {
    nameTheProduct(QStringLiteral("Harlune"));
    startHost();
    PhonesSectionModel& model = sectionModel();
    model.testRing();
    EXPECT_TRUE(toasted(QStringLiteral("No paired device is connected. Open Harlune on your phone.")));

    TestDevice& phone = pairDevice(QStringLiteral("Till phone"), QStringLiteral("android"));
    ASSERT_TRUE(join(phone));
    // Each case gives the action the device sends and the sentence expected both in the toast and,
    // after "Test ring: ", in the audit log.
    const struct {
        const char* answer; // null: nobody answers before the ring's time runs out
        const char* outcome;
    } cases[] = {
        {"me", "Answered on Till phone"},
        {"decline", "Declined on Till phone"},
        {"ai", "Duz answered (chosen on Till phone)"},
        {nullptr, "No answer — Duz would have answered"},
    };
    for (const auto& c : cases) {
        const QString outcome = QString::fromUtf8(c.outcome);
        // Without clearing both, the toast or the ring of the case before could satisfy this one's
        // waits, and the answer would carry an old callId.
        toasts.clear();
        phone.events.clear();
        model.testRing();
        // The ring has to be under way before it is answered or the clock is moved, otherwise
        // there would be nothing to answer or to time out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return phone.last("ring").is_object(); }, 10'000)) << c.outcome;
        ASSERT_EQ(engine().ringNote().value_or(QString()), QStringLiteral("Ringing 1 device…")) << c.outcome;
        if (c.answer) {
            ASSERT_TRUE(answerRing(phone, c.answer));
        } else {
            // Moving the clock runs nothing by itself; fireDue() then runs the timers whose time
            // has come, so the case needs no real twenty seconds.
            clock.advance(std::chrono::seconds(20));
            server().timers().fireDue();
        }
        ASSERT_TRUE(toasted(outcome)) << c.outcome;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return auditLines().contains(QStringLiteral("Test ring: ") + outcome); }, 5000))
            << c.outcome;
        // The note belongs to a ring in progress, so it must be empty again before the next case
        // starts.
        EXPECT_FALSE(engine().ringNote().has_value()) << c.outcome;
    }
}

TEST_F(PhonesSectionTest, WithoutAHostNothingCanBePairedAndTheButtonsDoNothing) {
    startState();
    ASSERT_EQ(engine().hostServer(), nullptr);
    PhonesSectionModel& model = sectionModel();
    EXPECT_FALSE(model.hasHost());
    EXPECT_FALSE(model.listening());
    EXPECT_EQ(model.hostNote(), "Pairing is only available on the main computer.");
    EXPECT_EQ(model.devices()->rowCount(), 0);
    // Reached only through disabled buttons; still nothing to ask without a host.
    model.pair(nullptr);
    model.testRing();
    EXPECT_EQ(engine().hostServer(), nullptr);
}

TEST_F(PhonesSectionTest, AHostThatCouldNotOpenItsPortShowsWhyButStillMakesCodes) {
    startHostOnATakenPort();
    ASSERT_FALSE(engine().hostServer()->listening());
    PhonesSectionModel& model = sectionModel();
    EXPECT_TRUE(model.hasHost()) << "the buttons stay enabled";
    EXPECT_FALSE(model.listening());
    // Only the start is compared, since the rest is the reason for the failure and can differ
    // between systems.
    EXPECT_TRUE(model.hostNote().startsWith(QStringLiteral("Could not open port %1: ").arg(takenPort)))
        << model.hostNote().toStdString();
    EXPECT_EQ(model.hostNote(), engine().hostServer()->failure().value_or(QString()));
    pairDevice(QStringLiteral("Till phone"), QStringLiteral("android"));
    // Makes the model read the devices again after the pairing; without it an empty list could
    // simply be one that was not refreshed.
    engine().notifyListeners();
    EXPECT_EQ(model.devices()->rowCount(), 0) << "no list while the host does not listen";
}

} // namespace
} // namespace harlune::desk
