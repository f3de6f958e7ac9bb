/*
 * Drives the menu availability page offscreen against a real engine and checks both ends: what the
 * user sees and the exact parameters the engine receives. A test makes its apps first, then shows
 * the page, which loads its answer from the engine; presses on the page's controls then send
 * changes. Because calls run asynchronously, the tests wait for the call to be sent and for the
 * page to settle before they compare anything. The engine is shared by the suite, so the recorded
 * calls are cleared on the way and indexes count from the latest showing of the page.
 */
#include "brenvik_app/src/cloud/pages/menu/tests/menu_fixture.h"

#include <QDateTime>

#include <algorithm>

#include <gtest/gtest.h>

namespace brenvik::menu_testing {
namespace {

// U+2068 opens a first-strong isolate and U+2069 closes it, so a name's own writing direction
// can't reorder the sentence around it.
const QChar kIsolate(0x2068);
const QChar kPop(0x2069);

// The snack sentences carry dish and category names wrapped this way, so an expected snack must
// hold the two invisible characters too.
QString isolated(const QString& text) {
    return kIsolate + text + kPop;
}

// Adds to the menu fixture what is particular to this page: showing it, waiting until it has
// settled, reading its groups and scrolling to a control.
class MenuPageTest : public MenuViewTest {
protected:
    // Loads the page and returns its state once the first load has ended, with an answer or with
    // an error. The section goes into the view's QML as a property; an empty one leaves the
    // property out, so the page keeps its default. Returns null when the view or its state can't
    // be found, so callers assert on the result before using it.
    MenuAvailabilityPageState* showPage(const QString& wording = QStringLiteral("en"), Look look = {},
                                        const QString& section = {}) {
        const QString more = section.isEmpty() ? QString() : QStringLiteral("section: \"%1\"").arg(section);
        if (!showView(QStringLiteral("MenuAvailabilityPage"), wording, look, {760, 1000}, more))
            return nullptr;
        MenuAvailabilityPageState* page = state<MenuAvailabilityPageState>();
        // EXPECT with a return by hand, since the ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_NE(page, nullptr);
        if (!page)
            return nullptr;
        EXPECT_TRUE(settled(*page));
        harness->grab();
        return page;
    }
    // The bakery's owner opens the page.
    MenuAvailabilityPageState* showAsOwner(const QString& section = {}) {
        signInToWorkspace(QStringLiteral("acct_owner"), kBakery);
        return showPage(QStringLiteral("en"), {}, section);
    }
    // Waits up to 20 seconds until nothing is loading or changing. Asking for an answer or an
    // error as well keeps a page that hasn't begun its first load from counting as settled. After
    // a first answer this can be true at once, so a test that presses a button waits for the sent
    // call before it calls this.
    bool settled(MenuAvailabilityPageState& page) {
        return QTest::qWaitFor(
            [&] { return !page.loading() && !page.changing() && (page.answer() || page.error()); }, 20'000);
    }
    // The named parameters of the nth recorded call, counted from 0, as JSON text. Comparing text
    // rather than values makes the order of the parameters count, and an extra one fails too.
    QString sentNamed(const char* method, int nth) {
        return platform::dumpJsonQ(engine->sent(QString::fromLatin1(method), nth)["n"]);
    }
    // Every group's key, top to bottom.
    QStringList groupKeys(MenuAvailabilityPageState& page) {
        QStringList keys;
        for (const QVariant& group : page.view().value(QStringLiteral("groups")).toList())
            keys << group.toMap().value(QStringLiteral("key")).toString();
        return keys;
    }
    // Row controls are named by a prefix and the dish's id, so dish 12 has "menu-name-12" and
    // "out-item-12".
    QString key(const char* prefix, qint64 id) { return QString::fromLatin1(prefix) + QString::number(id); }
    // Scrolls the page until the control is inside the window, as a person would before tapping it.
    void scrollTo(const QString& name) {
        QQuickItem* flick = item(QStringLiteral("menu-scroll"));
        QQuickItem* target = item(name);
        ASSERT_TRUE(flick && target) << name.toStdString();
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(content);
        // Mapped to the content item and not to the window, so the position doesn't depend on how
        // far the page is already scrolled.
        const QPointF at = target->mapToItem(content, QPointF(0, 0));
        // The furthest the page can scroll. Content shorter than the view would give a negative
        // number, and clamp needs its upper bound to be no less than its lower one.
        const qreal most = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
        // Puts the control a third of the way down the view where the content allows. In a view
        // 900 high, a control at 1500 asks for 1200; with content 1800 high the limit is 900, and
        // 900 is used.
        flick->setProperty("contentY", std::clamp<qreal>(at.y() - flick->height() / 3, 0, most));
        harness->grab();
    }
};

TEST_F(MenuPageTest, EveryDishByCategoryWithItsStateInLightDarkAndPersian) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    const qint64 white = dishNamed(apps[0], QStringLiteral("Flat white"));
    MenuAvailabilityPageState* page = showAsOwner();
    ASSERT_TRUE(page);
    EXPECT_EQ(textOf(QStringLiteral("menu-title")), QStringLiteral("Menu today"));
    EXPECT_EQ(textOf(QStringLiteral("menu-hint")),
              QStringLiteral("“Sold out” takes a dish off until you next open. ••• for other times."));
    EXPECT_EQ(item(QStringLiteral("menu-find"))->property("placeholderText").toString(),
              QStringLiteral("Find a dish"));
    // One app: no chooser.
    EXPECT_FALSE(shownNow(QStringLiteral("menu-app")));
    EXPECT_EQ(groupKeys(*page).first(), QStringLiteral("cat-Coffee"));
    EXPECT_EQ(textOf(QStringLiteral("group-title-cat-Coffee")), QStringLiteral("Coffee"));
    EXPECT_EQ(textOf(key("menu-name-", white)), QStringLiteral("Flat white"));
    EXPECT_EQ(textOf(key("menu-price-", white)), QStringLiteral("£3.30"));
    EXPECT_EQ(textOf(key("menu-on-", white)), QStringLiteral("Available"));
    EXPECT_EQ(textOf(key("out-item-", white)), QStringLiteral("Sold out"));
    EXPECT_TRUE(shownNow(key("more-item-", white)));
    EXPECT_EQ(textOf(QStringLiteral("out-cat-Coffee")), QStringLiteral("All sold out"));
    EXPECT_FALSE(shownNow(QStringLiteral("menu-error")));
    // The refresh button, the search field, then each group's buttons and its dishes' in turn.
    harness->window()->contentItem()->forceActiveFocus();
    // Focus was put on the window's content item just before, so the first Tab lands on the page's
    // first control whatever had the focus earlier.
    const QStringList order = tabOrder(5);
    EXPECT_EQ(order.mid(0, 5), (QStringList{QStringLiteral("menu-refresh"), QStringLiteral("menu-find"),
                                            QStringLiteral("out-cat-Coffee"),
                                            QStringLiteral("more-cat-Coffee"), key("out-item-", white)}));
    savePicture(QStringLiteral("menu-page"));

