/*
 * Drives the customers list and the member sheet as a person would, by typing, clicking and
 * pressing keys, and checks both the shown texts and the state objects behind them. A test writes
 * its own members file when it needs one, then starts the engine, shows the screen and waits for
 * the load, in that order. Loads, saves and the making of rows finish later, so results are polled
 * with waitUntil. Items are found by object name at each use, since rows and sheets come and go.
 * What was asked of the business is checked through the request counts of the remote.
 */
#include "brenvik_app/src/cloud/business/hub/customers_screen.h"
#include "brenvik_app/src/cloud/business/hub/member_sheet.h"
#include "brenvik_app/src/cloud/business/hub/tests/customers_fixture.h"
#include "harlune_ui/testing/unnamed_icon_buttons.h"

#include <gtest/gtest.h>

namespace brenvik::customers_testing {
namespace {

// Lookups that mostly put up with a missing item, answering null, false or an empty string, so
// they can be polled while the screen is still being built. The sheet helpers do need the pages
// object, so call them only after showScreen().
class CustomersViewTest : public CustomersEngineTest {
protected:
    // Read from the view on each call and not kept, because some tests show the screen several
    // times and need the state of the view now in place.
    CustomersScreenState* screenState() {
        QQuickItem* view = item(QStringLiteral("view"));
        return view ? view->property("screenState").value<CustomersScreenState*>() : nullptr;
    }
    // Goes from the pages object to the open sheet's body and from there to its state. With no
    // sheet open the result is null, so a wait has to test the pointer before it asks about
    // loading.
    MemberSheetState* sheetState() {
        const QVariant open = pagesObject()->property("sheet");
        auto* body = open.value<QObject*>();
        return body ? body->property("sheetState").value<MemberSheetState*>() : nullptr;
    }
    QObject* pagesObject() { return harness->root()->findChild<QObject*>(QStringLiteral("pages")); }
    int sheetsOpened() { return pagesObject()->property("opened").toInt(); }
    // Controls with a "label" property answer with that, the others with "text"; an invalid
    // QVariant means the property does not exist. A missing item gives the same empty string as an
    // empty field, so an expected empty text alone does not prove that the item is there.
    QString textOf(const QString& name) {
        QQuickItem* found = item(name);
        if (!found)
            return {};
        const QVariant label = found->property("label");
        return label.isValid() ? label.toString() : found->property("text").toString();
    }
    // False covers both an item that was not made and one that is hidden, itself or through a
    // parent.
    bool visible(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // An empty string means that nothing has the focus, or that the focused item has no object
    // name.
    QString focused() {
        QQuickItem* now = harness->window()->activeFocusItem();
        return now ? now->objectName() : QString();
    }
    // The names of the items Tab reaches from `first`, `steps` presses.
    QStringList tabOrder(const QString& first, int steps) {
        // The first item must already exist, as the pointer is not checked. Its own name is
        // recorded before any key press, so 4 steps give a list of 5 names.
        item(first)->forceActiveFocus(Qt::TabFocusReason);
        QStringList order{focused()};
        for (int step = 0; step < steps; ++step) {
            harlune::ui::testing::pressKey(harness->window(), Qt::Key_Tab);
            order << focused();
        }
        return order;
    }
    QString spokenName(const QString& name) {
        QQuickItem* found = item(name);
        return found ? harlune::ui::testing::spokenNameOf(found) : QString();
    }
    // A failed load ends the wait as well, so the test goes on to its own checks and does not sit
    // until the time runs out. A true result therefore does not mean that members arrived.
    bool waitLoaded() {
        return waitUntil([&] {
            return screenState() && (screenState()->loaded() || !screenState()->loadError().isEmpty());
        });
    }
};

// Follows one change of points the whole way: find the member, open the sheet, add 50, see 140
// become 190 there, then see 190 in the list.
TEST_F(CustomersViewTest, OpensAMemberChangesThePointsAndReadsTheBalanceBack) {
    startEngine();
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    // The load fills the model, but the row items are made by the view afterwards, so a row needs
    // a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("member-1")) != nullptr; }));
    EXPECT_TRUE(visible(QStringLiteral("customers-search")));
    EXPECT_EQ(textOf(QStringLiteral("customers-count")), QStringLiteral("4 members"));
    savePicture(QStringLiteral("customers_list_light"));

    // Letter case and outer spaces do not count in the match: "  ANN " narrows four members to
    // two.
    harness->type(QStringLiteral("customers-search"), QStringLiteral("  ANN "));
    ASSERT_TRUE(waitUntil([&] { return screenState()->members()->rowCount() == 2; }));
    EXPECT_EQ(textOf(QStringLiteral("customers-count")), QStringLiteral("2 members"));
    // The model shrinks first and the row item goes later, hence a second wait.
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("member-3")) == nullptr; }));

    harness->click(QStringLiteral("member-1"));
    ASSERT_EQ(sheetsOpened(), 1);
    ASSERT_TRUE(waitUntil([&] { return sheetState() && !sheetState()->loading(); }));
    // The balance stands between U+2066 and U+2069 in the English text too, so the marks belong in
    // the expected string.
    EXPECT_EQ(textOf(QStringLiteral("member-points")),
              QStringLiteral("Points: ") + QChar(0x2066) + "140" + QChar(0x2069));
    ASSERT_TRUE(item(QStringLiteral("points-entry-4")));
    savePicture(QStringLiteral("customers_sheet_light"));

    // A typed plus sign is accepted, and "+50" has to leave as the number 50, not as text.
    harness->type(QStringLiteral("points-n"), QStringLiteral("+50"));
    harness->type(QStringLiteral("points-note"), QStringLiteral("Welcome back"));
    harness->click(QStringLiteral("points-save"));
    ASSERT_TRUE(waitUntil([&] { return remote->sentCount(QStringLiteral("business.adjustPoints")) == 1; }));
    // The whole object is compared, so an extra or a missing field fails the test as well.
    EXPECT_EQ(remote->sent(QStringLiteral("business.adjustPoints"))["n"],
              (Json{{"customer", 1}, {"points", 50}, {"note", "Welcome back"}}));
    // Waits for both the end of the save and the new balance: the request being sent says nothing
    // yet about either. 140 + 50 gives 190.
    ASSERT_TRUE(waitUntil([&] { return !sheetState()->saving() && sheetState()->info()->balance == 190; }));
    EXPECT_EQ(textOf(QStringLiteral("member-points")),
              QStringLiteral("Points: ") + QChar(0x2066) + "190" + QChar(0x2069));
    // After a change that went through, both fields are emptied, so a second press does not start
    // from the same number and note.
    EXPECT_EQ(textOf(QStringLiteral("points-n")), QString());
    EXPECT_EQ(textOf(QStringLiteral("points-note")), QString());

    // Closing the sheet loads the list again, with the new balance.
    QMetaObject::invokeMethod(pagesObject(), "close", Q_ARG(QVariant, QVariant()));
    // The first request came from showing the screen. A sent request is not yet an answered one,
    // so the new balance gets its own wait below.
    ASSERT_TRUE(waitUntil([&] { return remote->sentCount(QStringLiteral("business.customers")) == 2; }));
    ASSERT_TRUE(waitUntil([&] {
        const Member* anna = screenState()->members()->memberAt(0);
        return anna && anna->points == 190;
    }));
    // The reload keeps the search exactly as typed, outer spaces included, so the person comes
    // back to the list they left.
    EXPECT_EQ(screenState()->query(), QStringLiteral("  ANN "));
}

