/*
 * Drives the tools page in a window over the real engine and checks what a person would see there.
 * A test opens the engine, adds server rows if it needs them, and then calls load, which sets
 * root; the lookup helpers search the window by item name, and press clicks what they find.
 * Changes after a click are waited for with a time limit, because the page updates through the
 * event loop. Several steps also save a picture of the window.
 */
#include "harlune_ui/ui/pages/tools/tools_page_model.h"

#include "harlune_ui/testing/unnamed_icon_buttons.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "harlune_ui/ui/pages/tools/tests/tools_fixture.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using testing::Look;
using testing::ViewHarness;

// The page in a window over the real engine with servers in every state the list shows.
class ToolsView : public testing::ToolsOnEngine {
protected:
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Ui.Tools")}};
    // Null until load has run; page() searches below it, so it needs a loaded page.
    QQuickItem* root = nullptr;
    // Row ids filled in by addEveryState. They stay the same while the page is loaded again for
    // another look.
    qint64 files = 0;
    qint64 signIn = 0;
    qint64 broken = 0;
    qint64 app = 0;

    // Needs an open engine and runs before load, so the page starts with these rows in place. The
    // servers cover a live connection, a waiting sign-in, a failed connection and a disabled row
    // that belongs to an app.
    void addEveryState() {
        files = addServer(QStringLiteral("Shop files"), QStringLiteral("stdio"),
                          testing::nodeCommand(testing::filesystemEntry(), {folder.path()}));
        // Starts a real node process, hence a longer limit than the default 30 seconds.
        run(model->mcp().connect(files), std::chrono::seconds(60));
        // The sign-in state is written straight into the row; no connection is attempted here.
        signIn = addServer(QStringLiteral("Calendar"), QStringLiteral("http"),
                           QStringLiteral("https://calendar.example/mcp"), QStringLiteral("auto"),
                           Json::object(), 1, QStringLiteral("needs_sign_in"));
        broken = addServer(QStringLiteral("Weighing system"), QStringLiteral("http"),
                           QStringLiteral("http://127.0.0.1:1/mcp"), QStringLiteral("token"),
                           Json{{"header", "Authorization"}, {"value", "Bearer x"}});
        // Nothing is expected to listen on port 1 of this machine, so the attempt fails and leaves
        // the error state the page must show.
        run(model->mcp().connect(broken), std::chrono::seconds(30));
        app = addServer(QStringLiteral("Bella Pizza (customers)"), QStringLiteral("http"),
                        QStringLiteral("http://127.0.0.1:2/mcp"), QStringLiteral("none"),
                        Json{{"app", 999}, {"role", "customers"}}, 0);
    }
    ToolsPageModel* page() const { return root->findChild<ToolsPageModel*>(); }
    // The page gets the window height less 32, so 1600 becomes 1568. In the QML text, app is the
    // name under which the engine model is passed in, not the row id of the same name in this
    // fixture.
    void load(QSize size = {1100, 1600}, Look look = {}) {
        root = view.load(QStringLiteral("ToolsPage { width: parent.width; height: %1; model: app }")
                             .arg(size.height() - 32),
                         size, look, {{QStringLiteral("app"), QVariant::fromValue<QObject*>(model.get())}});
        ASSERT_TRUE(root) << view.errors().toStdString();
        ASSERT_TRUE(page());
        // The rows arrive asynchronously; without this wait the lookups could run against a list
        // that is not filled yet.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page()->loaded(); }, 10'000));
        view.grab();
    }
    // Null stands for both a missing and a hidden item, so a null result does not tell which it
    // was.
    QQuickItem* shown(const QString& name) const {
        QQuickItem* item = testing::findItem(view.window()->contentItem(), name);
        return item && item->isVisible() ? item : nullptr;
    }
    // Also empty when the item is not shown, so checks for a certain text fail in that case too.
    QString text(const QString& name) const {
        QQuickItem* item = shown(name);
        return item ? item->property("text").toString() : QString();
    }
    QString label(const QString& name) const {
        QQuickItem* item = shown(name);
        return item ? item->property("label").toString() : QString();
    }
    // The click is skipped when the item is not shown, because the failed assertion leaves this
    // method at once.
    void press(const QString& name) {
        QQuickItem* item = shown(name);
        ASSERT_TRUE(item) << name.toStdString();
        testing::clickItem(view.window(), item);
    }
    // Joins prefix and row id into an item name: "connect-" and 3 give connect-3.
    QString id(const char* prefix, qint64 server) const {
        return QLatin1String(prefix) + QString::number(server);
    }
};