    // Showing the page again loads a new view, so the earlier page pointer isn't used from here
    // on.
    ASSERT_TRUE(showPage(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("menu-page-dark"));
    ASSERT_TRUE(showPage(QStringLiteral("faDigits"), Look{false, true}));
    EXPECT_EQ(textOf(QStringLiteral("menu-title")), QStringLiteral("منوی امروز"));
    // The Persian wording writes the price £3.30 with Persian digits, so a Persian three must
    // appear in it.
    EXPECT_TRUE(textOf(key("menu-price-", white)).contains(QStringLiteral("۳")));
    EXPECT_EQ(textOf(key("out-item-", white)), QStringLiteral("تمام شد"));
    savePicture(QStringLiteral("menu-page-fa"));
}

TEST_F(MenuPageTest, EachHoldIsSentWithItsNamedParametersInOrderAndConfirmed) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    const qint64 app = apps[0];
    const qint64 white = dishNamed(app, QStringLiteral("Flat white"));
    MenuAvailabilityPageState* page = showAsOwner(QStringLiteral("kitchen"));
    ASSERT_TRUE(page);
    // showView clears the recorded calls before it gives the view its engine, so call 0 is the
    // page's own first load and not the one dishNamed made.
    EXPECT_EQ(sentNamed("menu.availability", 0), QStringLiteral(R"({"section":"kitchen"})"));
    // The hour the time picker is expected to offer, two hours on, wrapped at midnight and padded
    // to two digits: 14 gives "16" and 23 gives "01".
    const QString pickedHour = QStringLiteral("%1").arg((QDateTime::currentDateTime().time().hour() + 2) % 24,
                                                        2, 10, QLatin1Char('0'));
    const QString tomorrow =
        QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch() + 24LL * 3600 * 1000)
            .toLocalTime()
            .date()
            .toString(QStringLiteral("yyyy-MM-dd"));

