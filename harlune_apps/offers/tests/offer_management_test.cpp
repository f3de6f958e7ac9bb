/*
 * Exercises what an owner does with offers: saving, changing and removing them, adjusting a
 * customer's points, setting loyalty rules, and the manager and public views built from all that.
 * Offers and loyalty rules live as JSON text in two settings, while points are rows of "_points",
 * so most tests act through an Offers and then compare the stored text or rows. Refusals arrive as
 * an OfferError whose sentence is checked word for word, usually along with proof that nothing
 * stored has changed. Several tests overlap coroutines on purpose to show that changes to one site
 * take turns in its queue.
 */
#include "harlune_apps/app_data/tests/london_time.h"
#include "harlune_apps/app_data/tests/slow_row_store.h"
#include "harlune_apps/offers/offer_error.h"
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/offers/tests/offers_fixture.h"
#include "harlune_core/data/db.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace harlune::testing::offer_management_test {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

const QString kGone = QStringLiteral("That offer isn’t there any more.");
const QString kNoPoints = QStringLiteral("Give a number of points to add or take off.");

// A site with no tables whose currency sign is the euro, written with blanks around it.
const char* const kEuroSite = R"({"name": "Café Roma", "site": {"currency": " € "}, "tables": []})";

// Reads the arguments as UTC wall time, so the result doesn't depend on the zone the process runs
// in. The UK date tests need that, because they change that zone.
qint64 utcMs(int year, int month, int day, int hour, int minute) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()).toMSecsSinceEpoch();
}

// The result of a points change as text: the new balance, or the refusal.
QCoro::Task<QString> outcomeOf(QCoro::Task<qint64> change) {
    // An OfferError thrown inside the change is rethrown where the task is awaited, so the
    // co_await has to stand within the try. Other exceptions pass through and fail the test.
    try {
        const qint64 balance = co_await std::move(change);
        co_return QString::number(balance);
    } catch (const OfferError& error) {
        co_return error.message();
    }
}

// Two changes of one customer's points asked for at the same moment.
QCoro::Task<std::vector<QString>> twoChangesAtOnce(Offers& offers, qint64 customer, qint64 points) {
    // A QCoro task starts running as soon as it is called, so both changes are under way before
    // the first co_await below. Awaiting the first before creating the second would run them one
    // after the other and prove nothing about overlap.
    QCoro::Task<QString> first = outcomeOf(offers.adjustPoints(customer, points, QString()));
    QCoro::Task<QString> second = outcomeOf(offers.adjustPoints(customer, points, QString()));
    std::vector<QString> both;
    both.push_back(co_await std::move(first));
    both.push_back(co_await std::move(second));
    co_return both;
}

// Holds the site's queue across a few event-loop turns while `work` is asked for, and notes what the stored
// offers looked like while the queue was held.
template <typename Work>
QCoro::Task<qsizetype> offersSeenWhileHeld(Offers& offers, Work work) {
    // Stays -1 if the holder never runs, which no real count of offers can equal.
    qsizetype seen = -1;
    // The lambda captures by reference and is itself a coroutine, so it and `seen` must stay alive
    // until `held` has finished. Both live in this coroutine's frame, and `held` is awaited before
    // the end.
    auto holder = [&](const LockHold&) -> QCoro::Task<void> {
        co_await QCoro::sleepFor(5ms);
        seen = qsizetype(offers.all().size());
    };
    // The order matters: the holder takes the queue first, then the work is asked for while the
    // holder sleeps. Work that ignored the queue would get its chance during those 5 ms, and the
    // count taken after the sleep would show its effect.
    QCoro::Task<void> held = offers.inQueue(holder);
    auto asked = work();
    co_await std::move(held);
    co_await std::move(asked);
    co_return seen;
}

// A busy store whose writes take longer than its reads, so a read started after a write may finish first.
class SlowWritesRowStore : public SlowRowStore {
public:
    using SlowRowStore::SlowRowStore;

    // The wait comes before the insert, so for at least 10 ms a balance read from the table still
    // lacks the new entry. The text arguments are taken by value and so survive the suspension.
    QCoro::Task<qint64> add(qint64 appId, QString table, QString data, qint64 createdAt,
                            qint64 updatedAt) override {
        co_await QCoro::sleepFor(10ms);
        co_return co_await SlowRowStore::add(appId, std::move(table), std::move(data), createdAt, updatedAt);
    }
};

