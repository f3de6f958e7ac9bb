/*
 * Loads the delete sheet as real QML in a window and checks what it shows, asks for and lets the
 * keyboard reach. The fixture swaps the global DeletionApi factory for one whose objects share the
 * test's plan and request log, so a test writes its plan first, then opens the sheet and reads
 * items by object name. Opening waits for the summary to appear, which means the checks run on a
 * sheet that has its count. The original factory returns after each test.
 */
#include "brenvik_app/src/cloud/business/deleting/delete_sheet_state.h"
#include "brenvik_app/src/cloud/business/engine/deletion_api.h"
#include "platform/testing/checkout_paths.h"

#include "harlune_ui/testing/view_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik {
namespace {

using harlune::ui::testing::ViewHarness;

// Answers every preview at once with the plan the test set, and notes what was asked.
class ReadyDeletion : public DeletionApi {
public:
    QCoro::Task<DeletePlan> preview(DeleteRequest request) const override {
        // The request is noted before the answer, so a test can compare exactly what the sheet
        // sent. The method is const, yet it may append because only the pointer is const here, not
        // the vector behind it.
        asked->push_back(request.toJson());
        // The plan is parsed anew on each call, so a preview sees whatever the test last wrote
        // into it.
        co_return DeletePlan::fromJson(*plan);
    }
    // Present because the interface needs it; no test here presses the delete button, so the empty
    // plan is not looked at.
    QCoro::Task<DeletePlan> remove(DeleteRequest, qint64) const override { co_return DeletePlan{}; }

    // Shared, because the factory hands out new objects while the test holds only the fixture's
    // own one. Tests must write through the pointer (*fake.plan = ...): pointing it at another
    // Json after SetUp would leave the factory with the old one.
    std::shared_ptr<Json> plan = std::make_shared<Json>();
    std::shared_ptr<std::vector<Json>> asked = std::make_shared<std::vector<Json>>();
};

class RecordDeletionView : public ::testing::Test {
protected:
    void SetUp() override {
        saved = DeletionApi::make;
        DeletionApi::make = [plan = fake.plan, asked = fake.asked](harlune::ui::AppModel*) {
            auto api = std::make_unique<ReadyDeletion>();
            api->plan = plan;
            api->asked = asked;
            return std::unique_ptr<DeletionApi>(std::move(api));
        };
    }
    void TearDown() override {
        // The sheet goes while the replaced factory is still in place, and only then is the real
        // one put back.
        if (view.root())
            delete view.root();
        DeletionApi::make = saved;
    }
    // `lists` is pasted in as a QML expression and `wording` as the inside of a quoted string, so
    // ["orders"] becomes lists: ["orders"]. A failed load returns false without waiting; otherwise
    // the result is false when the summary does not become visible within the default wait of
    // qWaitFor.
    bool open(const char* lists, const char* wording, harlune::ui::testing::Look look = {}) {
        const bool loaded = view.load(
            QStringLiteral("DeleteSheetView { objectName: \"sheet\"; width: 520; height: 620; lists: %1; "
                           "wording: \"%2\" }")
                .arg(QString::fromLatin1(lists), QString::fromLatin1(wording)),
            {520, 620}, look);
        return loaded && QTest::qWaitFor([&] {
                   return view.find(QStringLiteral("delete-summary")) &&
                          view.find(QStringLiteral("delete-summary"))->isVisible();
               });
    }
    // Call only after open() succeeded, since the sheet item is used without a null check.
    DeleteSheetState* state() const {
        return qvariant_cast<DeleteSheetState*>(view.find(QStringLiteral("sheet"))->property("viewState"));
    }
    // The pictures are for looking at; no test compares them. The folder is made first because
    // saving an image does not create it.
    void savePng(const char* name) {
        QDir().mkpath(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)));
        view.grab().save(platform::testing::buildPath(QStringLiteral(BUSINESS_PNG_DIR)) + u'/' +
                         QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    ReadyDeletion fake;
    // The factory found at SetUp, kept so that later tests in the same process get it back.
    DeletionApi::Factory saved;
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Business")}};
};

TEST_F(RecordDeletionView, OneListShowsNoSwitchAndTheOrderChoices) {
    *fake.plan = Json{{"count", 3}, {"summary", "3 orders · £19.75"}};
    ASSERT_TRUE(open("[\"orders\"]", "en")) << view.errors().toStdString();
    // The switch is still in the item tree with one list, only invisible, which is why it can be
    // found and asked.
    EXPECT_FALSE(view.find(QStringLiteral("delete-list"))->isVisible());
    for (const char* key :
         {"delete-when", "delete-payment", "delete-fulfilment", "delete-source", "delete-status"})
        EXPECT_TRUE(view.find(QString::fromLatin1(key))->isVisible()) << key;
    EXPECT_EQ(view.property(QStringLiteral("delete-summary"), "text").toString(),
              QStringLiteral("3 orders · £19.75"));
    EXPECT_EQ(view.property(QStringLiteral("delete-go"), "label").toString(), QStringLiteral("Delete 3"));
    EXPECT_TRUE(view.property(QStringLiteral("delete-go"), "enabled").toBool());
    // Opening asks exactly once, for the sheet's only list and for today, and filters the user has
    // not touched are left out of the request.
    EXPECT_EQ(*fake.asked, (std::vector<Json>{Json{{"list", "orders"}, {"day", "today"}}}));
    savePng("delete_sheet_light");
}

TEST_F(RecordDeletionView, TwoListsShowTheSwitchAndCallsHideTheOrderRows) {
    *fake.plan = Json{{"count", 0}, {"summary", "0 calls"}};
    ASSERT_TRUE(open("[\"orders\", \"calls\"]", "en")) << view.errors().toStdString();
    EXPECT_TRUE(view.find(QStringLiteral("delete-list"))->isVisible());
    EXPECT_EQ(state()->list(), QStringLiteral("orders"));
    state()->chooseList(QStringLiteral("calls"));
    // Choosing a list starts a new count, so the rows and the button are checked only once that
    // count has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state()->counting(); }));
    EXPECT_FALSE(view.find(QStringLiteral("delete-payment"))->isVisible());
    EXPECT_FALSE(view.find(QStringLiteral("delete-status"))->isVisible());
    EXPECT_TRUE(view.find(QStringLiteral("delete-when"))->isVisible());
    // A count of 0 drops the number from the label, where 3 gives "Delete 3", and turns the button
    // off.
    EXPECT_EQ(view.property(QStringLiteral("delete-go"), "label").toString(), QStringLiteral("Delete"));
    EXPECT_FALSE(view.property(QStringLiteral("delete-go"), "enabled").toBool());
    delete view.root();
    ASSERT_TRUE(open("[\"calls\"]", "en", {.dark = true})) << view.errors().toStdString();
    savePng("delete_sheet_dark");
}

TEST_F(RecordDeletionView, PersianIsMirroredWithPersianWords) {
    *fake.plan = Json{{"count", 2}, {"kept", 1}, {"waiting", 1}, {"total", 12.5}, {"summary", "2 orders"}};
    ASSERT_TRUE(open("[\"orders\", \"bookings\"]", "faDigits", {.rtl = true})) << view.errors().toStdString();
    EXPECT_EQ(view.property(QStringLiteral("delete-go"), "label").toString(),
              QStringLiteral("حذف \u2066۲\u2069 مورد"));
    const QString summary = view.property(QStringLiteral("delete-summary"), "text").toString();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("\u2066۲\u2069 مورد از سفارش‌ها")))
        << summary.toStdString();
    // 12.5 is shown with two decimals, Persian digits and the Persian decimal sign, inside
    // direction isolates (U+2066 to U+2069) that keep the amount in one piece within right-to-left
    // text.
    EXPECT_TRUE(summary.contains(QStringLiteral("\u2066£۱۲٫۵۰\u2069"))) << summary.toStdString();
    EXPECT_TRUE(view.find(QStringLiteral("sheet"))->property("rtl").toBool());
    savePng("delete_sheet_persian");
}

