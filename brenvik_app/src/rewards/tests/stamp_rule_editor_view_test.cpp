// The stamp card editor drawn offscreen over a scripted save: the controls by their keys for a new and an
// existing card, typing and saving, the day picker, the error line, and pictures in light, dark and Persian
// right to left with Solar Hijri days.

#include "brenvik_app/src/rewards/stamp_rule_editor.h"
#include "brenvik_environment/api_exception.h"
#include "harlune_ui/testing/view_harness.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

// Each place has a proper list of dishes here, since these tests look at the drawn controls and
// not at how odd data is read.
Json editorViewPlaces() {
    return Json::parse(R"([
        {"id": "place_harbour", "name": "Harbour Kitchen", "items": [
            {"id": "dish_flat_white", "name": "Flat white", "category": "Coffee", "price": 320},
            {"id": "dish_croissant", "name": "Croissant", "category": "Bakery", "price": 280}]},
        {"id": "place_market", "name": "Market Hall", "items": [
            {"id": "dish_tea", "name": "Mint tea", "category": "Tea", "price": 250}]}
    ])");
}

// The start is 21 March 2027, the first day of the Solar Hijri year 1406, which the Persian
// picture relies on. The end is in September, so the calendar for the end must open on that month.
// A null limit means none is set.
Json editorViewCard() {
    return Json::parse(
        R"({"id": "card_items", "place_id": "place_harbour", "name": "Hot drinks", "scope": "items",
        "targets": ["dish_flat_white"], "every_items": 10, "reward_item_id": "dish_croissant",
        "max_per_customer": null, "active": true, "starts_at": "2027-03-21T09:00:00.000Z",
        "ends_at": "2027-09-22T20:00:00.000Z"})");
}

// The state is opened in C++ first and then handed to the QML by show(), so each test calls
// openEditor() before show() and can drive or read either side afterwards.
class StampRuleEditorViewTest : public ::testing::Test {
protected:
    void openEditor(std::optional<Json> card) {
        editor.open(
            [this](QString, Json body, std::optional<QString> id) -> QCoro::Task<void> {
                // Kept before the failure is thrown, so a refused save still leaves its body and
                // id to check.
                bodies.push_back(body);
                ids.push_back(id);
                if (!failure.isEmpty())
                    throw ApiException(400, QStringLiteral("invalid_card"), failure);
                // This is the only coroutine keyword in the lambda. Without it the lambda would be
                // an ordinary function that ends without returning its task.
                co_return;
            },
            QStringLiteral("biz"), editorViewPlaces(), std::move(card),
            [] { return QDateTime(QDate(2027, 3, 2), QTime(10, 0), Qt::LocalTime); });
    }

    // Loads the editor with the shared state and a small pages object whose back() only counts, so
    // a test can tell that the page asked to close. The wording is put into the QML text, and the
    // root is returned so that the caller can stop on null.
    QQuickItem* show(const QString& wording, Look look = {}) {
        QQuickItem* root = view.load(
            QStringLiteral(
                "QtObject { id: hubPages; property int backs: 0\n"
                "  function back() { backs = backs + 1; return true } }\n"
                "StampRuleEditor { objectName: \"editor-under-test\"; width: parent.width; height: 1500;"
                " state: testState; wording: \"%1\"; pages: hubPages }\n")
                .arg(wording),
            {720, 1500}, look, {{QStringLiteral("testState"), QVariant::fromValue<QObject*>(&editor)}});
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return one. The callers do the stopping.
        EXPECT_NE(root, nullptr) << view.errors().toStdString();
        view.grab();
        return root;
    }

    // Filled together with the ids, so the same index in both belongs to the same save.
    std::vector<Json> bodies{};
    std::vector<std::optional<QString>> ids{};
    QString failure{};
    StampRuleEditorState editor{};
    // Declared after the editor and so destroyed before it: the QML bound to the state is gone by
    // the time the state goes.
    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Rewards")}};
};