// The helpers that read state back make a new Offers on each call, so what they report doesn't
// depend on the instance a test is working with.
class OfferManagementTest : public OffersTest {
protected:
    Offer saved(Offers& site, Json map) { return runTask(site.save(std::move(map))); }
    Offer saved(Json map) {
        Offers site = offers();
        return saved(site, std::move(map));
    }
    // Gives nullopt as long as the setting has never been written, which lets a test tell "nothing
    // saved" from "an empty list saved".
    std::optional<QString> storedOffers() { return db->getSetting(offers().offersKey()); }
    std::optional<QString> storedLoyalty() { return db->getSetting(offers().loyaltyKey()); }
    static Json percent(const char* title, qint64 value = 10) {
        return Json{{"kind", "percent"}, {"value", value}, {"title", title}};
    }
    std::vector<QString> storedIds() {
        std::vector<QString> ids;
        for (const Offer& offer : offers().all())
            ids.push_back(offer.id);
        return ids;
    }
    // The data of the "_points" rows as stored, in row order.
    std::vector<std::string> pointsTexts() {
        std::vector<std::string> texts;
        for (const Json& entry : pointsRows())
            texts.push_back(entry.dump());
        return texts;
    }
};

TEST_F(OfferManagementTest, NewIdsAreTenSecureCharactersFromTheClearAlphabet) {
    // The alphabet has 24 letters, without l and o, and the digits 2 to 9, without 0 and 1: 32
    // characters that are hard to mistake for one another.
    static const QRegularExpression shape(QStringLiteral("^of[abcdefghijkmnpqrstuvwxyz23456789]{10}$"));
    std::set<QString> ids;
    std::set<QChar> used;
    for (int i = 0; i < 4000; ++i) {
        const QString id = Offers::newId();
        ASSERT_TRUE(shape.match(id).hasMatch()) << id.toStdString();
        ids.insert(id);
        // The fixed "of" is skipped: its o is not in the alphabet and would bring the count of
        // used characters to 33.
        for (const QChar c : id.mid(2))
            used.insert(c);
    }
    EXPECT_EQ(ids.size(), 4000u);
    // 40000 draws leave no letter of the 32 unused unless some can never come up.
    EXPECT_EQ(used.size(), 32u);
}

TEST_F(OfferManagementTest, SavingWithoutIdCreatesAndWithIdReplacesInPlaceKeepingCreated) {
    const qint64 start = clock.nowMs();
    const Offer first = saved(percent("First"));
    const Offer second = saved(percent("Second"));
    const Offer third = saved(percent("Third"));
    EXPECT_TRUE(first.id.startsWith(QLatin1String("of")));
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(second.created, start);

    // Without this hour a changed offer stamped with the present time would look the same as one
    // that kept its creation time.
    clock.advance(1h);
    const Offer changed = saved(Json{{"id", platform::toStdString(second.id)},
                                     {"kind", "amount"},
                                     {"value", 300},
                                     {"min_spend_pence", 1000},
                                     {"title", "Second, changed"}});
    EXPECT_EQ(changed.id, second.id);
    EXPECT_EQ(changed.created, start);
    // The changed offer keeps the middle place; removing it and appending it again would put it
    // last.
    EXPECT_EQ(storedIds(), (std::vector<QString>{first.id, second.id, third.id}));
    const std::vector<Offer> all = offers().all();
    EXPECT_EQ(all[1].title, QStringLiteral("Second, changed"));
    EXPECT_EQ(all[1].kind, QStringLiteral("amount"));
    EXPECT_EQ(all[1].created, start);

    // A new one made later carries its own time and goes at the end.
    const Offer fourth = saved(percent("Fourth"));
    EXPECT_EQ(fourth.created, start + 3600000);
    EXPECT_EQ(storedIds().back(), fourth.id);
}

TEST_F(OfferManagementTest, AnIdNoStoredOfferHasIsRefused) {
    const Offer kept = saved(percent("Kept"));
    const Offer dropped = saved(percent("Dropped"));
    ASSERT_TRUE(runTask(offers().remove(dropped.id)));
    const std::optional<QString> before = storedOffers();
    // An id that matches nothing must not fall back to creating an offer. The number 12 covers an
    // id that is no string, and the upper-case copy of a stored id shows that ids are compared
    // with case.
    const struct {
        const char* name;
        Json id;
    } cases[] = {{"removed meanwhile", platform::toStdString(dropped.id)},
                 {"never made", "ofzzzzzzzzzz"},
                 {"a number", 12},
                 {"another case", platform::toStdString(kept.id.toUpper())}};
    for (const auto& c : cases) {
        Offers site = offers();
        EXPECT_EQ(offerRefusalOf(site.save(Json{{"id", c.id}, {"kind", "percent"}, {"value", 5}})), kGone)
            << c.name;
        EXPECT_EQ(storedOffers(), before) << c.name;
    }
}