    // One round of the test: controls pressed in order, then the exact parameters expected in the
    // one call they lead to.
    struct Step {
        const char* name;
        std::vector<QString> presses;
        QString sent;
        // Empty: the engine may refuse the end (a time already past today); the call is what counts.
        QString snack;
        // Compared in both directions only when a snack is given. Without one, true is still
        // checked and false checks nothing.
        bool offAfter;
    };
    // What the engine is sent for the dish: its kind and end, if any, between the app and the section.
    const auto sent = [&](const QString& hold) {
        return QStringLiteral(R"({"app":%1,"item":%2,)").arg(app).arg(white) + hold +
               QStringLiteral(R"("section":"kitchen"})");
    };
    const auto said = [](const QString& tail) { return isolated(QStringLiteral("Flat white")) + tail; };
    const QString on = key("on-item-", white);
    const QString more = key("more-item-", white);
    // The order matters: the button that turns a dish back on is shown only while the dish is off,
    // so a hold is followed by its "back on" step before the next hold. The last hold has none,
    // because the engine may have refused it.
    const Step steps[] = {
        {"sold out today",
         {key("out-item-", white)},
         sent(QStringLiteral(R"("kind":"today",)")),
         said(QStringLiteral(": sold out today")),
         true},
        {"back on", {on}, sent({}), said(QStringLiteral(" is back on")), false},
        {"until I turn it back on",
         {more, QStringLiteral("off-off")},
         sent(QStringLiteral(R"("kind":"off",)")),
         said(QStringLiteral(": off until you turn it back on")),
         true},
        {"back on again", {on}, sent({}), said(QStringLiteral(" is back on")), false},
        {"until a day",
         {more, QStringLiteral("off-date"), QStringLiteral("menu-date-pick")},
         sent(QStringLiteral(R"("kind":"until","until":"%1",)").arg(tomorrow)),
         QString(),
         true},
        {"back on after the day", {on}, sent({}), QString(), false},
        {"until a time",
         {more, QStringLiteral("off-time"), QStringLiteral("menu-time-pick")},
         sent(QStringLiteral(R"("kind":"until","until":"%1:00",)").arg(pickedHour)),
         QString(),
         false},
    };
    // The index of the call this step should make. The wait below needs more than nth calls, and
    // nth moves on only once that call has been compared.
    int nth = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        for (const QString& control : step.presses) {
            ASSERT_TRUE(press(control)) << control.toStdString();
            // Draws a frame after a press that opens or changes the sheet, before the next control
            // in it is pressed.
            if (control.startsWith(u"more-") || control.startsWith(u"off-"))
                harness->grab();
            if (control.startsWith(u"more-") && QString::fromLatin1(step.name) == u"until I turn it back on")
                savePicture(QStringLiteral("menu-hold-sheet"));
        }
        // Waits for the call first: right after the press the page could still look settled from
        // the step before.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return engine->sentCount(QStringLiteral("menu.setAvailability")) > nth; }, 10'000));
        ASSERT_TRUE(settled(*page));
        EXPECT_EQ(sentNamed("menu.setAvailability", nth++), step.sent);
        if (!step.snack.isEmpty()) {
            EXPECT_TRUE(waitSnack(step.snack)) << snackText().toStdString();
            EXPECT_EQ(shownNow(key("menu-off-", white)), step.offAfter);
            EXPECT_EQ(shownNow(key("on-item-", white)), step.offAfter);
        }
        if (step.offAfter && step.snack.isEmpty()) {
            // A day's hold: the dish is off whatever the engine's label.
            EXPECT_TRUE(shownNow(key("menu-off-", white)));
        }
        if (QString::fromLatin1(step.name) == u"until I turn it back on")
            savePicture(QStringLiteral("menu-page-held"));
    }
}

