/*
 * Loads the phones section, and at the end the whole devices page, into a view harness and works
 * it as an owner would: by pressing buttons and reading the items on show. Items are found by
 * object name, and those of a device carry its id. The host, the devices and the database come
 * from the base fixture, so a press can be followed from the screen to the stored row and to the
 * device. A host, or the bare state, is started before the view is shown, because the QML binds to
 * appState. Several tests repeat in three looks and save a picture of each.
 */
#include "harlune/ui/desktop/devices_section/phones_section_model.h"

#include "harlune/ui/desktop/devices_section/tests/devices_fixture.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::press;
using harlune::ui::testing::shown;
using harlune::ui::testing::ViewHarness;
using harlune::ui::testing::waitShown;
using testing::DevicesTest;
using testing::TestDevice;

using harlune::ui::testing::kThreeLooks;

class PhonesSectionViewTest : public DevicesTest {
protected:
    void TearDown() override {
        // The view goes first, so that no scene bound to appState is left when the base class
        // takes its part down.
        view.reset();
        DevicesTest::TearDown();
    }

    // Shows the section afresh; `interfaces` stand for this computer's network.
    QQuickItem* showSection(Look look = {}, QList<InterfaceAddresses> interfaces = kNetwork) {
        // A new harness replaces the old one, so items or models fetched from an earlier view must
        // not be used after this call.
        view = std::make_unique<ViewHarness>(kModules);
        QQuickItem* root =
            show(*view, QStringLiteral("PhonesSection { width: 760; model: appState }"), {800, 620}, look);
        EXPECT_TRUE(root) << view->errors().toStdString();
        // The lambda owns a copy of the list, because the model may call it long after this
        // parameter is gone. It has to be set before the pairing dialog opens, which is when the
        // addresses matter.
        if (PhonesSectionModel* model = shownModel())
            model->setInterfaces([interfaces] { return interfaces; });
        return root;
    }
    PhonesSectionModel* shownModel() {
        QQuickItem* item = view ? view->find(QStringLiteral("phones-section")) : nullptr;
        // Null when there is no view, when the item is missing or when its property holds another
        // type; callers have to check.
        return item ? item->property("section").value<PhonesSectionModel*>() : nullptr;
    }
    QString text(const QString& name, const char* property = "text") {
        QQuickItem* item = shown(*view, name);
        // Booleans come out as "true" or "false", which is why the tests compare switches with
        // words. The marker for a missing item keeps it from passing as an item with empty text.
        return item ? item->property(property).toString() : QStringLiteral("<not shown>");
    }
    bool enabled(const QString& name) {
        QQuickItem* item = shown(*view, name);
        // False also for an item that is not on show, so a false result alone does not prove that
        // the button is there and disabled.
        return item && item->isEnabled();
    }
    QString deviceKey(const char* part, const TestDevice& device) {
        // For the device with id 7, the part "ring-" gives "device-ring-7", and an empty part
        // gives "device-7", the row itself.
        return QStringLiteral("device-%1%2").arg(QLatin1String(part)).arg(device.id);
    }
    // Opens the pairing dialog from the section and gives the code it shows.
    QString openPairing() {
        // An empty result means that the button could not be pressed or the code never appeared,
        // so callers check for it before using the code.
        if (!press(*view, QStringLiteral("phones-pair")) || !waitShown(*view, QStringLiteral("pairing-code")))
            return {};
        return text(QStringLiteral("pairing-code"));
    }
    bool closePairing() {
        // The dialog may take a moment to go, so the result is true only once it is no longer on
        // show.
        return press(*view, QStringLiteral("pairing-done")) &&
               QTest::qWaitFor([&] { return !shown(*view, QStringLiteral("pairing-dialog")); }, 5000);
    }
    // Pairs as a companion's pairing screen does; the HTTP status of the host's answer.
    int pairWith(const QString& code) {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(base() + QStringLiteral("/api/pair")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const Json body{{"code", code.toStdString()}, {"name", "Kitchen tablet"}, {"platform", "ios"}};
        // The reply is declared after the manager and so is destroyed before it.
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray::fromStdString(body.dump())));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // A reply that has already finished would not signal again, and waiting for it would use
        // up the ten seconds. A timeout gives -1, and an answer without an HTTP status gives 0, so
        // neither can be taken for 200 or 403.
        if (!reply->isFinished() && !finished.wait(10'000))
            return -1;
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    QStringList unnamedIcons() {
        return harlune::ui::testing::unnamedIconButtons(view->window()->contentItem());
    }

    // Each interface has one address a phone could use and one it could not: loopback on the
    // first, link-local on the second. The list is static because a default argument cannot name
    // an ordinary member.
    static inline const QList<InterfaceAddresses> kNetwork{
        {QStringLiteral("eth0"), {QStringLiteral("192.168.1.20"), QStringLiteral("127.0.0.1")}},
        {QStringLiteral("wlan0"), {QStringLiteral("169.254.3.4"), QStringLiteral("10.0.0.7")}}};
    const QStringList kModules{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.Devices")};
    std::unique_ptr<ViewHarness> view;
};

TEST_F(PhonesSectionViewTest, RowsShowIconLampRingAndRemoveAndTheirButtonsWork) {
    startHost();
    TestDevice& seen = pairDevice(QStringLiteral("Old laptop"), QStringLiteral("macos"));
    // Joining and leaving gives this device a last contact, while the next one never joins and the
    // third stays connected, so the three rows show the three different subtitles.
    ASSERT_TRUE(join(seen));
    ASSERT_TRUE(leave(seen));
    TestDevice& fresh = pairDevice(QStringLiteral("Kitchen tablet"), QStringLiteral("ios"));
    TestDevice& phone = pairDevice(QStringLiteral("Till phone"), QStringLiteral("android"));
    ASSERT_TRUE(join(phone));
    ASSERT_TRUE(showSection());
    ASSERT_TRUE(waitShown(*view, deviceKey("", phone)));

    EXPECT_EQ(text(QStringLiteral("section-title")), "Answer on your phone");
    EXPECT_TRUE(enabled(QStringLiteral("phones-test-ring")));
    EXPECT_TRUE(enabled(QStringLiteral("phones-pair")));
    EXPECT_FALSE(shown(*view, QStringLiteral("phones-empty")));
    EXPECT_FALSE(shown(*view, QStringLiteral("phones-host-note")));
    const struct {
        TestDevice* device;
        const char* icon;
        const char* lamp;
        const char* subtitle; // null: "Last seen …"
    } rows[] = {
        {&phone, "smartphone", "on", "Connected now"},
        {&fresh, "smartphone", "off", "Paired · not connected yet"},
        {&seen, "computer", "off", nullptr},
    };
    for (const auto& r : rows) {
        const std::string who = r.device->name.toStdString();
        EXPECT_EQ(text(deviceKey("", *r.device), "title"), r.device->name) << who;
        const QString subtitle = text(deviceKey("", *r.device), "subtitle");
        if (r.subtitle) {
            EXPECT_EQ(subtitle, QString::fromUtf8(r.subtitle)) << who;
        } else {
            // The time of day depends on the clock, so only the fixed start of the sentence is
            // compared.
            EXPECT_TRUE(subtitle.startsWith(QStringLiteral("Last seen Today "))) << subtitle.toStdString();
        }
        EXPECT_EQ(text(deviceKey("icon-", *r.device), "icon"), QLatin1String(r.icon)) << who;
        EXPECT_EQ(text(deviceKey("lamp-", *r.device), "lampState"), QLatin1String(r.lamp)) << who;
        EXPECT_EQ(text(deviceKey("ring-", *r.device), "checked"), "true") << who;
    }
    EXPECT_EQ(text(deviceKey("", phone), "noDivider"), "false");
    // Newest first puts the phone on top, then the tablet, then the laptop, which was paired first
    // and therefore ends the list.
    EXPECT_EQ(text(deviceKey("", seen), "noDivider"), "true") << "the last row has no dividing line";
    EXPECT_EQ(unnamedIcons(), QStringList{});
    for (const auto& [suffix, look] : kThreeLooks) {
        ASSERT_TRUE(showSection(look));
        // Each look builds a new view, so the rows must be on show again before the picture is
        // taken.
        ASSERT_TRUE(waitShown(*view, deviceKey("", seen)));
        savePicture(*view, QStringLiteral("phones-section-%1").arg(QLatin1String(suffix)));
    }

    // The switch writes the row; the row re-reads it.
    ASSERT_TRUE(press(*view, deviceKey("ring-", phone)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return deviceRecord(phone.id)->integer(QStringLiteral("ring")) == 0; }));
    EXPECT_EQ(text(deviceKey("ring-", phone), "checked"), "false");

    // The test ring reaches the devices that ring; with the phone's ring off there is nobody to answer.
    ASSERT_TRUE(press(*view, QStringLiteral("phones-test-ring")));
    // The phone is still connected, so this is not the "No paired device is connected" case. With
    // no device to ring, the outcome comes without the clock being moved.
    EXPECT_TRUE(toasted(QStringLiteral("No answer — Duz would have answered")));
    EXPECT_FALSE(phone.got("ring"));

    ASSERT_TRUE(press(*view, deviceKey("remove-", phone)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(*view, deviceKey("", phone)); }, 5000));
    // The row leaving the screen does not yet show that the link was closed, so the device's own
    // event is awaited as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return phone.got("disconnected"); }, 10'000));
    EXPECT_TRUE(auditLines().contains(QStringLiteral("Removed device Till phone")));
    EXPECT_TRUE(shown(*view, deviceKey("", fresh)));
}

TEST_F(PhonesSectionViewTest, ThePairingDialogShowsTheHostsCodeAndThisComputersAddresses) {
    startHost();
    // The port is taken from the running host, so the addresses below are checked against the one
    // it really uses.
    const QString port = QString::number(local().port());
    for (const auto& [suffix, look] : kThreeLooks) {
        ASSERT_TRUE(showSection(look));
        const QString code = openPairing();
        ASSERT_FALSE(code.isEmpty());
        // Six digits without a leading zero, so 100000 to 999999; a code such as 012345 would
        // fail.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]{5}$")).match(code).hasMatch())
            << code.toStdString();
        ASSERT_TRUE(server().code().has_value());
        EXPECT_EQ(code, *server().code()) << "the code on show is the one the host accepts";
        EXPECT_TRUE(server().codeLive());
        EXPECT_EQ(text(QStringLiteral("pairing-title")), "Pair a phone");
        EXPECT_EQ(text(QStringLiteral("pairing-intro")),
                  "On your phone, open Brenvik and choose “Connect to my Brenvik computer”.");
        EXPECT_EQ(text(QStringLiteral("pairing-address-0")), QStringLiteral("192.168.1.20:") + port);
        EXPECT_EQ(text(QStringLiteral("pairing-address-1")), QStringLiteral("10.0.0.7:") + port);
        EXPECT_FALSE(shown(*view, QStringLiteral("pairing-address-2")))
            << "loopback and link-local are left out";
        EXPECT_FALSE(shown(*view, QStringLiteral("pairing-no-network")));
        EXPECT_EQ(unnamedIcons(), QStringList{});
        savePicture(*view, QStringLiteral("pairing-dialog-%1").arg(QLatin1String(suffix)));

        // The spy is made after the dialog has opened, so only notifications from closing it are
        // counted.
        QSignalSpy notified(&engine(), &platform::Notifier::changed);
        ASSERT_TRUE(closePairing());
        EXPECT_GE(notified.count(), 1) << "closing the dialog makes the list read its rows again";
    }
}

TEST_F(PhonesSectionViewTest, OnlyTheNewerOfTwoCodesPairsAndTheDeviceShowsOnceTheDialogCloses) {
    startHost();
    ASSERT_TRUE(showSection());
    // The empty note must be on show first; the end of the test then checks that it gives way to
    // the new row.
    ASSERT_TRUE(waitShown(*view, QStringLiteral("phones-empty")));
    EXPECT_EQ(text(QStringLiteral("phones-empty"), "title"), "No phone paired yet");
    EXPECT_EQ(
        text(QStringLiteral("phones-empty")),
        "Install Brenvik on your phone, choose “Connect to my Brenvik computer”, then press Pair a phone "
        "here.");
    const QString first = openPairing();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(closePairing());
    const QString second = openPairing();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(server().code().value_or(QString()), second);
    // Two codes can turn out equal by chance. The first would then be the live one and pair with
    // 200, so the refusal is checked only when they differ.
    if (first != second) {
        EXPECT_EQ(pairWith(first), 403) << "the older code no longer pairs";
    }
    EXPECT_EQ(pairWith(second), 200);
    // Closing the dialog makes the section read its rows again, and that brings the new device
    // onto the list.
    ASSERT_TRUE(closePairing());
    const QList<DbRow> paired = engine().db().query(QStringLiteral("devices"));
    // Exactly one row also shows that the refused attempt left no device behind.
    ASSERT_EQ(paired.size(), 1);
    // The device was paired over HTTP and not by the fixture, so its id is known only from the
    // database.
    const qint64 id = paired.first().integer(QStringLiteral("id"));
    ASSERT_TRUE(waitShown(*view, QStringLiteral("device-%1").arg(id)));
    EXPECT_EQ(text(QStringLiteral("device-%1").arg(id), "subtitle"), "Paired · not connected yet");
    EXPECT_EQ(text(QStringLiteral("device-icon-%1").arg(id), "icon"), "smartphone");
    EXPECT_FALSE(shown(*view, QStringLiteral("phones-empty")));
}

TEST_F(PhonesSectionViewTest, WithoutANetworkTheDialogSaysSoAndStillShowsTheCode) {
    startHost();
    ASSERT_TRUE(showSection({}, {}));
    const QString code = openPairing();
    // The fallback text differs from the empty string of a failed openPairing(), so a missing code
    // on both sides cannot pass as a match.
    EXPECT_EQ(code, server().code().value_or(QStringLiteral("<none>")));
    EXPECT_EQ(text(QStringLiteral("pairing-no-network")),
              "No network found. Connect this computer to Wi-Fi or Ethernet.");
    EXPECT_FALSE(shown(*view, QStringLiteral("pairing-address-0")));
    ASSERT_TRUE(closePairing());
}

TEST_F(PhonesSectionViewTest, OnAComputerWithoutAHostTheButtonsAreOffAndTheSectionSaysWhy) {
    startState();
    ASSERT_TRUE(showSection());
    EXPECT_EQ(text(QStringLiteral("phones-host-note")), "Pairing is only available on the main computer.");
    EXPECT_FALSE(enabled(QStringLiteral("phones-test-ring")));
    EXPECT_FALSE(enabled(QStringLiteral("phones-pair")));
    // The note about the host takes the place of the invitation to pair, which could not be
    // followed on this computer.
    EXPECT_FALSE(shown(*view, QStringLiteral("phones-empty")));
}

TEST_F(PhonesSectionViewTest, APortThatIsTakenShowsTheFailureWithTheButtonsStillOn) {
    startHostOnATakenPort();
    ASSERT_TRUE(showSection());
    const QString note = text(QStringLiteral("phones-host-note"));
    // The reason after the port depends on the system, so only the start is compared.
    EXPECT_TRUE(note.startsWith(QStringLiteral("Could not open port %1: ").arg(takenPort)))
        << note.toStdString();
    EXPECT_TRUE(enabled(QStringLiteral("phones-test-ring")));
    EXPECT_TRUE(enabled(QStringLiteral("phones-pair")));
    EXPECT_FALSE(shown(*view, QStringLiteral("phones-empty")));

    // The code is made all the same; the host reports no port, so the default one is shown.
    ASSERT_FALSE(openPairing().isEmpty());
    EXPECT_EQ(text(QStringLiteral("pairing-address-0")), QStringLiteral("192.168.1.20:7420"));
    ASSERT_TRUE(closePairing());
}

TEST_F(PhonesSectionViewTest, TheDevicesPageShowsTheSectionUnderItsHead) {
    startHost();
    TestDevice& phone = pairDevice(QStringLiteral("Till phone"), QStringLiteral("android"));
    ASSERT_TRUE(join(phone));
    for (const auto& [suffix, look] : kThreeLooks) {
        // The page is loaded directly and not through showSection(), so this computer's real
        // interfaces stay in use; no pairing dialog is opened here.
        view = std::make_unique<ViewHarness>(kModules);
        ASSERT_TRUE(show(*view, QStringLiteral("DevicesPage { width: 900; height: 560; model: appState }"),
                         {940, 600}, look))
            << view->errors().toStdString();
        ASSERT_TRUE(waitShown(*view, deviceKey("", phone)));
        EXPECT_EQ(text(QStringLiteral("page-title")), "Paired devices");
        EXPECT_EQ(text(deviceKey("", phone), "subtitle"), "Connected now");
        savePicture(*view, QStringLiteral("devices-page-%1").arg(QLatin1String(suffix)));
    }
}

} // namespace
} // namespace harlune::desk
