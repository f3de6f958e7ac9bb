/*
 * Shows the QML pairing screen in a view harness over the companion's state and checks what a
 * person sees and can press. Items are looked up by name in the live view, and the model is
 * reached through the root item's `setup` property when a test needs to set text directly.
 * Searches and pairings run against the fixture's main computer, or against an HTTP peer that
 * holds its answer so that the waiting state can be looked at. The last test saves pictures of
 * three states in three looks.
 */
#include "harlune/ui/desktop/companion/companion_setup_model.h"
#include "harlune/ui/desktop/companion/tests/two_engines_fixture.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/theme/theme.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/testing/http_peer.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk {
namespace {

using harlune::ui::testing::Look;
using platform::testing::HttpPeer;

// The flags of a look are dark first, then right-to-left. The name becomes the end of the
// picture's file name.
constexpr std::pair<const char*, Look> kPairLooks[] = {
    {"light", {false, false}}, {"dark", {true, false}}, {"rtl", {false, true}}};

class CompanionSetupViewTest : public testing::TwoEnginesTest {
protected:
    // The view's items are bound to the fixture's state, so the view goes first.
    void TearDown() override {
        view.reset();
        TwoEnginesTest::TearDown();
    }

    // The screen over the companion, with a Back action that counts its runs (none when `withBack` is false).
    QQuickItem* showScreen(Look look = {}, bool withBack = true) {
        // Replaces any view shown before, so items and models taken from the earlier one are no
        // longer valid.
        view = std::make_unique<harlune::ui::testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Extras"),
                        QStringLiteral("Harlune.Desk.Companion")});
        // `backs` lives on the screen item itself, where property() can read it. The %1 takes the
        // Back action, or nothing at all, which leaves `done` unset.
        const QString body =
            QStringLiteral("CompanionSetup { id: screen; width: parent.width; height: 700; model: appState\n"
                           " property int backs: 0\n%1 }")
                .arg(withBack ? QStringLiteral(" done: () => screen.backs++") : QString());
        // The window is 732 high: 700 for the screen and 16 of padding above and below.
        QQuickItem* root = show(*view, body, {760, 732}, look);
        // ASSERT can't be used in a function that returns a value, so the callers assert on the
        // returned item.
        EXPECT_TRUE(root) << view->errors().toStdString();
        return root;
    }
    // The model belongs to the view and goes with it. A failed cast gives null.
    CompanionSetupModel* screenModel() {
        return qobject_cast<CompanionSetupModel*>(
            view->property("companion-setup", "setup").value<QObject*>());
    }
    // Null when there is no such item on show, so it can be used directly as a condition.
    QQuickItem* shown(const char* name) {
        return harlune::ui::testing::shown(*view, QString::fromLatin1(name));
    }
    bool waitShown(const char* name) {
        return harlune::ui::testing::waitShown(*view, QString::fromLatin1(name));
    }
    QVariant property(const char* name, const char* property) {
        return view->property(QString::fromLatin1(name), property);
    }
    // Waits for the row in the view rather than for the model, so the list has been built when
    // this returns.
    bool found() {
        return QTest::qWaitFor([&] { return shown("pair-host-0") != nullptr; }, 10'000);
    }
    QString hostText() const { return QStringLiteral("127.0.0.1:%1").arg(hostPort); }
    QColor cardBorder() { return property("pair-host-card", "borderColor").value<QColor>(); }
    // Kept beside the other views' pictures, and where HARLUNE_PNG_DIR says when it is set.
    void picture(const QString& name) {
        const QString path = view->savePng(name);
        const QString extra = qEnvironmentVariable("HARLUNE_PNG_DIR");
        if (extra.isEmpty())
            return;
        QDir().mkpath(extra);
        const QString copy = QDir(extra).filePath(name + QStringLiteral(".png"));
        // QFile::copy refuses to overwrite, so a picture from an earlier run has to go first.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(path, copy)) << copy.toStdString();
    }

    std::unique_ptr<harlune::ui::testing::ViewHarness> view;
};

TEST_F(CompanionSetupViewTest, TheOneFoundComputerFillsTheAddressAndIsOutlinedUntilTheAddressChanges) {
    ASSERT_TRUE(showScreen());
    EXPECT_TRUE(shown("pair-searching"));
    EXPECT_FALSE(shown("pair-none-found"));
    ASSERT_TRUE(found());
    EXPECT_FALSE(shown("pair-searching"));
    EXPECT_EQ(property("pair-address", "text"), hostText());
    EXPECT_EQ(property("pair-host-name", "text"), hostEngine().hostName());
    EXPECT_EQ(property("pair-host-address", "text"), "127.0.0.1");
    // Taken from the view's own theme, so the check follows the palette instead of a fixed colour.
    const QColor navy = view->theme()->colors().navy;
    EXPECT_EQ(cardBorder(), navy);

    view->type(QStringLiteral("pair-address"), QStringLiteral("9"));
    EXPECT_EQ(screenModel()->address()->text(), hostText() + u'9');
    EXPECT_NE(cardBorder(), navy);
    // Picking the host replaces the whole text, the extra digit included.
    view->click(QStringLiteral("pair-host-0"));
    EXPECT_EQ(property("pair-address", "text"), hostText());
    EXPECT_EQ(cardBorder(), navy);
}