// Points are whole numbers, so 2.5 is refused within the sheet itself. The message is there right
// after the click, which is why nothing is waited for, and no request goes out.
TEST_F(CustomersViewTest, ARefusedNumberShowsItsProblemInTheSheet) {
    startEngine();
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("member-2")) != nullptr; }));
    harness->click(QStringLiteral("member-2"));
    ASSERT_TRUE(waitUntil([&] { return sheetState() && !sheetState()->loading(); }));
    harness->type(QStringLiteral("points-n"), QStringLiteral("2.5"));
    harness->click(QStringLiteral("points-save"));
    EXPECT_TRUE(visible(QStringLiteral("points-save-error")));
    EXPECT_EQ(textOf(QStringLiteral("points-save-error")),
              QStringLiteral("Type the points to add, or a minus number to take off."));
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.adjustPoints")), 0);
}

TEST_F(CustomersViewTest, WithPointsOffTheSheetHasNoPointsPartAndAsksNothing) {
    // The closing false turns the points off for this business. The file is written before the
    // engine starts, so the first load already finds it that way.
    writeMembersFile(
        dataDir(),
        {StoredMember{1, QStringLiteral("Anna"), QStringLiteral("anna@x.test"), {}, {}, 2, 0, {}, false}}, {},
        false);
    startEngine();
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    EXPECT_FALSE(screenState()->pointsOn());
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("member-1")) != nullptr; }));
    harness->click(QStringLiteral("member-1"));
    // The sheet has no points to fetch here, so its state is checked straight after the click,
    // without a wait for loading to end.
    ASSERT_TRUE(sheetState());
    EXPECT_FALSE(visible(QStringLiteral("member-points")));
    EXPECT_FALSE(visible(QStringLiteral("points-save")));
    EXPECT_EQ(textOf(QStringLiteral("member-offersAndNews")), QStringLiteral("No, thanks"));
    // One full request and answer over the same model. A points request made by opening the sheet
    // has had time to be counted by then, which gives the zero below its meaning.
    const CustomersAnswer probe = platform::testing::runTask(RpcCustomersApi(model.get()).customers());
    EXPECT_EQ(probe.members.size(), 1u);
    EXPECT_EQ(remote->sentCount(QStringLiteral("business.points")), 0);
}

