/*
 * Checks the record made by desktopExtras at three depths: its keys and URLs, whether each of its
 * views compiles, and whether the shell reaches the pages by clicks. The first two need no
 * application state. The DesktopExtrasView tests start the state and sign in an owner before they
 * load any view, then find items by object name and wait for them, since pages appear some time
 * after a click.
 */
#include "harlune/ui/desktop/extras/desktop_extras.h"

#include "harlune/ui/desktop/engine_kit/tests/desk_engine_fixture.h"
#include "harlune_core/services/auth/auth_service.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "harlune_ui/ui/pages/engine_pages.h"
#include "platform/testing/run_task.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk {
namespace {

using harlune::ui::UiExtras;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Gives null for a key that is not in the map as well as for a value that is no component, so one
// ASSERT_TRUE covers both.
QQmlComponent* componentOf(const QVariantMap& views, const QString& key) {
    return qobject_cast<QQmlComponent*>(views.value(key).value<QObject*>());
}

struct ViewRow {
    const char* key;
    const char* source;
};

// Written out apart from the table in desktop_extras.cpp, so a changed key or URL there shows up
// as a mismatch. A page added there needs a row here too, or the size check fails.
const ViewRow kPages[] = {
    {"talk", "qrc:/Harlune/Desk/TalkPage/TalkPage.qml"},
    {"models", "qrc:/Harlune/Desk/EnginePages/ModelsPage.qml"},
    {"speech", "qrc:/Harlune/Desk/EnginePages/SpeechPage.qml"},
    {"hardware", "qrc:/Harlune/Desk/DesktopPages/HardwarePage.qml"},
    {"voiceServer", "qrc:/Harlune/Desk/Extras/VoiceServerPage.qml"},
    {"devices", "qrc:/Harlune/Desk/Devices/DevicesPage.qml"},
};

// Kept by hand like kPages, and bound to the slot table in the same way.
const ViewRow kSlots[] = {
    {"engine.setup", "qrc:/Harlune/Desk/EnginePages/EngineSetupPanel.qml"},
    {"calls.tests", "qrc:/Harlune/Desk/TestRuns/TestRunsSection.qml"},
    {"home.tests", "qrc:/Harlune/Desk/TestRuns/TestRunBanner.qml"},
    {"lines.phones", "qrc:/Harlune/Desk/Devices/PhonesSection.qml"},
};

// The visible one of that name: the wide sidebar and the drawer's both hold the sidebar's controls.
QQuickItem* visibleItem(QQuickItem* item, const QString& name) {
    // An item in Qt Quick counts as invisible when its parent is, so the whole branch can be
    // skipped. This is what passes over the sidebar copy that is not showing.
    if (!item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    // Depth first in child order: with two visible items of one name, the first one met wins.
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = visibleItem(child, name))
            return found;
    return nullptr;
}

// Searches the tree anew on each poll, for up to 5 seconds, because the item may not exist yet
// when the wait begins.
bool waitVisible(ViewHarness& view, const QString& name) {
    return QTest::qWaitFor([&] { return visibleItem(view.window()->contentItem(), name) != nullptr; }, 5000);
}

bool pressVisible(ViewHarness& view, const QString& name) {
    if (!waitVisible(view, name))
        return false;
    view.grab();
    // Looked up again after the grab rather than kept from the wait, so the click gets the item
    // that is in the tree now.
    harlune::ui::testing::clickItem(view.window(), visibleItem(view.window()->contentItem(), name));
    return true;
}

// Waits until the component has compiled (or failed to).
bool compiled(QQmlComponent* component) {
    // Anything but Loading ends the wait, an error included, so true does not mean the view is
    // usable; the caller still has to check for Ready.
    return QTest::qWaitFor([&] { return component->status() != QQmlComponent::Loading; }, 20'000);
}

TEST(DesktopExtras, FillsThePagesAndSlotsOfTheDesktopAndNothingElse) {
    QQmlEngine engine;
    // Called without a parent, so the unique_ptr is the record's only owner.
    std::unique_ptr<UiExtras> extras(desktopExtras(engine));
    // The equal size and the lookup of each row together prove that the record holds these pages
    // and no others.
    EXPECT_EQ(extras->pages.size(), qsizetype(std::size(kPages)));
    for (const ViewRow& row : kPages) {
        SCOPED_TRACE(row.key);
        QQmlComponent* page = componentOf(extras->pages, QString::fromLatin1(row.key));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->url(), QUrl(QString::fromLatin1(row.source)));
        // Each scrolls itself and needs the page area's whole height.
        EXPECT_TRUE(extras->fullHeightPages.contains(QString::fromLatin1(row.key)));
    }
    EXPECT_EQ(extras->slotViews.size(), qsizetype(std::size(kSlots)));
    for (const ViewRow& row : kSlots) {
        SCOPED_TRACE(row.key);
        QQmlComponent* slot = extras->slotView(QString::fromLatin1(row.key));
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->url(), QUrl(QString::fromLatin1(row.source)));
    }
    // An unknown key, the empty one included, must give null and not some default view.
    for (const char* unknown : {"home.top", "chat.talk", "settings.extra", ""})
        EXPECT_EQ(extras->slotView(QString::fromLatin1(unknown)), nullptr) << unknown;
    ASSERT_TRUE(extras->pairScreen);
    EXPECT_EQ(extras->pairScreen->url(),
              QUrl(QStringLiteral("qrc:/Harlune/Desk/Companion/CompanionSetup.qml")));
    EXPECT_FALSE(extras->pairMode);
    // desktopExtras never assigns the next four, so they must still be as UiExtras starts them.
    EXPECT_FALSE(extras->gate);
    EXPECT_FALSE(extras->productName);
    EXPECT_FALSE(extras->callerHistory);
    EXPECT_EQ(extras->brand, nullptr);
    ASSERT_TRUE(extras->signInHint);
    // Null will do as the argument, since the desktop's hint ignores it and returns nothing at
    // once.
    EXPECT_EQ(platform::testing::runTask(extras->signInHint(nullptr)), std::nullopt);