TEST_F(CompanionSetupViewTest, ConnectReadsConnectingWhileItWaitsThenTheErrorShowsAndConnectComesBack) {
    HttpPeer peer;
    // Without the hold, the answer could come before the "Connecting…" state is read.
    peer.then(peer.hold());
    ASSERT_TRUE(showScreen());
    // A search that ends meanwhile leaves a typed address as it is.
    screenModel()->address()->setText(peer.url());
    EXPECT_EQ(property("pair-address", "text"), peer.url());
    // Enter in the code field connects.
    view->type(QStringLiteral("pair-code"), QStringLiteral("123456\r"));
    // The request has reached the peer, so the pairing is under way and stays there until the
    // release.
    ASSERT_TRUE(peer.waitForRequests(1));
    view->grab();
    EXPECT_EQ(property("pair-connect", "label"), "Connecting…");
    EXPECT_FALSE(property("pair-connect", "enabled").toBool());
    EXPECT_FALSE(shown("pair-error"));

    // The peer can be reached but names another app, which gives an error about the address and
    // not about the code.
    peer.release(platform::http::Response::json(Json{{"app", "Other"}}));
    ASSERT_TRUE(waitShown("pair-error"));
    EXPECT_EQ(property("pair-error", "text"),
              QStringLiteral("That address is not a %1 computer.").arg(harlune::ui::appName()));
    EXPECT_EQ(property("pair-connect", "label"), "Connect");
    EXPECT_TRUE(property("pair-connect", "enabled").toBool());
    EXPECT_EQ(property("pair-code", "text"), "123456");
    EXPECT_EQ(property("pair-address", "text"), peer.url());
}

TEST_F(CompanionSetupViewTest, BackRunsTheActionTheScreenWasGiven) {
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(harlune::ui::testing::press(*view, QStringLiteral("pair-back")));
    EXPECT_EQ(property("companion-setup", "backs"), 1);
    // A fresh view with no action given: Back is then disabled rather than doing nothing when
    // pressed.
    ASSERT_TRUE(showScreen({}, false));
    EXPECT_FALSE(property("pair-back", "enabled").toBool());
}

TEST_F(CompanionSetupViewTest, TheWizardShowsTheScreenInPairModeAndItsBackReturnsToTheWelcome) {
    view = std::make_unique<harlune::ui::testing::ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Extras"),
                    QStringLiteral("Harlune.Ui.AuthPages"), QStringLiteral("Harlune.Desk.Companion")});
    // The pairing screen is handed to the wizard as a component, with neither a model nor a Back
    // action written here. That Back works below shows that the wizard provides one.
    const QString body = QStringLiteral("Item { width: parent.width; height: 760\n"
                                        " UiExtras.extras: extras\n"
                                        " UiExtras { id: extras; pairScreen: pairing; pairMode: true;"
                                        " productName: 'Brenvik Business' }\n"
                                        " Component { id: pairing; CompanionSetup {} }\n"
                                        " SetupWizard { anchors.fill: parent; model: appState }\n"
                                        "}");
    // 792 is the 760 of the item and 16 of padding on both sides.
    ASSERT_TRUE(show(*view, body, {1100, 792})) << view->errors().toStdString();
    ASSERT_TRUE(waitShown("companion-setup"));
    EXPECT_FALSE(shown("wizard-start"));
    // The title names the computer as the button that led here does.
    EXPECT_EQ(property("pair-title", "text"), "Connect to your Brenvik Business computer");
    ASSERT_TRUE(harlune::ui::testing::press(*view, QStringLiteral("pair-back")));
    ASSERT_TRUE(waitShown("wizard-start"));
    EXPECT_FALSE(shown("companion-setup"));
}

TEST_F(CompanionSetupViewTest, Pictures) {
    for (const auto& [suffix, look] : kPairLooks) {
        SCOPED_TRACE(suffix);
        const QString tail = u'-' + QString::fromLatin1(suffix);
        ASSERT_TRUE(showScreen(look));
        // Checked before anything waits, while the search is still in its first moments.
        ASSERT_TRUE(shown("pair-searching"));
        picture(QStringLiteral("companion-setup-searching") + tail);
        // Besides the picture, this wait gives the address that Connect needs below, as nothing
        // types one.
        ASSERT_TRUE(found());
        picture(QStringLiteral("companion-setup-found") + tail);
        ASSERT_FALSE(newCode().isEmpty());
        screenModel()->code()->setText(QStringLiteral("000000"));
        ASSERT_TRUE(harlune::ui::testing::press(*view, QStringLiteral("pair-connect")));
        ASSERT_TRUE(waitShown("pair-error"));
        picture(QStringLiteral("companion-setup-error") + tail);
    }
}

} // namespace
} // namespace harlune::desk