// Takes the list, the sheet, a search without hits and a failed reload through three looks, and
// saves pictures of the list, the sheet and the error.
TEST_F(CustomersViewTest, StatesInEveryLook) {
    const struct {
        const char* suffix;
        const char* wording;
        Look look;
    } looks[] = {{"light", "en", {}}, {"dark", "en", {true, false}}, {"persian", "faDigits", {false, true}}};
    // The members differ in their gaps: the first has every field and markup in the name, the
    // second only an email, the third a Persian name and a phone but no points, and the fourth
    // nothing to be called by. The movements give the first member's sheet an expiry, an earning
    // and a manual change.
    writeMembersFile(
        dataDir(),
        {StoredMember{1, QStringLiteral("<b>Anna</b> Fischer"), QStringLiteral("anna@example.test"),
                      QStringLiteral("+44 7700 900101"), QStringLiteral("2024-11-02T09:00:00Z"), 12, 2, 140,
                      true},
         StoredMember{2, {}, QStringLiteral("ann.lee@example.test"), {}, {}, 1, 0, 20, false},
         StoredMember{
             3, QStringLiteral("امید رحیمی"), {}, QStringLiteral("+44 7700 900303"), {}, 3, 1, {}, {}},
         StoredMember{4, {}, {}, {}, {}, 0, 0, {}, {}}},
        {StoredMovement{1, QStringLiteral("2025-01-31T10:00:00Z"), -10, QStringLiteral("expire"),
                        QStringLiteral("No orders for 6 months")},
         StoredMovement{1, QStringLiteral("2025-01-20T10:00:00Z"), 40, QStringLiteral("earn"), {}},
         StoredMovement{1, QStringLiteral("2025-01-02T10:00:00Z"), 10, QStringLiteral("adjust"), {}}});
    startEngine();
    for (const auto& each : looks) {
        SCOPED_TRACE(each.suffix);
        const QString wording = QString::fromLatin1(each.wording);
        const QString suffix = QString::fromLatin1(each.suffix);
        // The engine is started once, before the loop; only the screen is shown anew for each
        // look, so each round waits for its load and rows again.
        ASSERT_TRUE(showScreen(wording, each.look));
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("member-4")) != nullptr; }));
        savePicture(QStringLiteral("customers_list_") + suffix);
        harness->click(QStringLiteral("member-1"));
        ASSERT_TRUE(waitUntil([&] { return sheetState() && !sheetState()->loading(); }));
        savePicture(QStringLiteral("customers_sheet_") + suffix);
        // The method is found by name and argument types, and QML functions take QVariant
        // arguments, so an empty QVariant is passed. A call that does not match only returns
        // false, which is not checked here.
        QMetaObject::invokeMethod(pagesObject(), "close", Q_ARG(QVariant, QVariant()));
        harness->type(QStringLiteral("customers-search"), QStringLiteral("nobody here"));
        ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("customers-nobody")); }));
        // The error beside the members already shown.
        screenState()->setModelObject(nullptr);
        // With the model object taken away the load has nothing to ask and fails, which brings up
        // the error without a fault in the engine.
        screenState()->load();
        ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("customers-error")); }));
        EXPECT_TRUE(visible(QStringLiteral("customers-retry")));
        savePicture(QStringLiteral("customers_error_") + suffix);
    }
}

