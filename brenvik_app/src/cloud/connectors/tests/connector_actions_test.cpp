/*
 * Checks what SystemConnectorActions does with the system: which opener it tries first, which
 * addresses it refuses and how a failed copy or opening reaches the caller. The fixture's `opener`
 * and `clipboard` record what arrives and can be told to refuse, while runTask() drives a
 * coroutine to its result.
 */
#include "brenvik_app/src/cloud/connectors/tests/connectors_fixture.h"
#include "platform/testing/run_task.h"

#include <QClipboard>
#include <QGuiApplication>

namespace brenvik {
namespace {

using connectors_testing::ConnectorsTest;
using platform::testing::runTask;

using SystemActions = ConnectorsTest;

const QString page = QStringLiteral("https://claude.example/customize/connectors");

// `inApp` lists the expected attempts in order: {true, false} means the app refused and the
// browser came next. When the browser is asked for, the app is not tried at all, so the list is
// {false} even where the app would open.
TEST_F(SystemActions, OpensInTheAssistantsAppFirstThenInTheBrowser) {
    struct Row {
        bool browser;
        bool appOpens;
        bool browserOpens;
        bool answer;
        std::vector<bool> inApp;
    };
    const Row rows[] = {
        {false, true, true, true, {true}},           {false, false, true, true, {true, false}},
        {false, false, false, false, {true, false}}, {true, true, true, true, {false}},
        {true, true, false, false, {false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.browser << row.appOpens << row.browserOpens);
        // The opener is shared by the rows, so earlier calls must go before the count is checked.
        opener->calls.clear();
        opener->appOpens = row.appOpens;
        opener->browserOpens = row.browserOpens;
        EXPECT_EQ(runTask(SystemConnectorActions::instance().open(page, row.browser)), row.answer);
        ASSERT_EQ(opener->calls.size(), row.inApp.size());
        for (std::size_t i = 0; i < row.inApp.size(); ++i) {
            EXPECT_EQ(opener->calls[i].inApp, row.inApp[i]);
            EXPECT_EQ(opener->calls[i].address, page);
        }
    }
}

TEST_F(SystemActions, NeverHandsTheSystemAnythingButHttps) {
    for (const char* address : {"http://claude.example/", "javascript:alert(1)", "file:///etc/passwd",
                                "intent://x#Intent;end", "", "https://", "not an address"}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(runTask(SystemConnectorActions::instance().open(QString::fromLatin1(address), false)));
    }
    EXPECT_TRUE(opener->calls.empty());
}

// A refusal by the app leads on to the browser, but an exception from it ends the attempt and
// reaches the caller.
TEST_F(SystemActions, AFailureOfTheAppOpenerOtherThanARefusalIsPassedOn) {
    opener->appFails = true;
    EXPECT_THROW(runTask(SystemConnectorActions::instance().open(page, false)), std::runtime_error);
    // With the browser asked for, the app's opener is not involved, so its failure does not
    // matter.
    EXPECT_TRUE(runTask(SystemConnectorActions::instance().open(page, true)));
}

TEST_F(SystemActions, CopiesThroughTheClipboardAndPassesARefusalOn) {
    runTask(SystemConnectorActions::instance().copy(QStringLiteral("Brenvik Business")));
    EXPECT_EQ(clipboard->texts, QStringList{QStringLiteral("Brenvik Business")});
    clipboard->refuse = true;
    EXPECT_THROW(runTask(SystemConnectorActions::instance().copy(QStringLiteral("again"))), ClipboardRefused);
}

// Uses the real clipboard, so a QGuiApplication must exist. Connecting opens another program right
// after the copy, so the text has to be in place by the time the task completes.
TEST(DesktopClipboard, TheTextIsOnTheClipboardOnceTheCopyCompletes) {
    DesktopClipboard desktop;
    const QString text = QStringLiteral("https://mcp-business.example/mcp");
    runTask(desktop.setText(text));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

} // namespace
} // namespace brenvik