TEST_F(StampRuleEditorViewTest, ANewCardShowsItsControlsByKeyAndSavesWhatWasTyped) {
    openEditor(std::nullopt);
    ASSERT_NE(show(QStringLiteral("en")), nullptr);
    EXPECT_EQ(view.property(QStringLiteral("rule-title"), "text").toString(),
              QStringLiteral("New stamp card"));
    for (const char* key : {"rule-place", "rule-name", "rule-scope", "rule-threshold", "rule-reward",
                            "rule-start", "rule-end", "rule-active", "rule-save"}) {
        // This has to stop the test, because the next line reads through the pointer that was
        // found.
        ASSERT_NE(view.find(QString::fromLatin1(key)), nullptr) << key;
        EXPECT_TRUE(view.find(QString::fromLatin1(key))->isVisible()) << key;
    }
    EXPECT_TRUE(view.property(QStringLiteral("rule-place"), "enabled").toBool());
    EXPECT_EQ(view.find(QStringLiteral("rule-targets-place_harbour-menu")), nullptr)
        << "no picker on the whole menu";
    // The note and the error line exist but are hidden, unlike the targets picker above, which is
    // not created at all for the whole menu.
    EXPECT_FALSE(view.find(QStringLiteral("rule-edit-note"))->isVisible());
    EXPECT_FALSE(view.find(QStringLiteral("rule-error"))->isVisible());
    EXPECT_FALSE(view.property(QStringLiteral("rule-active"), "checked").toBool());
    EXPECT_EQ(view.property(QStringLiteral("rule-threshold"), "text").toString(), QStringLiteral("10"));

    // The scope is changed on the state and not through the controls, so this also shows that the
    // view follows the state. The picker is made only once the scope needs one, hence the wait.
    editor.chooseScope(QStringLiteral("category"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.find(QStringLiteral("rule-targets-place_harbour-category")); }));
    EXPECT_EQ(
        view.find(QStringLiteral("rule-targets-place_harbour-category"))->property("categories").toBool(),
        true);

    view.type(QStringLiteral("rule-name"), QStringLiteral("Morning coffee"));
    EXPECT_EQ(editor.name(), QStringLiteral("Morning coffee"));
    view.click(QStringLiteral("rule-save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bodies.size() == 1u; }));
    EXPECT_EQ(bodies[0].at("name"), "Morning coffee");
    EXPECT_EQ(bodies[0].at("scope"), "category");
    EXPECT_FALSE(ids[0].has_value());
    // The counting object is known only by an id inside the QML, so it is reached through the
    // pages property of the editor that was given it.
    QObject* pages = view.find(QStringLiteral("editor-under-test"))->property("pages").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->property("backs").toInt() == 1; }))
        << "a saved card closes";
}

// The failure is set before the save is clicked and comes back as an ApiException with code 400.
// Its text must appear unchanged, and the save button must work again so that the person can
// correct the card and retry.
TEST_F(StampRuleEditorViewTest, AnExistingCardFixesTheRestaurantAndShowsTheServicesRefusal) {
    failure = QStringLiteral("Choose the free item from this restaurant's menu.");
    openEditor(editorViewCard());
    ASSERT_NE(show(QStringLiteral("en")), nullptr);
    EXPECT_EQ(view.property(QStringLiteral("rule-title"), "text").toString(),
              QStringLiteral("Edit stamp card"));
    EXPECT_FALSE(view.property(QStringLiteral("rule-place"), "enabled").toBool());
    EXPECT_TRUE(view.find(QStringLiteral("rule-edit-note"))->isVisible());
    EXPECT_NE(view.find(QStringLiteral("rule-targets-place_harbour-items")), nullptr);
    view.click(QStringLiteral("rule-save"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.find(QStringLiteral("rule-error"))->isVisible(); }));
    EXPECT_EQ(view.property(QStringLiteral("rule-error"), "text").toString(), failure);
    EXPECT_EQ(ids[0], QStringLiteral("card_items"));
    EXPECT_TRUE(view.property(QStringLiteral("rule-save"), "enabled").toBool())
        << "idle again after the failure";
}