TEST_F(OfferManagementTest, TheOfferLimitRefusesNewOffersButNotChanges) {
    Offers site = offers();
    std::vector<Offer> made;
    // The values run from 1 to 50, so the offer at index 20 starts at 21 and the 99 it gets below
    // can come only from the change.
    for (int i = 0; i < 50; ++i)
        made.push_back(saved(site, percent("Offer", 1 + i)));
    EXPECT_EQ(offerRefusalOf(site.save(percent("One more"))),
              QStringLiteral("You have 50 offers: remove one first."));

    // Saving with a stored id replaces an offer and leaves the list at 50, so the limit doesn't
    // apply to it.
    const Offer changed =
        saved(site, Json{{"id", platform::toStdString(made[20].id)}, {"kind", "percent"}, {"value", 99}});
    EXPECT_EQ(changed.value, 99);
    EXPECT_EQ(site.all().size(), 50u);
    EXPECT_EQ(site.all()[20].value, 99);

    // The limit is a setting, named in the sentence; a list already above it takes no new offer either.
    Offers smaller(*data, OffersSettings{.maxOffers = 3});
    EXPECT_EQ(offerRefusalOf(smaller.save(percent("One more"))),
              QStringLiteral("You have 3 offers: remove one first."));
    // With 50 offers stored, removing one leaves 49, and the next save is accepted again.
    ASSERT_TRUE(runTask(site.remove(made[0].id)));
    EXPECT_EQ(saved(site, percent("In the freed place")).title, QStringLiteral("In the freed place"));
}

TEST_F(OfferManagementTest, ACodeTakenByAnotherOfferIsRefusedInCapitals) {
    const Offer welcome = saved(Json{{"kind", "percent"}, {"value", 10}, {"code", "WELCOME10"}});
    const std::optional<QString> before = storedOffers();
    Offers site = offers();
    // Codes are put in capitals before they are compared, so "welcome10" clashes with the stored
    // "WELCOME10", and the refusal shows the capital form rather than what was typed.
    EXPECT_EQ(offerRefusalOf(site.save(Json{{"kind", "percent"}, {"value", 15}, {"code", "welcome10"}})),
              QStringLiteral("Another offer has the code WELCOME10."));
    EXPECT_EQ(storedOffers(), before);

    // The offer that has the code may keep it when it changes.
    const Offer again = saved(Json{{"id", platform::toStdString(welcome.id)},
                                   {"kind", "percent"},
                                   {"value", 12},
                                   {"code", "Welcome10"}});
    EXPECT_EQ(again.code, QStringLiteral("WELCOME10"));
    // Another offer may not take it by a change either.
    const Offer spring = saved(Json{{"kind", "percent"}, {"value", 5}, {"code", "SPRING"}});
    EXPECT_EQ(offerRefusalOf(site.save(Json{{"id", platform::toStdString(spring.id)},
                                            {"kind", "percent"},
                                            {"value", 5},
                                            {"code", "welcome10"}})),
              QStringLiteral("Another offer has the code WELCOME10."));
    // The refused change left the second offer its old code.
    EXPECT_EQ(site.all()[1].code, QStringLiteral("SPRING"));
    // Offers without a code never clash.
    saved(percent("No code"));
    saved(percent("No code either"));
    EXPECT_EQ(site.all().size(), 4u);
}

TEST_F(OfferManagementTest, ARefusedSaveLeavesTheStoredListByteForByte) {
    const Offer coded =
        saved(Json{{"kind", "amount"}, {"value", 500}, {"min_spend_pence", 550}, {"code", "SAVE5"}});
    saved(percent("Second"));
    // Written by hand, so a rewrite in another form would show.
    const Json list = Json::parse(storedOffers()->toStdString());
    const QString handWritten = platform::toQString(list.dump(2));
    db->setSetting(offers().offersKey(), handWritten);

    // Each case breaks one rule. The limit is 50 except in the last case, where 2 equals the
    // number of offers already stored. The change breaking a rule shows that a save replaces the
    // whole offer: the stored one has a minimum spend of 550, but the new map leaves it out, so it
    // isn't carried over. For 500 off, the minimum must be at least 500 + 50 = 550 pence.
    const struct {
        const char* name;
        Json map;
        qsizetype limit;
        QString refusal;
    } cases[] = {
        {"not a map", Json::array({"percent", 10}), 50,
         QStringLiteral("Choose percent off, money off or free delivery.")},
        {"an unknown kind", Json{{"kind", "Percent"}, {"value", 10}}, 50,
         QStringLiteral("Choose percent off, money off or free delivery.")},
        {"a bad number", Json{{"kind", "percent"}, {"value", "12.5"}}, 50,
         QStringLiteral("Percent off: a whole number from 1 to 100.")},
        {"a taken code", Json{{"kind", "percent"}, {"value", 10}, {"code", "save5"}}, 50,
         QStringLiteral("Another offer has the code SAVE5.")},
        {"a change breaking a rule",
         Json{{"id", platform::toStdString(coded.id)}, {"kind", "amount"}, {"value", 500}}, 50,
         QStringLiteral(
             "Set a minimum spend of at least £5.50 for £5 off, so an order is never less than 50p.")},
        {"an unknown id", Json{{"id", "ofnotthere22"}, {"kind", "percent"}, {"value", 10}}, 50, kGone},
        {"the limit", percent("Third"), 2, QStringLiteral("You have 2 offers: remove one first.")},
    };
    for (const auto& c : cases) {
        // A new Offers for each case carries that case's limit over the same stored list.
        Offers site(*data, OffersSettings{.maxOffers = c.limit});
        EXPECT_EQ(offerRefusalOf(site.save(c.map)), c.refusal) << c.name;
        EXPECT_EQ(storedOffers(), handWritten) << c.name;
    }
}