    // A new record, with views of its own, on every call.
    std::unique_ptr<UiExtras> again(desktopExtras(engine));
    EXPECT_NE(again.get(), extras.get());
    EXPECT_NE(componentOf(again->pages, QStringLiteral("talk")),
              componentOf(extras->pages, QStringLiteral("talk")));
}

// Gathers the pairing screen, six pages and four slot views, 11 components, and compiles them in
// the harness's engine. The URL check in the test above would pass even for a QML file with a
// syntax error; this one does not.
TEST(DesktopExtras, EveryViewCompiles) {
    ViewHarness view{{"Harlune.Ui"}};
    std::unique_ptr<UiExtras> extras(desktopExtras(view.engine()));
    QList<QQmlComponent*> components{extras->pairScreen};
    for (const QVariant& page : extras->pages)
        components.append(qobject_cast<QQmlComponent*>(page.value<QObject*>()));
    for (const QVariant& slot : extras->slotViews)
        components.append(qobject_cast<QQmlComponent*>(slot.value<QObject*>()));
    for (QQmlComponent* component : components) {
        SCOPED_TRACE(component->url().toString().toStdString());
        ASSERT_TRUE(compiled(component));
        // EXPECT and not ASSERT, so one broken view is reported with its errors and the rest are
        // still checked.
        EXPECT_EQ(component->status(), QQmlComponent::Ready) << component->errorString().toStdString();
    }
}

// Shared ground for the tests that need a running state. A test calls startState, then
// signInOwner, and only then loads a view, because the QML is handed the state that exists at that
// moment.
class DesktopExtrasView : public testing::DeskEngineTest {
protected:
    // The shell over the started state and the desktop's record, wide, with every feature shown.
    QQuickItem* showShell(ViewHarness& view, Look look = {}) {
        // Made in the harness's own engine, which is the one that will show the views.
        extras.reset(desktopExtras(view.engine()));
        QQuickItem* root =
            view.load(QStringLiteral("Item { UiExtras.extras: hostExtras\n"
                                     "  Shell { objectName: \"shell\"; width: 1320; height: 860; model: "
                                     "appState; withSidebar: true } }"),
                      {1320, 860}, look,
                      {{QStringLiteral("appState"), QVariant::fromValue<QObject*>(state.get())},
                       {QStringLiteral("hostExtras"), QVariant::fromValue<QObject*>(extras.get())}});
        // An ASSERT cannot be used in a function that returns a value, so a failed load is noted
        // here and the null root stops the test at the caller's ASSERT_TRUE.
        EXPECT_TRUE(root) << view.errors().toStdString();
        return root;
    }
    // Needs startState first, as it uses both the engine and the state. The owner must be created
    // before finishSetup, which takes that user.
    void signInOwner() {
        const User owner = platform::testing::runTask(
            engine().auth().createUser(QStringLiteral("Ana Owner"), QStringLiteral("ana"),
                                       QStringLiteral("a long password"), Role::owner));
        platform::testing::runTask(state->finishSetup(owner), std::chrono::seconds(60));
        platform::testing::runTask(state->setAdvanced(true));
    }