TEST_F(MenuPageTest, AWholeCategoryHoldShowsItsLineAndTheTimePickerStartsTwoHoursOn) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    MenuAvailabilityPageState* page = showAsOwner();
    ASSERT_TRUE(page);
    ASSERT_TRUE(press(QStringLiteral("out-cat-Coffee")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine->sentCount(QStringLiteral("menu.setAvailability")) == 1; }, 10'000));
    ASSERT_TRUE(settled(*page));
    // A whole category is named by "category" in place of "item", and no section is sent because
    // the page was shown without one.
    EXPECT_EQ(sentNamed("menu.setAvailability", 0),
              QStringLiteral(R"({"app":%1,"category":"Coffee","kind":"today"})").arg(apps[0]));
    EXPECT_TRUE(waitSnack(isolated(QStringLiteral("Coffee")) + QStringLiteral(": sold out today")));
    EXPECT_EQ(textOf(QStringLiteral("cat-hold-cat-Coffee-text")),
              QStringLiteral("Sold out today · the whole section"));
    EXPECT_TRUE(shownNow(QStringLiteral("on-cat-Coffee")));

    // At 23:10 the picker starts at 01:00.
    page->useClock(&clock);
    // Two hours after 23:10 is 01:10; the minutes are dropped and the hour wraps past midnight,
    // which gives 01:00.
    clock.setNowMs(QDateTime(QDate(2026, 3, 20), QTime(23, 10)).toMSecsSinceEpoch());
    const QVariantMap start = page->timeStart();
    EXPECT_EQ(start.value(QStringLiteral("hour")).toInt(), 1);
    EXPECT_EQ(start.value(QStringLiteral("minute")).toInt(), 0);
    // The days offered start tomorrow, never today, and run for 90 days: with the clock on 20
    // March that is 21 March to 18 June, both included.
    const QVariantList days = page->dayChoices();
    ASSERT_FALSE(days.isEmpty());
    EXPECT_EQ(days.first().toMap().value(QStringLiteral("value")).toString(), QStringLiteral("2026-03-21"));
    EXPECT_EQ(days.last().toMap().value(QStringLiteral("value")).toString(), QStringLiteral("2026-06-18"));
}

TEST_F(MenuPageTest, TheSearchKeepsMatchingDishesAndHidesTheWholeCategoryButtons) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    const qint64 latte = dishNamed(apps[0], QStringLiteral("Iced latte"));
    MenuAvailabilityPageState* page = showAsOwner();
    ASSERT_TRUE(page);
    // Taken from the answer and not written as a number, so the test doesn't depend on how many
    // example dishes the template has.
    const int all = int(page->answer()->items.size());
    struct Case {
        const char* query;
        int dishes;
        bool wholeButtons;
        bool empty;
    };
    // Spaces around the query are ignored, so three spaces count as no search, and case is
    // ignored, so " LATTE " finds "Iced latte". The last case checks that clearing the query
    // brings back the whole list and the category buttons.
    const Case cases[] = {
        {"   ", all, true, false},
        {" LATTE ", 1, false, false},
        {"zzz", 0, false, true},
        {"", all, true, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.query);
        page->setQuery(QString::fromLatin1(one.query));
        harness->grab();
        // Dishes are counted over all groups, so one that was dropped or listed in two groups
        // would change the sum.
        int shown = 0;
        for (const QVariant& group : page->view().value(QStringLiteral("groups")).toList())
            shown += int(group.toMap().value(QStringLiteral("rows")).toList().size());
        EXPECT_EQ(shown, one.dishes);
        EXPECT_EQ(shownNow(QStringLiteral("out-cat-Coffee")), one.wholeButtons);
        EXPECT_EQ(shownNow(QStringLiteral("menu-empty")), one.empty);
        if (one.dishes == 1) {
            EXPECT_TRUE(shownNow(key("menu-item-", latte)));
        }
    }
    // The loop set the query on the state directly; typing into the field also covers the link
    // from the field to the state.
    type(QStringLiteral("menu-find"), QStringLiteral("zzz"));
    EXPECT_TRUE(waitShown(QStringLiteral("menu-empty")));
    EXPECT_EQ(textOf(QStringLiteral("menu-empty")), QStringLiteral("No dishes found."));
}