TEST_F(OfferManagementTest, ARefusedFirstSaveWritesNoSetting) {
    Offers site = offers();
    // A percent offer with no value at all gets the same sentence as one with a bad number.
    EXPECT_EQ(offerRefusalOf(site.save(Json{{"kind", "percent"}})),
              QStringLiteral("Percent off: a whole number from 1 to 100."));
    EXPECT_EQ(storedOffers(), std::nullopt);
}

TEST_F(OfferManagementTest, RemovingTakesOutOneOfferAndAnUnknownIdIsFalse) {
    Offers site = offers();
    // Removing from a site that has no offers yet answers false and doesn't create the setting as
    // a side effect.
    EXPECT_FALSE(runTask(site.remove(QStringLiteral("ofnothinghere"))));
    EXPECT_EQ(storedOffers(), std::nullopt);

    const Offer first = saved(percent("First"));
    const Offer second = saved(percent("Second"));
    const Offer third = saved(percent("Third"));
    EXPECT_TRUE(runTask(site.remove(second.id)));
    EXPECT_EQ(storedIds(), (std::vector<QString>{first.id, third.id}));
    const std::optional<QString> before = storedOffers();
    // The second removal of the same id finds nothing, answers false and leaves the stored text as
    // it was.
    EXPECT_FALSE(runTask(site.remove(second.id)));
    EXPECT_EQ(storedOffers(), before);
}

TEST_F(OfferManagementTest, SavingAndRemovingWaitForTheQueue) {
    Offers site = offers();
    auto saving = [&] { return site.save(percent("Queued")); };
    // The holder counts 0 offers because the save is still waiting for its turn; a save that went
    // ahead would make it 1. The offer is there once the queue has been let go.
    EXPECT_EQ(runTask(offersSeenWhileHeld(site, saving)), 0);
    EXPECT_EQ(site.all().size(), 1u);

    const QString id = site.all()[0].id;
    auto removing = [&] { return site.remove(id); };
    // The other way round: the offer still counts as 1 while the removal waits, and is gone
    // afterwards.
    EXPECT_EQ(runTask(offersSeenWhileHeld(site, removing)), 1);
    EXPECT_TRUE(site.all().empty());
}

TEST_F(OfferManagementTest, AnActionHoldingTheTurnSavesAndChangesPointsWithoutWaitingForItself) {
    Offers site = offers();
    // Passing the hold tells each call that its caller already has the turn. Without it, the calls
    // would queue behind the very action that is awaiting them, and neither could ever finish. The
    // result is 40, the balance of a customer who started with none, or -1 if the removal found no
    // offer.
    auto inside = [&](const LockHold& hold) -> QCoro::Task<qint64> {
        const Offer offer = co_await site.save(percent("Inside"), &hold);
        const bool removed = co_await site.remove(offer.id, &hold);
        const qint64 balance = co_await site.adjustPoints(7, 40, QString(), &hold);
        co_return removed ? balance : -1;
    };
    EXPECT_EQ(runTask(site.inQueue(inside), 3s), 40);
}