TEST_F(ToolsView, AnEmptyListInvitesToAddAServer) {
    openEngine();
    load({1100, 900});
    EXPECT_TRUE(shown("tools-page"));
    EXPECT_TRUE(shown("tools-empty"));
    EXPECT_TRUE(shown("add-mcp-server"));
    EXPECT_TRUE(shown("add-mcp-server-empty"));
    EXPECT_TRUE(shown("connectors-section")) << "the ready-made connectors come under the servers";
    view.savePng(QStringLiteral("tools-empty"));
}

// The same rows are loaded under a light, a dark and a right-to-left look. The connected server
// offers Refresh in place of a first connect, and the one waiting for sign-in offers the sign-in
// button instead of the connect one.
TEST_F(ToolsView, EachStateShowsItsPillAndActionsInEveryLook) {
    openEngine();
    addEveryState();
    for (const auto& [name, look] : {std::pair{"light", Look{}}, std::pair{"dark", Look{true, false}},
                                     std::pair{"rtl", Look{false, true}}}) {
        load({1100, 1400}, look);
        EXPECT_FALSE(shown("tools-empty"));
        EXPECT_TRUE(label(id("server-pill-", files)).startsWith("Connected · ")) << name;
        EXPECT_TRUE(shown(id("connect-", files)));
        EXPECT_EQ(shown(id("connect-", files))->property("label"), "Refresh");
        EXPECT_EQ(label(id("server-pill-", signIn)).toStdString(), "Needs sign-in");
        EXPECT_TRUE(shown(id("sign-in-", signIn)));
        EXPECT_FALSE(shown(id("connect-", signIn)));
        EXPECT_EQ(label(id("server-pill-", broken)).toStdString(), "Can’t connect")
            << "tried once this run: the page does not connect it again";
        EXPECT_FALSE(text(id("server-error-", broken)).isEmpty());
        EXPECT_TRUE(shown(QStringLiteral("online-switch-customers")));
        // Comparing with an empty list, not just its size, makes a failure print the buttons
        // found.
        EXPECT_EQ(testing::unnamedIconButtons(view.window()->contentItem()), QStringList{});
        EXPECT_FALSE(view.savePng(QStringLiteral("tools-servers-") + QLatin1String(name)).isEmpty());
    }
    // Runs once after the loop, on the page as last loaded, which is the right-to-left look. The
    // item name ends in the tool's position, so -0 is the first tool.
    press(id("tools-toggle-", files));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown(id("tool-", files) + QStringLiteral("-0")) != nullptr; }, 5000));
    view.savePng(QStringLiteral("tools-list-open"));
}

// Takes one dialog through a refused save, a change of kind and a cancel. The address is plain
// http on another host, which the URL rule refuses.
TEST_F(ToolsView, TheDialogOpensInTheOverlayAndKeepsBadInput) {
    openEngine();
    load({1100, 900});
    press("add-mcp-server");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("mcp-title") != nullptr; }, 5000));
    EXPECT_EQ(text("mcp-title").toStdString(), "Add MCP server");
    EXPECT_TRUE(shown("segment-stdio")) << "a local command is offered in process";
    testing::typeInto(view.window(), shown("mcp-name"), QStringLiteral("Scales"));
    testing::typeInto(view.window(), shown("mcp-target"), QStringLiteral("http://scales.example/mcp"));
    press("mcp-save");
    // An error item that is absent or hidden reads as empty text, so this waits for the message to
    // become visible with words in it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text("mcp-error").isEmpty(); }, 5000));
    EXPECT_EQ(text("mcp-error").toStdString(), "The URL must start with https://");
    EXPECT_TRUE(shown("mcp-title")) << "the dialog stays open";
    view.savePng(QStringLiteral("tools-dialog-error"));
    press("segment-stdio");
    // The environment field belongs to the command kind and shows up after the switch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("mcp-env") != nullptr; }, 5000));
    view.savePng(QStringLiteral("tools-dialog-command"));
    press("mcp-cancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("mcp-title") == nullptr; }, 5000));
    // Proves that neither the refused save nor the cancelled dialog left a row behind.
    EXPECT_EQ(run(model->db().count(QStringLiteral("mcp_servers"))), 0);
}

} // namespace
} // namespace harlune::ui