// A business without members gets "customers-empty" and no search field, as there is nothing to
// search. This differs from "customers-nobody", which appears when a search finds no one.
TEST_F(CustomersViewTest, EmptyAndFailedFirstLoads) {
    writeMembersFile(dataDir(), {});
    startEngine();
    const struct {
        const char* suffix;
        const char* wording;
        Look look;
    } looks[] = {{"light", "en", {}}, {"dark", "en", {true, false}}, {"persian", "faDigits", {false, true}}};
    for (const auto& each : looks) {
        SCOPED_TRACE(each.suffix);
        ASSERT_TRUE(showScreen(QString::fromLatin1(each.wording), each.look));
        ASSERT_TRUE(waitLoaded());
        ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("customers-empty")); }));
        EXPECT_FALSE(visible(QStringLiteral("customers-search")));
        EXPECT_FALSE(visible(QStringLiteral("customers-loading")));
        savePicture(QStringLiteral("customers_empty_") + QString::fromLatin1(each.suffix));
    }
}

TEST_F(CustomersViewTest, AFirstLoadWithoutAnEngineShowsTheErrorAndRetries) {
    // No engine at all: a first load that fails shows no skeleton beside its error; Retry asks again.
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("customers-error")); }));
    // The apostrophe is the curly one, as in the shown text; a straight one would not match.
    EXPECT_EQ(textOf(QStringLiteral("customers-error")), QStringLiteral("The business isn’t connected."));
    EXPECT_FALSE(visible(QStringLiteral("customers-loading")));
    EXPECT_FALSE(visible(QStringLiteral("customers-search")));
    harness->click(QStringLiteral("customers-retry"));
    // Attempts are counted, not successes: one from showing the screen and one from Retry. The
    // second is counted as soon as it starts, so no wait is needed.
    EXPECT_EQ(screenState()->loads(), 2u);
    savePicture(QStringLiteral("customers_first_error_light"));
}

TEST_F(CustomersViewTest, KeysLabelsAndFocusOrder) {
    startEngine();
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("member-4")) != nullptr; }));
    EXPECT_EQ(spokenName(QStringLiteral("customers-search")), QStringLiteral("Name, email or phone"));
    // The spoken name keeps the marks U+2068 and U+2069 around it. They let a name take the
    // direction of its own first strong letter without turning the text beside it.
    EXPECT_EQ(spokenName(QStringLiteral("member-1")),
              QChar(0x2068) + QStringLiteral("Anna Fischer") + QChar(0x2069));
    // Comparing with an empty list, and not just a count, makes a failure print the names of the
    // buttons concerned.
    EXPECT_EQ(harlune::ui::testing::unnamedIconButtons(harness->window()->contentItem()), QStringList());
    // Four presses go from the search field through the four rows. The fourth row must already be
    // made, hence the wait for "member-4" above.
    EXPECT_EQ(
        tabOrder(QStringLiteral("customers-search"), 4),
        (QStringList{QStringLiteral("customers-search"), QStringLiteral("member-1"),
                     QStringLiteral("member-2"), QStringLiteral("member-3"), QStringLiteral("member-4")}));

    // Return on a focused row opens its member, as a tap does.
    item(QStringLiteral("member-2"))->forceActiveFocus(Qt::TabFocusReason);
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Return);
    ASSERT_EQ(sheetsOpened(), 1);
    ASSERT_TRUE(waitUntil([&] { return sheetState() && !sheetState()->loading(); }));
    EXPECT_EQ(sheetState()->member().email, QStringLiteral("ann.lee@example.test"));
    EXPECT_EQ(spokenName(QStringLiteral("points-n")), QStringLiteral("Points to add or remove"));
    EXPECT_EQ(spokenName(QStringLiteral("points-note")), QStringLiteral("Why (they see it)"));
    EXPECT_EQ(spokenName(QStringLiteral("points-save")), QStringLiteral("Change points"));
    EXPECT_EQ(textOf(QStringLiteral("member-email")), QStringLiteral("ann.lee@example.test"));
    EXPECT_EQ(textOf(QStringLiteral("member-orders")), QStringLiteral("1"));
    EXPECT_EQ(textOf(QStringLiteral("member-offersAndNews")), QStringLiteral("No, thanks"));
    // Tab follows the order in which the change is filled in: the number, the reason, then the
    // button.
    EXPECT_EQ(tabOrder(QStringLiteral("points-n"), 2),
              (QStringList{QStringLiteral("points-n"), QStringLiteral("points-note"),
                           QStringLiteral("points-save")}));
}