TEST_F(OfferManagementTest, PointsChangesAreBoundedAndNeverGoBelowZero) {
    Offers site = offers();
    // A change must be other than 0 and at most 1,000,000 either way; the accepted changes for
    // customer 8 below sit exactly on that bound. Taking off 1 is within it, so it is refused for
    // the balance instead, with the sentence that names the points held.
    const struct {
        qint64 points;
        QString refusal;
    } refused[] = {{0, kNoPoints},
                   {1000001, kNoPoints},
                   {-1000001, kNoPoints},
                   {-1, QStringLiteral("They have 0 points: that would take them below 0.")}};
    for (const auto& c : refused)
        EXPECT_EQ(offerRefusalOf(site.adjustPoints(7, c.points, QStringLiteral("note"))), c.refusal)
            << c.points;
    EXPECT_TRUE(pointsTexts().empty());

    EXPECT_EQ(runTask(site.adjustPoints(7, 20, QString())), 20);
    // 20 - 30 would give -10, so the change is refused whole rather than cut down to what is
    // there. Taking off exactly 20 is allowed, since a balance of 0 is not below 0.
    EXPECT_EQ(offerRefusalOf(site.adjustPoints(7, -30, QString())),
              QStringLiteral("They have 20 points: that would take them below 0."));
    EXPECT_EQ(runTask(site.adjustPoints(7, -20, QString())), 0);
    // Another customer's points are their own.
    EXPECT_EQ(runTask(site.adjustPoints(8, 1000000, QString())), 1000000);
    EXPECT_EQ(runTask(site.adjustPoints(8, -1000000, QString())), 0);
    // The four accepted changes made one row each and the refused ones none. An empty note leaves
    // out the "t" key.
    EXPECT_EQ(pointsTexts(),
              (std::vector<std::string>{R"({"c":7,"k":"adjust","n":20})", R"({"c":7,"k":"adjust","n":-20})",
                                        R"({"c":8,"k":"adjust","n":1000000})",
                                        R"({"c":8,"k":"adjust","n":-1000000})"}));
}

TEST_F(OfferManagementTest, APointsChangeCountsFromTheBalanceAfterExpiry) {
    // 120 points from an order 13 months ago lapse under the 12 months the rules keep them.
    store(QStringLiteral("_points"), Json{{"c", 7}, {"k", "earn"}, {"n", 120}, {"o", 3}}, 1,
          utcMs(2025, 11, 1, 12, 0));
    setLoyalty(Json{{"on", true}, {"expiry_months", 12}});
    Offers site = offers();
    // Were the old points still counted, 120 - 10 = 110 would be allowed. The lapse is worked out
    // before the change is checked, so the balance is 0 and the change is refused.
    EXPECT_EQ(offerRefusalOf(site.adjustPoints(7, -10, QString())),
              QStringLiteral("They have 0 points: that would take them below 0."));
    // The refused change still leaves the expiry it found.
    ASSERT_EQ(pointsRows().size(), 2u);
    EXPECT_EQ(pointsRows()[1]["k"], "expire");
    // The lapse is already in the ledger and isn't taken a second time: 120 - 120 + 5 = 5.
    EXPECT_EQ(runTask(site.adjustPoints(7, 5, QString())), 5);
    EXPECT_EQ(ledgerBalance(7), 5);
}

TEST_F(OfferManagementTest, NotesAreTrimmedAndCutAtTwoHundred) {
    const QString exact = QStringLiteral(" ") + QString(198, QLatin1Char('x')) + QStringLiteral(" ");
    const QString longer = QStringLiteral(" ") + QString(250, QLatin1Char('y'));
    const struct {
        const char* name;
        QString note;
        std::optional<QString> stored;
    } cases[] = {
        {"empty", QString(), std::nullopt},
        {"blank", QStringLiteral(" \t\n "), std::nullopt},
        {"short", QStringLiteral("  Sorry about the wait  "), QStringLiteral("Sorry about the wait")},
        {"200 with blanks", exact, QString(198, QLatin1Char('x'))},
        {"longer", longer, longer.left(200)},
    };
    Offers site = offers();
    qint64 customer = 100;
    for (const auto& c : cases) {
        // A customer not used before for each case, so the balance returned is exactly the 3
        // points just added.
        ++customer;
        ASSERT_EQ(runTask(site.adjustPoints(customer, 3, c.note)), 3) << c.name;
        const Json entry = pointsRows().back();
        EXPECT_EQ(entry["c"], customer) << c.name;
        // Asking with a default gives null when the key isn't there, so an entry without its note
        // fails the comparison with a readable message instead of throwing.
        if (c.stored)
            EXPECT_EQ(entry.value("t", Json()), platform::toStdString(*c.stored)) << c.name;
        else
            EXPECT_FALSE(entry.contains("t")) << c.name;
    }
}