    // Held by the fixture so that it outlives the test's view, whose QML only borrows it as
    // `hostExtras`.
    std::unique_ptr<UiExtras> extras;
};

TEST_F(DesktopExtrasView, TheShellOpensEveryDesktopPageFromItsEntry) {
    // The engine UI's own pages, as the application registers them.
    harlune::ui::registerEnginePages();
    startState();
    signInOwner();
    ViewHarness view{{"Harlune.Ui", "Harlune.Ui.Extras", "Harlune.Ui.Shell"}};
    ASSERT_TRUE(showShell(view));
    // The sidebar entries in their order; management has no page here.
    for (const char* name :
         {"home", "chat", "talk", "calls", "outbound", "assistant", "builder", "lines", "settings"})
        EXPECT_TRUE(waitVisible(view, QStringLiteral("sidebar-") + QString::fromLatin1(name))) << name;
    // Checked after the waits above, so its absence cannot just mean that the sidebar was not
    // built yet.
    EXPECT_FALSE(view.find(QStringLiteral("sidebar-management")));
    view.savePng(QStringLiteral("desktop-extras-shell"));

    // One way to a page: {"lines", "devices", "devices-page"} clicks `sidebar-lines`, then
    // `hub-tab-devices`, and waits for `devices-page`.
    struct Entry {
        const char* sidebar;
        const char* tab; // none: the sidebar entry opens the page
        const char* shown;
    };
    const Entry entries[] = {
        {"talk", nullptr, "talk-page"},
        {"settings", "models", "models-page"},
        {"settings", "speech", "speech-page"},
        {"settings", "hardware", "hardware-page"},
        {"lines", "voiceServer", "voice-server-page"},
        {"lines", "devices", "devices-page"},
    };
    // All entries run in one shell, so each starts from the page the last one left open. That also
    // covers pressing a sidebar entry that is already current, such as settings for "speech" after
    // "models".
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.tab ? entry.tab : entry.sidebar);
        ASSERT_TRUE(pressVisible(view, QStringLiteral("sidebar-") + QString::fromLatin1(entry.sidebar)));
        if (entry.tab) {
            ASSERT_TRUE(pressVisible(view, QStringLiteral("hub-tab-") + QString::fromLatin1(entry.tab)));
        }
        EXPECT_TRUE(waitVisible(view, QString::fromLatin1(entry.shown)));
    }
}

TEST_F(DesktopExtrasView, TheVoiceServerPageHoldsTheVoiceEngineAndAPhoneGatewayThatIsAlwaysOff) {
    startState();
    signInOwner();
    // The plain look, then dark and right-to-left one at a time, each in a fresh harness over the
    // same signed-in state.
    for (const Look look : {Look{}, Look{true, false}, Look{false, true}}) {
        ViewHarness view{{"Harlune.Ui", "Harlune.Desk.Extras"}};
        ASSERT_TRUE(show(view,
                         QStringLiteral("VoiceServerPage { model: appState; width: 1100; height: 760 }"),
                         {1100, 760}, look))
            << view.errors().toStdString();
        ASSERT_TRUE(harlune::ui::testing::waitShown(view, QStringLiteral("voice-engine-panel")));
        QQuickItem* lamp = view.find(QStringLiteral("phone-gateway-lamp"));
        ASSERT_TRUE(lamp);
        EXPECT_EQ(lamp->property("lampState").toString(), QStringLiteral("off"));
        // The gateway panel offers nothing to press.
        QQuickItem* gateway = view.find(QStringLiteral("voice-server-gateway"));
        ASSERT_TRUE(gateway);
        // A std::function because the lambda calls itself, which one declared with auto could not
        // do by name. Visibility is not looked at, so a hidden button counts too.
        std::function<int(QQuickItem*)> buttons = [&](QQuickItem* item) {
            // Matches by class name, which includes derived button types and needs no private Qt
            // header.
            int count = item->inherits("QQuickAbstractButton") ? 1 : 0;
            for (QQuickItem* child : item->childItems())
                count += buttons(child);
            return count;
        };
        EXPECT_EQ(buttons(gateway), 0);
        view.savePng(QStringLiteral("voice-server-page") + (look.dark ? "-dark" : "") +
                     (look.rtl ? "-rtl" : ""));
    }
}

} // namespace
} // namespace harlune::desk