TEST_F(StampRuleEditorViewTest, TheEndDayIsPickedOnTheCalendarAndRemovedWithItsButton) {
    openEditor(editorViewCard());
    ASSERT_NE(show(QStringLiteral("en")), nullptr);
    view.click(QStringLiteral("rule-end"));
    // Searches from the window's content item and looks again on each call, because the cell is
    // not there until the calendar has opened. The wait below checks for null first, so visibility
    // is not read through a missing cell.
    const auto dayCell = [&] {
        return harlune::ui::testing::findItem(view.window()->contentItem(),
                                              QStringLiteral("rule-day-2027-09-30"));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return dayCell() != nullptr && dayCell()->isVisible(); }));
    EXPECT_EQ(editor.pickingField(), QStringLiteral("end"));
    // The start is in March and the end in September. A missing March cell shows that the calendar
    // opened on the month of the field being picked.
    EXPECT_EQ(
        harlune::ui::testing::findItem(view.window()->contentItem(), QStringLiteral("rule-day-2027-03-20")),
        nullptr)
        << "the month shown first is the end's";
    view.click(dayCell());
    // The picking field becomes empty once the day has been taken, so the end is not read before
    // then. The stored end, 22 September at 20:00 UTC, becomes 30 September at 23:59 local time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.pickingField().isEmpty(); }));
    ASSERT_TRUE(editor.hasEnd());
    EXPECT_EQ(editor.end()->date(), QDate(2027, 9, 30));
    EXPECT_EQ(editor.end()->time(), QTime(23, 59));
    // Only the end of the text is compared, so whatever the control puts before the day does not
    // matter here.
    EXPECT_TRUE(view.property(QStringLiteral("rule-end"), "text")
                    .toString()
                    .endsWith(QStringLiteral("30 September 2027")));
    view.click(QStringLiteral("rule-end-icon"));
    EXPECT_FALSE(editor.hasEnd());
    EXPECT_TRUE(
        view.property(QStringLiteral("rule-end"), "text").toString().endsWith(QStringLiteral("No end date")));
}

// One look to draw, with the start day it must show. The name also becomes part of the picture's
// file name, so two cases with the same name would write over each other.
struct EditorPicture {
    const char* name = "";
    const char* wording = "en";
    Look look{};
    const char* startShown = "";
};

class StampRuleEditorPictureTest : public StampRuleEditorViewTest,
                                   public ::testing::WithParamInterface<EditorPicture> {};

TEST_P(StampRuleEditorPictureTest, TheEditorAsAPersonSeesIt) {
    // The days shown depend on the local zone: fixed here, and the old one put back after.
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // Set up before the zone is changed, so the old value is put back also when an ASSERT below
    // returns early. It refers to the two locals above, which outlive it because they were
    // declared first.
    const auto restoreZone = qScopeGuard([&] {
        if (hadZone) {
            qputenv("TZ", oldZone);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    });
    // In UTC the stored start, 09:00Z on 21 March, falls on that same day. A zone ten hours behind
    // would show 20 March and the expected texts would not match.
    qputenv("TZ", "UTC0");
    tzset();
    openEditor(editorViewCard());
    ASSERT_NE(show(QString::fromLatin1(GetParam().wording), GetParam().look), nullptr);
    EXPECT_TRUE(view.property(QStringLiteral("rule-start"), "text")
                    .toString()
                    .endsWith(QString::fromUtf8(GetParam().startShown)))
        << view.property(QStringLiteral("rule-start"), "text").toString().toStdString();
    // Saving does not create missing folders, so the folder is made first.
    QDir().mkpath(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR)));
    // The picture is only written, not compared with a stored one: the check fails if the file
    // cannot be saved, for example as stamp_rule_editor_dark.png, and the look itself is left to a
    // person.
    EXPECT_TRUE(
        view.grab().save(platform::testing::buildPath(QStringLiteral(PAGE_PNG_DIR "/stamp_rule_editor_")) +
                         QString::fromLatin1(GetParam().name) + QStringLiteral(".png")));
}

// Look takes two flags, the first for dark and the second for right to left. The same stored start
// reads 21 March 2027 in English and 1 Farvardin 1406, in Persian digits, under the faDigits
// wording.
INSTANTIATE_TEST_SUITE_P(Looks, StampRuleEditorPictureTest,
                         ::testing::Values(EditorPicture{"light", "en", Look{}, "21 March 2027"},
                                           EditorPicture{"dark", "en", Look{true, false}, "21 March 2027"},
                                           EditorPicture{"persian_rtl", "faDigits", Look{false, true},
                                                         "۱ فروردین ۱۴۰۶"}),
                         [](const auto& named) { return std::string(named.param.name); });

} // namespace
} // namespace brenvik