TEST_F(OfferManagementTest, TwoPointsChangesAtOnceTakeTurns) {
    // 20 points are enough for one change of -15 but not for two.
    store(QStringLiteral("_points"), Json{{"c", 7}, {"k", "adjust"}, {"n", 20}});
    SlowWritesRowStore slow(SqliteRowStore::of(*db));
    AppData slowData = dataOver(slow, kOffersSite);
    Offers site(slowData);
    // The first change leaves 20 - 15 = 5, and the second, once it has its turn, counts from that
    // 5 and is refused. Without turns both would read 20 while the slow write was still pending,
    // both would answer 5, and the ledger would end at -10. The check of the ledger below rules
    // that out.
    const std::vector<QString> outcomes = runTask(twoChangesAtOnce(site, 7, -15));
    EXPECT_EQ(outcomes,
              (std::vector<QString>{QStringLiteral("5"),
                                    QStringLiteral("They have 5 points: that would take them below 0.")}));
    EXPECT_EQ(ledgerBalance(7), 5);
}

TEST_F(OfferManagementTest, SavedLoyaltyRulesAreStoredInTheirOwnForm) {
    Offers site = offers();
    // Input is brought into shape before it is stored: the text " 2 " becomes the number 2, 200.4
    // becomes 200, the unknown key "extra" is dropped, and keys not given get their defaults, such
    // as 10 stamps. An expiry of 0 is a value of its own and isn't replaced by the default of 12
    // months.
    const LoyaltyRules rules = site.saveLoyalty(Json{{"on", true},
                                                     {"earn_per_pound", " 2 "},
                                                     {"reward_points", 200.4},
                                                     {"expiry_months", 0},
                                                     {"extra", "x"}});
    EXPECT_EQ(storedLoyalty(),
              QStringLiteral(R"({"on":true,"earn_per_pound":2,"reward":"points","reward_points":200,)"
                             R"("reward_pence":500,"stamps":10,"stamp_items":[],"expiry_months":0})"));
    EXPECT_EQ(rules.earnPerPound, 2);
    // Loading gives back the same rules, so the stored form loses nothing.
    EXPECT_EQ(site.loadLoyalty(), rules);

    const struct {
        Json map;
        QString refusal;
    } refused[] = {
        {Json{{"on", true}, {"reward", "stamps"}},
         QStringLiteral("Choose the dishes or drinks that get a stamp.")},
        {Json{{"earn_per_pound", 0}}, QStringLiteral("Points per pound: a whole number from 1 to 100.")},
        {Json{{"stamps", "many"}}, QStringLiteral("Stamps for a free one: a whole number from 2 to 50.")},
    };
    const std::optional<QString> before = storedLoyalty();
    for (const auto& c : refused) {
        try {
            // Unlike saving an offer, this is a plain call and no task, so a refusal is thrown
            // straight out of it. Reaching the next line means the rules were accepted, which is a
            // failure.
            site.saveLoyalty(c.map);
            ADD_FAILURE() << "saved " << c.map.dump();
        } catch (const OfferError& error) {
            EXPECT_EQ(error.message(), c.refusal) << c.map.dump();
        }
        EXPECT_EQ(storedLoyalty(), before) << c.map.dump();
    }
}

TEST_F(OfferManagementTest, TheLoyaltyViewAddsItsTextsAtTheEnd) {
    // Set only in memory: the view is made from the rules and the currency sign passed in, with no
    // site or stored setting behind it.
    LoyaltyRules points;
    points.on = true;
    points.earnPerPound = 2;
    points.rewardPoints = 200;
    EXPECT_EQ(
        Offers::loyaltyView(points, QStringLiteral("€")).dump(),
        R"({"on":true,"earn_per_pound":2,"reward":"points","reward_points":200,"reward_pence":500,"stamps":10,)"
        R"("stamp_items":[],"expiry_months":12,"earn":"2 points for every €1","reward_text":"200 points = €5 off"})");
    // The programme is off by default here, and the view still has its two texts. With 8 stamps
    // the reward text says the 8th one is free, and the points fields stay in the view at their
    // defaults.
    LoyaltyRules stamps;
    stamps.reward = QStringLiteral("stamps");
    stamps.stamps = 8;
    stamps.stampItems = {QStringLiteral("12")};
    EXPECT_EQ(
        Offers::loyaltyView(stamps, QStringLiteral("£")).dump(),
        R"({"on":false,"earn_per_pound":1,"reward":"stamps","reward_points":100,"reward_pence":500,"stamps":8,)"
        R"("stamp_items":["12"],"expiry_months":12,"earn":"1 stamp for each one you buy",)"
        R"("reward_text":"Every 8th one free"})");
}