// Tab walks the sheet in reading order, left to right and right to left alike, past the rows the list
// hides: the list switch, the day, the order filters, the status, then the delete button.
TEST_F(RecordDeletionView, TabWalksTheControlsInReadingOrder) {
    struct Case {
        const char* lists;
        const char* wording;
        harlune::ui::testing::Look look;
        QStringList expected;
    };
    // Each segment of the list switch is a stop of its own, which makes eight stops. With calls
    // chosen the four order rows drop out, leaving four.
    const QStringList orders{QStringLiteral("segment-orders"),    QStringLiteral("segment-bookings"),
                             QStringLiteral("delete-when"),       QStringLiteral("delete-payment"),
                             QStringLiteral("delete-fulfilment"), QStringLiteral("delete-source"),
                             QStringLiteral("delete-status"),     QStringLiteral("delete-go")};
    const Case cases[] = {
        {"[\"orders\", \"bookings\"]", "en", {}, orders},
        {"[\"orders\", \"bookings\"]", "fa", {.rtl = true}, orders},
        {"[\"calls\", \"orders\"]",
         "en",
         {},
         {QStringLiteral("segment-calls"), QStringLiteral("segment-orders"), QStringLiteral("delete-when"),
          QStringLiteral("delete-go")}},
    };
    *fake.plan = Json{{"count", 4}, {"summary", "4 records"}};
    for (const Case& shown : cases) {
        SCOPED_TRACE(std::string(shown.lists) + " " + shown.wording);
        ASSERT_TRUE(open(shown.lists, shown.wording, shown.look)) << view.errors().toStdString();
        // Tab passes over disabled items, so the walk starts only when the count of 4 has enabled
        // the delete button.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.find(QStringLiteral("delete-go"))->isEnabled(); }));
        QQuickItem* first = view.find(shown.expected.front());
        ASSERT_TRUE(first);
        first->forceActiveFocus(Qt::TabFocusReason);
        QStringList walked;
        // Two steps more than expected are recorded, so a hidden item that took focus just after
        // the button would show up too. Only the leading part is compared with the expected order.
        for (int i = 0; i < shown.expected.size() + 2; ++i) {
            QQuickItem* focused = view.window()->activeFocusItem();
            // A step with no focused item is kept as an empty name, so later names do not move up
            // and hide the gap.
            walked << (focused ? focused->objectName() : QString());
            QTest::keyClick(view.window(), Qt::Key_Tab);
        }
        EXPECT_EQ(walked.mid(0, shown.expected.size()), shown.expected) << walked.join(u' ').toStdString();
        // Hidden rows take no stop on the way.
        for (const char* hidden : {"delete-list", "delete-retry"})
            EXPECT_FALSE(walked.contains(QString::fromLatin1(hidden))) << hidden;
    }
}

} // namespace
} // namespace brenvik
