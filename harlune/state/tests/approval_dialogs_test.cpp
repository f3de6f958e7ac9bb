/*
 * Exercises the approval dialogs end to end: a request made on the state opens a dialog in a real
 * window, a click or key answers it, and the test reads the answer back. ask() starts each request
 * and returns once its dialog is visible, so a test body can look at the dialog straight away. The
 * shared optional it hands back tells a request still waiting (empty) from one allowed (true) or
 * refused (false). The helpers find dialogs through their object names in the item tree, so those
 * names and the dialogId property must match the QML.
 */
#include "harlune/state/app_state.h"
#include "harlune/state/tests/app_state_fixture.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"

#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <memory>

namespace harlune::desk::testing {
namespace {

using harlune::ui::testing::ViewHarness;

// Every approval dialog on screen, oldest (lowest) first.
QList<QQuickItem*> shownDialogs(QQuickWindow* window) {
    // Sorting by dialogId gives the order promised above, which relies on ids growing with each
    // new dialog; the walk alone would follow the item tree.
    QList<QQuickItem*> found;
    // Held in a std::function because the walk calls itself by name through the capture.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        // isVisible() is also false when a parent is hidden, so a dialog inside a hidden layer is
        // not counted.
        if (item->objectName() == QStringLiteral("approval-dialog") && item->isVisible())
            found.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->property("dialogId").toInt() < b->property("dialogId").toInt();
    });
    return found;
}

// A missing item gives "<missing>", so the text comparison fails with a telling value instead of
// dereferencing null.
QString textIn(QQuickItem* dialog, const char* name) {
    QQuickItem* item = harlune::ui::testing::findItem(dialog, QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

class ApprovalDialogsTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        state = std::make_unique<AppState>(options());
        QQuickItem* root = view.load(
            QStringLiteral(
                "ApprovalDialogs { objectName: \"dialogs\"; model: appState; width: 640; height: 440 }"),
            {672, 472}, {}, {{QStringLiteral("appState"), QVariant::fromValue<QObject*>(state.get())}});
        ASSERT_NE(root, nullptr) << view.errors().toStdString();
        view.window()->requestActivate();
        // Key events need an active window, and the tests send Escape. A fatal failure here skips
        // the test body, but TearDown() still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.window()));
    }
    void TearDown() override {
        // The view is emptied first: its QML holds the state as a raw QObject pointer, so the
        // dialogs have to go before the state does.
        view.load(QStringLiteral("Item {}"));
        state.reset();
    }

    // Asks, and waits until the dialog shows.
    std::shared_ptr<std::optional<bool>> ask(const Json& request) {
        auto answer = std::make_shared<std::optional<bool>>();
        // Counted before the request starts, so the wait below sees this request's dialog even
        // when others are already open, for example 1 before and 2 after.
        const qsizetype before = shownDialogs(view.window()).size();
        running.push_back(collectAnswer(state->approveRemotely(request), answer));
        EXPECT_TRUE(waitUntil([&] { return shownDialogs(view.window()).size() == before + 1; }));
        view.grab();
        return answer;
    }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Harlune.Desk.State")}};
    std::unique_ptr<AppState> state;
    // Keeps the task of each request while its dialog is open and the test goes on.
    std::vector<QCoro::Task<void>> running;
};