TEST_F(OfferManagementTest, TheManagerViewShowsOffersLoyaltyTemplatesAndCurrency) {
    useLayout(kEuroSite);
    Offers site = offers();
    const Offer lunch = saved(
        site,
        Json{{"kind", "percent"}, {"value", 10}, {"title", "Lunch"}, {"code", "lunch"}, {"max_uses", 5}});
    site.saveLoyalty(Json{{"on", true}, {"earn_per_pound", 3}});
    // The id is random and the creation time comes from the clock, so both are spliced in; the
    // rest is fixed text. Comparing the whole dump pins down the order of the keys as well as
    // their values. It also shows the code stored in capitals, null for dates and times not set,
    // and the currency sign without the blanks around it in the layout.
    const std::string expected =
        R"({"offers":[{"id":")" + platform::toStdString(lunch.id) +
        R"(","title":"Lunch","label":"Lunch","kind":"percent","value":10,"on":"order","items":[],"categories":[],)"
        R"("min_spend_pence":0,"first_order":false,"lapsed_days":0,"channel":"both","types":[],"starts":null,)"
        R"("ends":null,"days":[],"from":null,"until":null,"max_uses":5,"per_customer":0,"code":"LUNCH",)"
        R"("combine":false,"active":true,"created":)" +
        std::to_string(clock.nowMs()) +
        R"(}],"loyalty":{"on":true,"earn_per_pound":3,"reward":"points","reward_points":100,"reward_pence":500,)"
        R"("stamps":10,"stamp_items":[],"expiry_months":12,"earn":"3 points for every €1",)"
        R"("reward_text":"100 points = €5 off"},"templates":[)"
        R"({"id":"first_app","name":"10% off first app order",)"
        R"("offer":{"kind":"percent","value":10,"first_order":true,"channel":"app"}},)"
        R"({"id":"free_delivery_20","name":"Free delivery over £20",)"
        R"("offer":{"kind":"free_delivery","min_spend_pence":2000,"types":["delivery"]}},)"
        R"({"id":"five_off_30","name":"£5 off orders over £30",)"
        R"("offer":{"kind":"amount","value":500,"min_spend_pence":3000}},)"
        R"({"id":"happy_hour","name":"Happy hour","offer":{"title":"Happy hour: 20% off, 4–6pm weekdays",)"
        R"("kind":"percent","value":20,"days":[1,2,3,4,5],"from":"16:00","until":"18:00"}},)"
        R"({"id":"come_back","name":"Come back: 15% off","offer":{"title":"15% off: we’ve missed you",)"
        R"("kind":"percent","value":15,"lapsed_days":30,"per_customer":1}}],"currency":"€"})";
    EXPECT_EQ(site.managerView().dump(), expected);
}

TEST_F(OfferManagementTest, AFreshSiteHasAnEmptyManagerViewWithNoProgramme) {
    const Json view = offers().managerView();
    // An array with nothing in it, not null, although no setting has been written. The loyalty
    // part is filled from the default rules in the same way, so its texts are there while the
    // programme is off.
    EXPECT_EQ(view["offers"], Json::array());
    EXPECT_EQ(view["loyalty"]["on"], false);
    EXPECT_EQ(view["loyalty"]["earn"], "1 point for every £1");
    EXPECT_EQ(view["templates"].size(), 5u);
    EXPECT_EQ(view["currency"], "£");
}

