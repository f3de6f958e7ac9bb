#pragma once

// The calls screen, the phone set-up guide and the devices screen over a real cloud session on the
// stand-in, offscreen, under a page host that only notes what it was asked to open.

#include "brenvik_app/src/cloud/business/hub/calls_screen.h"
#include "brenvik_app/src/cloud/business/hub/devices_screen.h"
#include "brenvik_app/src/cloud/business/hub/phone_setup_guide.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "harlune_ui/ui/extras/ui_extras.h"

#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace brenvik::calls_testing {

using account_testing::AccountViewTest;
using harlune::ui::testing::Look;
using platform::testing::CloudStandin;
using platform::testing::runTask;

inline const QString kTenant = QStringLiteral("biz_bakery");
inline const QString kNumbersPath = QStringLiteral("/api/t/biz_bakery/phone/numbers");

// A bought number as the numbers list answers it; without a line id it has no engine line yet.
inline Json boughtNumber(const char* id, const char* number, const char* status,
                         std::optional<const char*> line = std::nullopt) {
    Json entry{{"id", id}, {"number", number}, {"mode", "platform"}, {"status", status}};
    if (line)
        entry["runtime_line_id"] = *line;
    return entry;
}

class CallsTest : public AccountViewTest {
protected:
    ~CallsTest() override {
        harness.reset();
        session.reset();
        runFrames();
    }

    // A session of the account in the workspace; `totp` for accounts with an authenticator.
    void enterAs(const QString& account, const QString& tenant = kTenant,
                 const std::optional<QString>& totp = std::nullopt) {
        storeSignIn(account, totp);
        runTask(prefs.setTenant(tenant));
        makeSession();
        restore();
        if (!session->workspace())
            runTask(session->skipPendingInvite());
        ASSERT_TRUE(session->workspace().has_value()) << account.toStdString();
        ASSERT_EQ(session->workspace()->id, tenant);
        cloud->clearRequests();
    }

    // The numbers list of the business answers these (null: its stored numbers again).
    void layNumbers(const Json& numbers, const QString& tenant = kTenant) {
        cloud->control("POST", QStringLiteral("/_standin/phone"),
                       Json{{"business", tenant.toStdString()}, {"numbers", numbers}});
    }

    // A view of the type with these extra bindings ("initialTab: 2") under the noting page host, handed the
    // session once loaded; `before` runs on the loaded view before it has the session. The host also stands
    // for the hub page frame ("hubPage: host"), counting its closes, and makes the last page it was asked
    // to open on request (makeLast).
    QQuickItem* showView(const QString& type, const QString& bindings = {},
                         const QString& wording = QStringLiteral("en"), Look look = {},
                         QSize size = {820, 900}, const std::function<void(QQuickItem*)>& before = {}) {
        const QString body =
            QStringLiteral(
                "SnackMessenger { objectName: \"snacks\"; width: parent.width; height: %1\n"
                "  Item { id: host; objectName: \"host\"; visible: false\n"
                "    property var titles: []\n"
                "    property var lastProperties: null\n"
                "    property var lastBody: null\n"
                "    property var closers: []\n"
                "    property int closes: 0\n"
                "    function close() { closes = closes + 1 }\n"
                "    function openHubPage(title, body, properties, maxWidth, closed) {\n"
                "      titles = titles.concat([title]); lastProperties = properties; lastBody = body;\n"
                "      closers = closers.concat([closed]) }\n"
                "    function openSheet(body, properties, closed) {}\n"
                "    function closeLast() { const closed = closers[closers.length - 1];\n"
                "      if (typeof closed === \"function\") closed() }\n"
                "    function makeLast() { const made = lastBody ? lastBody.createObject(parent, "
                "lastProperties)\n"
                "        : null; if (made) made.width = parent.width; return made } }\n"
                "  Flickable { anchors.fill: parent; contentHeight: shownView.implicitHeight + 20\n"
                "    %2 { id: shownView; objectName: \"view\"; width: parent.width; pages: host; "
                "wording: \"%3\"; %4 } } }")
                .arg(size.height() - 40)
                .arg(type, wording, bindings);
        QQuickItem* root = harness->load(body, size, look);
        EXPECT_TRUE(root) << harness->errors().toStdString();
        QQuickItem* shownView = harness->find(QStringLiteral("view"));
        if (shownView && before)
            before(shownView);
        if (shownView && session)
            shownView->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        return shownView;
    }

    template <typename State>
    State* stateOf() {
        QQuickItem* view = harness->find(QStringLiteral("view"));
        return view ? view->property("state").value<State*>() : nullptr;
    }

    // The titles the screen asked the host to open, in order.
    QStringList openedTitles() {
        QStringList titles;
        for (const QVariant& title : harness->property(QStringLiteral("host"), "titles").toList())
            titles << title.toString();
        return titles;
    }
    void closeLastPage() { QMetaObject::invokeMethod(harness->find(QStringLiteral("host")), "closeLast"); }

    // The shown one of the items of that name (several may share it, one at a time visible).
    QQuickItem* shownItem(const QString& name) {
        return harlune::ui::testing::findShownItem(harness->window()->contentItem(), name);
    }
    bool waitVisible(const QString& name) {
        return QTest::qWaitFor([&] { return shownItem(name) != nullptr; }, 10'000);
    }
    bool pressShown(const QString& name) {
        if (!waitVisible(name))
            return false;
        harness->grab();
        harlune::ui::testing::clickItem(harness->window(), shownItem(name));
        return true;
    }
    QString shownText(const QString& name) {
        QQuickItem* found = shownItem(name);
        if (!found)
            return {};
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }

    // A record of pages and gates that allows only these keys.
    harlune::ui::UiExtras* gateOf(const QSet<QString>& allowed) {
        extras = std::make_unique<harlune::ui::UiExtras>();
        extras->gate = [allowed](const QString& key) -> std::optional<bool> { return allowed.contains(key); };
        return extras.get();
    }

    std::unique_ptr<harlune::ui::UiExtras> extras;
};

} // namespace brenvik::calls_testing
