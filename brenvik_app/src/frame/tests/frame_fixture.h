#pragma once

// The app frame over a fake owner model written in QML (its items, the current index and the picks the frame
// asked for), a real accounts controller signed in to the cloud stand-in, a role scope of the test's own,
// a page place kept in memory and the fixture's manual clock.

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/accounts/accounts_controller.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/tests/session_fixture.h"
#include "brenvik_app/src/frame/app_frame_state.h"
#include "brenvik_app/src/frame/frame_scopes.h"
#include "brenvik_app/src/modes/mode_controller.h"
#include "brenvik_web_place/web_place.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QCoreApplication>
#include <QMap>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace brenvik::frame_testing {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using session_testing::runTask;

inline const QString ownerId = QStringLiteral("acct_owner");
inline const QString ownerEmail = QStringLiteral("olivia.owen@example.test");

// A page place that keeps everything in memory and counts the path writes.
class MemoryPlace final : public WebPlace {
public:
    std::optional<QString> read(const QString& key) const override {
        const auto found = entries.constFind(key);
        return found == entries.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    void write(const QString& key, const std::optional<QString>& value) override {
        if (value)
            entries.insert(key, *value);
        else
            entries.remove(key);
    }
    QString path() const override { return _path; }
    void setPath(const QString& path) override {
        if (path == _path)
            return;
        _path = path;
        ++pathWrites;
    }

    QMap<QString, QString> entries{};
    int pathWrites = 0;

private:
    QString _path = QStringLiteral("/");
};

// Items "i0", "i1", ... labelled "Item 0", ...; settings, when asked, is the item with id "settings".
inline QString itemsQml(int count, int settingsAt = -1) {
    QStringList items;
    for (int i = 0; i < count; ++i) {
        const QString id = i == settingsAt ? QStringLiteral("settings") : QStringLiteral("i%1").arg(i);
        const QString label = i == settingsAt ? QStringLiteral("Settings") : QStringLiteral("Item %1").arg(i);
        items << QStringLiteral("{ id: \"%1\", label: \"%2\", icon: \"home\", selectedIcon: \"home\" }")
                     .arg(id, label);
    }
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

class FrameTest : public session_testing::SessionTest {
protected:
    FrameTest() {
        AppFrameState::resetRestoreForTests();
        setWebPlace(place);
    }
    ~FrameTest() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        controller.reset();
        setWebPlace(nullptr);
    }

    // Signs in to the owner fixture account and records it as the saved account in use.
    void useOwner() {
        runTask(auth->setTokens(signInAs(*authApi, ownerId).tokens));
        Account account;
        account.id = ownerId;
        account.email = ownerEmail;
        account.name = QStringLiteral("Olivia Owen");
        runTask(auth->accounts().remember(account));
    }

    // The frame in a window `width` wide (the harness pads it by 16) over the fake owner `owner` (items,
    // selected, picks); `extra` goes into the frame's own body.
    QQuickItem* mount(int width, const QString& items, int selected, const QString& extra = {},
                      Look look = {}, int height = 640) {
        const QString body = QStringLiteral(R"(
Item {
    id: host
    width: %1
    height: %2
    AccountsController.controller: shownController
    RoleScope.scope: shownRoles
    QtObject {
        id: owner
        objectName: "owner"
        property var items: %3
        property int selected: %4
        property var picks: []
    }
    AppFrame {
        id: appFrame
        objectName: "app-frame"
        anchors.fill: parent
        items: owner.items
        selected: owner.selected
        timers: shownTimers
        onSelect: index => { owner.picks = owner.picks.concat([index]); owner.selected = index }
        body: Component {
            Rectangle {
                objectName: "page-body"
                color: "#f4f1ea"
                Text { x: 24; y: 24; text: "Page " + appFrame.frameState.currentId }
                Button { objectName: "page-button"; x: 24; y: 60; text: "Page action" }
            }
        }
        %5
    }
}
)")
                                 .arg(width - 32)
                                 .arg(height - 32)
                                 .arg(items)
                                 .arg(selected)
                                 .arg(extra);
        view.load(body, {width, height}, look,
                  {{QStringLiteral("shownController"), QVariant::fromValue<QObject*>(controller.get())},
                   {QStringLiteral("shownRoles"), QVariant::fromValue<QObject*>(&roles)},
                   {QStringLiteral("shownTimers"), QVariant::fromValue<QObject*>(&timers)}});
        QQuickItem* frame = view.find(QStringLiteral("app-frame"));
        EXPECT_NE(frame, nullptr) << view.errors().toStdString();
        view.grab();
        return frame;
    }

    AppFrameState* frameState() {
        QQuickItem* frame = view.find(QStringLiteral("app-frame"));
        return frame ? qobject_cast<AppFrameState*>(frame->property("frameState").value<QObject*>())
                     : nullptr;
    }
    QObject* owner() { return view.root()->findChild<QObject*>(QStringLiteral("owner")); }
    QVariantList picks() { return owner()->property("picks").toList(); }
    // Lets the frame's after-frame work run.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        view.grab();
    }

    std::shared_ptr<MemoryPlace> place = std::make_shared<MemoryPlace>();
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Extras"),
                      QStringLiteral("QtQuick.Controls.Basic"), QStringLiteral("Brenvik.Accounts"),
                      QStringLiteral("Brenvik.Frame")}};
    ModeController modes{prefs, {AppMode::cloud}};
    int resets = 0;
    std::unique_ptr<AccountsController> controller =
        std::make_unique<AccountsController>(*auth, modes, [this] { ++resets; });
    RoleScope roles;
};

} // namespace brenvik::frame_testing