TEST_F(OfferManagementTest, PublicOffersHideCodesLimitsAndOffersNotOnShow) {
    useLayout(kEuroSite);
    Offers site = offers();
    // Carries the fields the public form must hold back: the items and categories it applies to,
    // both use limits and the combine flag. Of these just "on_items": true is left, which says
    // that the offer isn't for the whole order.
    const Offer lunch = saved(site, Json{{"kind", "percent"},
                                         {"value", 10},
                                         {"title", "Lunch"},
                                         {"on", "items"},
                                         {"items", Json::array({"12"})},
                                         {"categories", Json::array({"Mains"})},
                                         {"max_uses", 5},
                                         {"per_customer", 2},
                                         {"combine", true},
                                         {"days", {1, 2}},
                                         {"from", "12:00"},
                                         {"until", "14:00"},
                                         {"ends", "2026-12-31"}});
    // The next three must not show: one needs a code, one is switched off, and one ended on 30
    // November. The offer after them ends on 1 December, the clock's present day, and is still
    // shown, because the last day counts in full.
    saved(site, Json{{"kind", "percent"}, {"value", 20}, {"code", "SECRET"}});
    saved(site, Json{{"kind", "percent"}, {"value", 30}, {"active", false}});
    saved(site, Json{{"kind", "percent"}, {"value", 40}, {"ends", "2026-11-30"}});
    const Offer today = saved(site, Json{{"kind", "free_delivery"},
                                         {"first_order", true},
                                         {"min_spend_pence", 1500},
                                         {"ends", "2026-12-01"}});
    const Offer back = saved(site, Json{{"kind", "amount"},
                                        {"value", 300},
                                        {"min_spend_pence", 2000},
                                        {"lapsed_days", 45},
                                        {"types", {"delivery", "collection"}},
                                        {"starts", "2026-11-01"}});
    // Fields that are not set, such as "starts", "days" or "lapsed_days", are left out here,
    // whereas the manager view writes them as null, empty or 0. A minimum spend of 0 and an empty
    // "types" are still written. The offers keep the order in which they were saved.
    const std::string expected =
        R"([{"id":")" + platform::toStdString(lunch.id) +
        R"(","title":"Lunch","badge":"10% off","kind":"percent","value":10,"min_spend_pence":0,"first_order":false,)"
        R"("channel":"both","types":[],"ends":"2026-12-31","days":[1,2],"from":"12:00","until":"14:00","on_items":true},)"
        R"({"id":")" +
        platform::toStdString(today.id) +
        R"(","title":"Free delivery your first order over £15","badge":"Free delivery 1st order",)"
        R"("kind":"free_delivery","value":0,"min_spend_pence":1500,"first_order":true,"channel":"both","types":[],)"
        R"("ends":"2026-12-01","on_items":false},)"
        R"({"id":")" +
        platform::toStdString(back.id) +
        R"(","title":"£3 off when you come back over £20","badge":"€3 off","kind":"amount","value":300,)"
        R"("min_spend_pence":2000,"first_order":false,"lapsed_days":45,"channel":"both",)"
        R"("types":["delivery","collection"],"starts":"2026-11-01","on_items":false}])";
    EXPECT_EQ(site.publicOffers().dump(), expected);
}

TEST_F(OfferManagementTest, PublicOffersEndOnTheUkDateWhateverTheComputersZone) {
    // An offer runs to the end of its last day by the UK clock, which is UTC in winter and an hour
    // ahead in summer. At 23:00 UTC on 30 June it is already 00:00 on 1 July in the UK, so an
    // offer ending on 30 June is gone; a minute earlier it is still shown. In 2026 the clocks
    // change at 01:00 UTC on 29 March and 25 October, and the cases lie on both sides of each
    // change.
    const struct {
        const char* name;
        qint64 now;
        const char* ends;
        bool shown;
    } cases[] = {
        {"summer, UK past midnight", utcMs(2026, 6, 30, 23, 0), "2026-06-30", false},
        {"summer, UK before midnight", utcMs(2026, 6, 30, 22, 59), "2026-06-30", true},
        {"winter, UK before midnight", utcMs(2026, 12, 1, 23, 59), "2026-12-01", true},
        {"winter, UK past midnight", utcMs(2026, 12, 2, 0, 0), "2026-12-01", false},
        {"last GMT minute before the spring change", utcMs(2026, 3, 29, 0, 59), "2026-03-28", false},
        {"the evening the clocks went forward", utcMs(2026, 3, 29, 22, 59), "2026-03-29", true},
        {"the night after the clocks went forward", utcMs(2026, 3, 29, 23, 0), "2026-03-29", false},
        {"the last BST evening", utcMs(2026, 10, 24, 22, 59), "2026-10-24", true},
        {"the last BST midnight", utcMs(2026, 10, 24, 23, 0), "2026-10-24", false},
        {"the last BST minute", utcMs(2026, 10, 25, 0, 59), "2026-10-24", false},
        {"the first GMT minute", utcMs(2026, 10, 25, 1, 0), "2026-10-25", true},
        {"the evening the clocks went back", utcMs(2026, 10, 25, 23, 59), "2026-10-25", true},
    };
    // One zone behind the UK and one ahead, so using the local date would fail either way. At
    // 23:00 UTC on 30 June it is still 30 June in New York, which would show the offer too long;
    // at 22:59 UTC it is already 1 July in Tehran, which would hide it too soon.
    for (const char* zone : {"America/New_York", "Asia/Tehran"}) {
        const ProcessZone local(zone);
        for (const auto& c : cases) {
            // Clears the offer of the case before, so the size below is 1 or 0 for this case's
            // offer alone.
            db->setSetting(offers().offersKey(), std::nullopt);
            Offers site = offers();
            saved(site, Json{{"kind", "percent"}, {"value", 10}, {"ends", c.ends}});
            // The clock is set after the save and before the read, so it is the moment of reading
            // that decides whether the offer shows.
            clock.setNowMs(c.now);
            EXPECT_EQ(site.publicOffers().size(), c.shown ? 1u : 0u) << zone << ": " << c.name;
        }
    }
}

} // namespace
} // namespace harlune::testing::offer_management_test