// Checks two things at once: names with markup or direction marks appear just as typed, and a long
// list does not make an item for each member.
TEST_F(CustomersViewTest, TenThousandMembersWithMarkupAndBidiInTheirNamesShowAsPlainText) {
    // The remainder of the id by 4 picks the name, so rows 1 to 4 show all four kinds: row 1 takes
    // the one with the U+202E override and row 4, with remainder 0, the bold one.
    const QString names[] = {QStringLiteral("<b>Bold</b> %1"), QStringLiteral("\u202Eevil %1"),
                             QStringLiteral("<img src=\"x.png\"> &amp; %1"),
                             QStringLiteral("<a href=\"https://x.test\">link</a> %1")};
    std::vector<StoredMember> members;
    members.reserve(10'000);
    for (int at = 1; at <= 10'000; ++at) {
        StoredMember member;
        member.id = at;
        member.name = names[at % 4].arg(at);
        member.email = QStringLiteral("m%1@example.test").arg(at);
        member.orders = at % 7;
        // Two of three members get an invalid QVariant, which means no points value at all and not
        // zero points.
        member.points = at % 3 == 0 ? QVariant(at) : QVariant();
        members.push_back(member);
    }
    writeMembersFile(dataDir(), members);
    startEngine();
    ASSERT_TRUE(showScreen());
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(screenState()->members()->rowCount(), 10'000);
    // The count is written without a thousands separator.
    EXPECT_EQ(textOf(QStringLiteral("customers-count")), QStringLiteral("10000 members"));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("member-4")) != nullptr; }));
    for (int id = 1; id <= 4; ++id) {
        SCOPED_TRACE(id);
        QQuickItem* row = item(QStringLiteral("member-%1").arg(id));
        ASSERT_TRUE(row);
        // Each row has a "member-title" of its own, so the search starts from the row and not from
        // the window.
        QQuickItem* title = harlune::ui::testing::findItem(row, QStringLiteral("member-title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->property("textFormat").toInt(), 0); // Text.PlainText
        // The tags and "&amp;" must come back letter for letter. The closing U+2069 also ends an
        // override opened inside the name, so U+202E in row 1 does not reorder what follows the
        // title.
        EXPECT_EQ(title->property("text").toString(), QChar(0x2068) + names[id % 4].arg(id) + QChar(0x2069));
    }
    // Only the rows in sight are made.
    int made = 0;
    QQuickItem* list = item(QStringLiteral("customers-list"));
    ASSERT_TRUE(list);
    // The rows of a list view are direct children of its contentItem. The titles sit deeper inside
    // the rows, so they are not counted although their names begin with "member-" too.
    for (QQuickItem* child : list->property("contentItem").value<QQuickItem*>()->childItems())
        made += child->objectName().startsWith(QStringLiteral("member-")) ? 1 : 0;
    // The lower bound catches a count that matched nothing; the upper one leaves room for rows
    // kept ready just outside the view.
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 100);
    savePicture(QStringLiteral("customers_many_light"));

    // 9997 leaves 1 when divided by 4, so that member has the "evil" name, and the number makes it
    // the only hit. The invisible mark before the word does not get in the way of the match.
    harness->type(QStringLiteral("customers-search"), QStringLiteral("evil 9997"));
    ASSERT_TRUE(waitUntil([&] { return screenState()->members()->rowCount() == 1; }));
    EXPECT_EQ(screenState()->members()->memberAt(0)->id, 9997);
    EXPECT_EQ(textOf(QStringLiteral("customers-count")), QStringLiteral("1 member"));
    ASSERT_TRUE(waitUntil([&] { return item(QStringLiteral("member-9997")) != nullptr; }));
}

} // namespace
} // namespace brenvik::customers_testing