TEST_F(ApprovalDialogsTest, OnlyAllowAnswersYes) {
    // Each case is one way to close the dialog; only the Allow button may yield true.
    struct Case {
        const char* name;
        std::function<void(ViewHarness&, QQuickItem* dialog)> act;
        bool allowed;
    };
    const QList<Case> cases = {
        {"Allow",
         [](ViewHarness& v, QQuickItem* d) {
             v.click(harlune::ui::testing::findItem(d, QStringLiteral("approval-allow")));
         },
         true},
        {"Don’t allow",
         [](ViewHarness& v, QQuickItem* d) {
             v.click(harlune::ui::testing::findItem(d, QStringLiteral("approval-deny")));
         },
         false},
        {"Escape", [](ViewHarness& v, QQuickItem*) { QTest::keyClick(v.window(), Qt::Key_Escape); }, false},
        {"tap outside",
         [](ViewHarness& v, QQuickItem*) { QTest::mouseClick(v.window(), Qt::LeftButton, {}, QPoint(8, 8)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer =
            ask({{"server", "Calendar"}, {"tool", "Book a table"}, {"args", {{"seats", 2}}}, {"id", c.name}});
        const QList<QQuickItem*> dialogs = shownDialogs(view.window());
        // Holds for later cases because each round ends by waiting for its dialog to disappear.
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_FALSE(answer->has_value());
        c.act(view, dialogs.first());
        EXPECT_TRUE(waitUntil([&] { return answer->has_value() && shownDialogs(view.window()).isEmpty(); }));
        // With no answer, value_or gives the opposite of what is expected, so the check fails
        // instead of reading an empty optional.
        EXPECT_EQ(answer->value_or(!c.allowed), c.allowed);
    }
}

TEST_F(ApprovalDialogsTest, RequestsThatArriveTogetherStackAndAreAnsweredOneByOne) {
    // The first request stays unanswered while the second is made, which is what puts two dialogs
    // on screen at once.
    auto booking = ask({{"server", "Calendar"},
                        {"tool", "Book a table"},
                        {"args", {{"day", "Fri"}, {"seats", 2}}},
                        {"id", "a"}});
    auto mail = ask({{"server", "Mail"}, {"tool", "Send"}, {"args", Json::object()}, {"id", "b"}});
    QList<QQuickItem*> dialogs = shownDialogs(view.window());
    ASSERT_EQ(dialogs.size(), 2);
    const int bookingId = dialogs[0]->property("dialogId").toInt();
    const int mailId = dialogs[1]->property("dialogId").toInt();
    EXPECT_NE(bookingId, mailId);
    EXPECT_EQ(textIn(dialogs[0], "approval-title"), "Allow Calendar › Book a table?");
    EXPECT_EQ(textIn(dialogs[0], "approval-text"),
              "Duz wants to run this action:\n{\"day\":\"Fri\",\"seats\":2}");
    EXPECT_EQ(textIn(dialogs[1], "approval-title"), "Allow Mail › Send?");
    EXPECT_EQ(textIn(dialogs[1], "approval-text"), "Duz wants to run this action:\n{}");
    view.savePng(QStringLiteral("approval-dialogs-stacked"));

    // The newest is on top and answered first; the other keeps waiting.
    view.click(harlune::ui::testing::findItem(dialogs[1], QStringLiteral("approval-allow")));
    EXPECT_TRUE(waitUntil([&] { return mail->has_value() && shownDialogs(view.window()).size() == 1; }));
    // Compares the optional itself, so an answer that never came is unequal to true and fails here
    // too.
    EXPECT_EQ(*mail, true);
    EXPECT_FALSE(booking->has_value());
    dialogs = shownDialogs(view.window());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0]->property("dialogId").toInt(), bookingId);

    // Escape goes to the window, not to a chosen dialog, so it must reach the one that was
    // underneath.
    QTest::keyClick(view.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return booking->has_value() && shownDialogs(view.window()).isEmpty(); }));
    EXPECT_EQ(*booking, false);
}

TEST_F(ApprovalDialogsTest, LongAndMarkedUpRequestsStayInsideTheWindowAsPlainText) {
    Json args = Json::object();
    // Sixty values of 80 characters make 4800 characters before the field names, far more than a
    // window of 672 by 472 can show at once.
    for (int i = 0; i < 60; ++i)
        args["field" + std::to_string(i)] = std::string(80, 'x');
    const QString server = QStringLiteral("<b>Shop</b> ") + QString(300, u'ش');
    auto answer = ask({{"server", platform::toStdString(server)}, {"tool", "<i>Send</i>"}, {"args", args}});
    const QList<QQuickItem*> dialogs = shownDialogs(view.window());
    ASSERT_EQ(dialogs.size(), 1);
    // The tags must still be in the title as typed characters; the 300 letters after them are
    // right-to-left text without a break.
    EXPECT_TRUE(textIn(dialogs[0], "approval-title").startsWith(QStringLiteral("Allow <b>Shop</b> ")));
    // Maps the dialog's own rectangle to scene coordinates, so the four checks below compare it
    // with the window's edges whatever its parents' offsets.
    const QRectF inWindow =
        dialogs[0]->mapRectToScene(QRectF(0, 0, dialogs[0]->width(), dialogs[0]->height()));
    EXPECT_GE(inWindow.left(), 0);
    EXPECT_GE(inWindow.top(), 0);
    EXPECT_LE(inWindow.right(), view.window()->width());
    EXPECT_LE(inWindow.bottom(), view.window()->height());
    view.savePng(QStringLiteral("approval-dialog-long"));
    view.click(harlune::ui::testing::findItem(dialogs[0], QStringLiteral("approval-deny")));
    EXPECT_TRUE(waitUntil([&] { return answer->has_value(); }));
    EXPECT_EQ(*answer, false);
}

} // namespace
} // namespace harlune::desk::testing