TEST_F(MenuPageTest, TwoAppsOfferTheWebsiteChooserAndTheChosenAppIsSentBack) {
    const std::vector<qint64> apps = makeApps({"cafe", "takeaway"});
    ASSERT_EQ(apps.size(), 2u);
    MenuAvailabilityPageState* page = showAsOwner();
    ASSERT_TRUE(page);
    EXPECT_TRUE(shownNow(QStringLiteral("menu-app")));
    // The engine lists the newest app first, so order[0] is the second one made. The page must
    // open on that one, not on the first id makeApps returned.
    const std::vector<qint64> order = listed();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(page->chosenApp(), std::optional<qint64>(order[0]));
    EXPECT_EQ(item(QStringLiteral("menu-app"))->property("displayText").toString(), nameOf(order[0]));
    page->chooseApp(QString::number(order[1]));
    ASSERT_TRUE(settled(*page));
    // Call 0 was the first load, so the reload for the chosen app is call 1.
    EXPECT_EQ(sentNamed("menu.availability", 1), QStringLiteral(R"({"app":%1})").arg(order[1]));
    EXPECT_EQ(page->chosenApp(), std::optional<qint64>(order[1]));
    // Read from the new answer, since the dishes of the app shown before have other ids.
    const qint64 dish = page->answer()->items.front().id;
    ASSERT_TRUE(press(key("out-item-", dish)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine->sentCount(QStringLiteral("menu.setAvailability")) == 1; }, 10'000));
    ASSERT_TRUE(settled(*page));
    EXPECT_EQ(engine->sent(QStringLiteral("menu.setAvailability"))["n"]["app"], Json(order[1]));
    savePicture(QStringLiteral("menu-page-two-apps"));
}

TEST_F(MenuPageTest, NamesWithMarkupDirectionMarksOrTenThousandCharactersShowAsPlainText) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    const QString longName = QString(10'000, u'w');
    // Markup with an entity, a right-to-left override with an isolate that is never closed, a very
    // long name, and a dish without a category.
    const std::vector<Json> rows = {
        Json{{"name", "<b>Bold</b> soup &amp;"}, {"category", "Lunch"}, {"price", 5.5}, {"available", true}},
        Json{{"name", "\u202Eevil\u2066 dish"}, {"category", "Lunch"}, {"price", 5}, {"available", true}},
        Json{{"name", platform::toStdString(longName)},
             {"category", "Lunch"},
             {"price", 1},
             {"available", true}},
        Json{{"name", "Off the menu"}, {"price", 2}, {"available", true}},
    };
    EXPECT_EQ(runTask(model->apps().addRows(apps[0], QStringLiteral("menu_items"), rows), kEngineTime), 4);
    MenuAvailabilityPageState* page = showAsOwner();
    ASSERT_TRUE(page);
    // Whatever the engine kept of the names (it drops direction marks and cuts long names) shows as sent,
    // markup as text.
    const MenuDish* longest = nullptr;
    bool markup = false;
    for (const MenuDish& dish : page->answer()->items) {
        QQuickItem* name = item(key("menu-name-", dish.id));
        ASSERT_TRUE(name);
        // Text set to plain is drawn as it stands; any other format could let Qt read the tags in
        // a name as styling.
        EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
        EXPECT_EQ(name->property("text").toString(), dish.name);
        EXPECT_TRUE(shownNow(key("out-item-", dish.id)));
        // Records that the markup name was really met. Without it the loop would pass even if the
        // engine had changed or lost that dish.
        markup = markup || dish.name == u"<b>Bold</b> soup &amp;";
        if (!longest || dish.name.size() > longest->name.size())
            longest = &dish;
    }
    EXPECT_TRUE(markup);
    // Shows that the longest name is the one made of w's and not one of the template's own dishes.
    ASSERT_TRUE(longest && longest->name.startsWith(QStringLiteral("wwww")));
    // A dish without a category is in the last group, "Menu".
    EXPECT_EQ(groupKeys(*page).last(), QStringLiteral("menu"));
    EXPECT_EQ(textOf(QStringLiteral("group-title-menu")), QStringLiteral("Menu"));
    savePicture(QStringLiteral("menu-page-odd-names"));

    // The long name's buttons still work.
    const MenuDish dish = *longest;
    // The added dishes can lie below the window's edge, where a click wouldn't reach them. A
    // failed assertion inside scrollTo only leaves that helper, so the press is asserted on its
    // own.
    scrollTo(key("out-item-", dish.id));
    savePicture(QStringLiteral("menu-page-long-name"));
    ASSERT_TRUE(press(key("out-item-", dish.id)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine->sentCount(QStringLiteral("menu.setAvailability")) == 1; }, 10'000));
    ASSERT_TRUE(settled(*page));
    EXPECT_TRUE(waitSnack(isolated(dish.name) + QStringLiteral(": sold out today")));
}

TEST_F(MenuPageTest, WithoutAnEngineRefreshSaysTheBusinessIsNotConnected) {
    // Made without a view, so no engine is ever set on it. The error is there as soon as refresh()
    // returns, with nothing to wait for, and the suite's engine hears no call.
    MenuAvailabilityPageState page;
    page.setWording(QStringLiteral("en"));
    page.refresh();
    EXPECT_EQ(page.error(), std::optional<QString>(QStringLiteral("The business isn’t connected.")));
    EXPECT_EQ(engine->sentCount(QStringLiteral("menu.availability")), 0);
}

TEST_F(MenuPageTest, FailuresShowTheirSentenceAndKeepTheControlsUsable) {
    const std::vector<qint64> apps = makeApps({"cafe"});
    ASSERT_EQ(apps.size(), 1u);
    const qint64 white = dishNamed(apps[0], QStringLiteral("Flat white"));
    MenuAvailabilityPageState* page = showAsOwner();
    ASSERT_TRUE(page);
    // A change the engine refuses: the snack tells why and the dish stays as it was.
    runTask(model->apps().deleteApp(apps[0]), kEngineTime);
    ASSERT_TRUE(press(key("out-item-", white)));
    ASSERT_TRUE(waitSnack(QStringLiteral("No such website.")));
    ASSERT_TRUE(settled(*page));
    EXPECT_TRUE(shownNow(key("menu-on-", white)));
    EXPECT_TRUE(item(key("out-item-", white))->isEnabled());

    // A reload that fails shows the sentence in red and keeps the list.
    ASSERT_TRUE(press(QStringLiteral("menu-refresh")));
    // Waits for the error itself and not for settled(), which the list kept from the first load
    // could satisfy before the reload has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->error().has_value(); }, 10'000));
    EXPECT_EQ(textOf(QStringLiteral("menu-error")), QStringLiteral("No such website."));
    EXPECT_TRUE(shownNow(key("menu-item-", white)));
    EXPECT_TRUE(item(QStringLiteral("menu-refresh"))->isEnabled());
    savePicture(QStringLiteral("menu-page-error"));

    // A first load the engine refuses shows only the error.
    makeApps({"cafe"});
    engine->requireStepUp(QStringLiteral("menu.availability"), QStringLiteral("settings"));
    // The owner is still signed in from the first showing. The new view has no earlier answer to
    // fall back on, so it settles on the error alone.
    page = showPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->answer());
    EXPECT_TRUE(shownNow(QStringLiteral("menu-error")));
    EXPECT_FALSE(shownNow(QStringLiteral("menu-loading")));
    EXPECT_FALSE(textOf(QStringLiteral("menu-error")).isEmpty());
}

} // namespace
} // namespace brenvik::menu_testing
