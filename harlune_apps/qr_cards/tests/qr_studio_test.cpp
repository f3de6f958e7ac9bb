/*
 * Exercises QrStudio against a small pizzeria: choosing a design, checking one card, checking
 * every format, and building a set of cards. The fixture writes a logo to disk, then builds the
 * restaurant data, the design store and the studio in that order, because the studio is made from
 * the other two plus a checker. In most tests the checker is scripted: a test sets its answer
 * first, runs the studio's coroutine to completion, then reads the log of cards the checker was
 * shown. That log matters as much as the result, since it shows how often a card was rebuilt and
 * which checks were skipped. The final test swaps in the real scanning checker.
 */
#include "harlune_apps/qr_cards/qr_studio.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/qr_cards/qr_symbol.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace harlune::testing::qr_studio_test {
namespace {

using platform::testing::runTask;

// A pizzeria with a logo, a menu with photos and orders of its dishes.
const char* const kPizzeria = R"({"name": "Casa Pizzeria", "summary": "Wood-fired pizza.", "theme": "#CC0000",
  "site": {"logo": "/files/logo.png"},
  "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"}, {"id": "price", "type": "money"},
     {"id": "photo", "type": "image"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true}]}
]})";

// What a check was asked about.
struct Asked {
    // Copied out of the card, so the log stays valid after the card itself is gone.
    QString format;
    QString url;
    // Error correction level of the QR code. It tells the two builds apart when a centre logo is
    // on: 'H' as designed, 'M' after the plain rebuild.
    char ecl = 'M';
    // Module count of the symbol, the same value that QrSymbol::encode(...).n() gives for that
    // link and level.
    int n = 0;
};

// A checker that answers from a script and remembers every card it was shown.
class ScriptedChecker : public QrScanChecker {
public:
    // Logs the card before asking the script, and finishes without waiting on anything, so the
    // order of the log is the order in which the studio asked.
    QCoro::Task<QrCheckResult> check(QrCardDoc doc) override {
        asked.push_back(Asked{doc.format().id, doc.url(), doc.ecl(), doc.n()});
        co_return answer(doc);
    }

    // Passes every card until a test replaces it. The studio was built with this same checker
    // object, so a new answer takes effect without rebuilding the studio.
    std::function<QrCheckResult(const QrCardDoc&)> answer = [](const QrCardDoc&) { return QrCheckResult{}; };
    std::vector<Asked> asked;
};

// Builds a failed result. Problem texts alone make it fail, which is why both flags default to
// true; with an empty list, a false flag is what marks the failure.
QrCheckResult failing(QStringList problems, bool print = true, bool phone = true) {
    return QrCheckResult{.problems = std::move(problems), .print = print, .phone = phone};
}

QrLink tableLink(const QString& number) {
    return QrLink{.number = number, .url = QStringLiteral("https://a.example/t/") + number};
}

// Has no table number, so a card made from it carries a null "number".
const QrLink kMenu{.url = QStringLiteral("https://a.example/menu")};

// Members are destroyed in reverse order of declaration, so the studio goes before the store,
// restaurant, checker and directory it was set up with.
class QrStudioTest : public AppDataTest {
protected:
    void SetUp() override {
        // Must come first: db belongs to the base fixture and is dereferenced below when the store
        // is built.
        AppDataTest::SetUp();
        QImage logo(40, 40, QImage::Format_RGB32);
        logo.fill(qRgb(200, 0, 0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        // The name has to match the "/files/logo.png" reference in kPizzeria, and the directory is
        // the one handed to the restaurant below.
        QFile file(QDir(dir.path()).filePath(QStringLiteral("logo.png")));
        // A fatal failure here leaves the optionals empty; GoogleTest then skips the test body, so
        // they are not dereferenced.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        restaurant.emplace(dataOf(kPizzeria), dir.path(), QStringLiteral("casa.example"));
        store.emplace(*db, 1);
        studio.emplace(*restaurant, *store, checker);
    }

    QTemporaryDir dir;
    ScriptedChecker checker;
    std::optional<QrRestaurant> restaurant;
    std::optional<QrDesignStore> store;
    std::optional<QrStudio> studio;
};

TEST_F(QrStudioTest, DesignIsTheSavedOneOrTheDefaultsWithTheGuessedTemplateWithoutSaving) {
    QrDesign expected;
    expected.templateId = QStringLiteral("bistro");
    EXPECT_EQ(studio->guessTemplate(), "bistro");
    EXPECT_EQ(studio->design(), expected);
    // Has to run before the save below: it shows that asking for the design fell back to defaults
    // without writing them to the settings.
    EXPECT_EQ(db->getSetting(store->key()), std::nullopt);

    QrDesign saved;
    saved.templateId = QStringLiteral("night");
    saved.layout = QStringLiteral("compact");
    store->save(saved);
    EXPECT_EQ(studio->design(), saved);
}

TEST_F(QrStudioTest, CardWithCheckRebuildsPlainOnlyAfterAFailure) {
    // With the logo in the code the first card is at level H; the plain one at M.
    QrDesign design;
    design.centreLogo = true;
    const QrCheckResult broken = failing({QStringLiteral("Something is drawn over the code.")});
    struct Case {
        const char* name;
        std::function<QrCheckResult(const QrCardDoc&)> answer;
        // True once a plain rebuild was made, even if that rebuild failed too, as in the last row.
        bool fixed;
        bool ok;
        std::vector<char> levels; // the levels checked, in order
    };
    const std::vector<Case> cases{
        {"passes at once", [](const QrCardDoc&) { return QrCheckResult{}; }, false, true, {'H'}},
        {"passes plain",
         [&](const QrCardDoc& doc) { return doc.ecl() == 'H' ? broken : QrCheckResult{}; },
         true,
         true,
         {'H', 'M'}},
        {"fails plain too", [&](const QrCardDoc&) { return broken; }, true, false, {'H', 'M'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the log of the previous row has to be dropped.
        checker.asked.clear();
        checker.answer = c.answer;
        const QrCardInput input = restaurant->input(kMenu.url, std::nullopt, {});
        const QrTestedCard card =
            runTask(studio->cardWithCheck(input, design, *QrFormat::byId(QStringLiteral("tent_a6"))));
        EXPECT_EQ(card.fixed, c.fixed);
        EXPECT_EQ(card.result.ok(), c.ok);
        // The card handed back is the last one checked: 'H' when it passes at once, 'M' after a
        // rebuild.
        EXPECT_EQ(card.doc.ecl(), c.levels.back());
        std::vector<char> levels;
        for (const Asked& asked : checker.asked)
            levels.push_back(asked.ecl);
        EXPECT_EQ(levels, c.levels);
        if (!c.ok) {
            EXPECT_EQ(card.result.problems, broken.problems);
        }
    }
}

TEST_F(QrStudioTest, CheckEveryFormatNamesEachFailingFormatInCatalogueOrder) {
    // Answers by format alone, so a plain rebuild of the same format fails again and cannot hide
    // the problem.
    checker.answer = [](const QrCardDoc& doc) {
        const QString& id = doc.format().id;
        if (id == QLatin1String("poster_a4"))
            return failing({QStringLiteral("The code is too close to the edge."),
                            QStringLiteral("The code must be dark on light.")});
        if (id == QLatin1String("social"))
            return failing({}, true, false);
        if (id == QLatin1String("insert_a7"))
            return failing({}, false, false);
        if (id == QLatin1String("window_a5"))
            return failing({}, false, true);
        return QrCheckResult{};
    };
    const QStringList problems = runTask(studio->checkEveryFormat(QrDesign{}, kMenu, tableLink("1")));
    // Problem texts are joined with spaces behind the format's label. Without texts the flags
    // choose the sentence: a false print flag gives "couldn't be read back" whatever the phone
    // flag says (the insert has both false), and a false phone flag alone gives the distance
    // wording. Passing formats add nothing, and the order differs from that of the script above.
    EXPECT_EQ(
        problems,
        QStringList({
            QStringLiteral("Window sticker (A5): the code couldn’t be read back."),
            QStringLiteral("Poster (A4): The code is too close to the edge. The code must be dark on light."),
            QStringLiteral("Bag insert (A7): the code couldn’t be read back."),
            QStringLiteral("Instagram post: the code couldn’t be read back from a phone’s distance."),
        }));
}

TEST_F(QrStudioTest, CheckEveryFormatTriesTheOwnSizeLastAndTablesOnlyOnTableFormats) {
    QrDesign custom;
    custom.format = QStringLiteral("custom");
    custom.width = 200;
    custom.height = 120;
    struct Case {
        const char* name;
        QrDesign design;
        std::optional<QrLink> table;
        std::vector<QString> formats;
    };
    // Compared element by element below, so both the order and the number of checks count.
    const std::vector<QString> fixed{"tent_a6",   "tent_a5",   "sticker_round", "sticker_square",
                                     "window_a5", "poster_a4", "insert_a7",     "social"};
    std::vector<QString> withOwn = fixed;
    withOwn.push_back(QStringLiteral("custom"));
    // "custom" without both sides stands for the small tent.
    QrDesign sideless;
    sideless.format = QStringLiteral("custom");
    std::vector<QString> withTent = fixed;
    // The small tent is therefore checked twice, once in its catalogue place and once at the end.
    withTent.push_back(QStringLiteral("tent_a6"));
    const std::vector<Case> cases{
        {"fixed format", QrDesign{}, tableLink("1"), fixed},
        {"own size", custom, tableLink("1"), withOwn},
        {"own size without sides", sideless, tableLink("1"), withTent},
        {"no tables", QrDesign{}, std::nullopt, fixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checker.asked.clear();
        EXPECT_TRUE(runTask(studio->checkEveryFormat(c.design, kMenu, c.table)).isEmpty());
        std::vector<QString> formats;
        for (const Asked& asked : checker.asked) {
            formats.push_back(asked.format);
            // Table formats carry the table's link, the others the menu's. With table 1, "custom"
            // is asked with /t/1 and "poster_a4" with /menu; with no table, every format falls
            // back to the menu.
            const bool forTables = asked.format == QLatin1String("custom") ||
                                   asked.format.startsWith("tent") || asked.format.startsWith("sticker");
            EXPECT_EQ(asked.url, forTables && c.table ? c.table->url : kMenu.url)
                << asked.format.toStdString();
        }
        EXPECT_EQ(formats, c.formats);
    }
}

TEST_F(QrStudioTest, CardsWithoutCheckRenderNothingAndPass) {
    // Would fail any card it saw, so a passing set proves that the checker was left out.
    checker.answer = [](const QrCardDoc&) { return failing({QStringLiteral("never asked")}); };
    const std::vector<QrLink> links{tableLink("1"), tableLink("2"), kMenu};
    const QrCardSet set =
        runTask(studio->cards(links, QrDesign{}, *QrFormat::byId(QStringLiteral("tent_a6")), false));
    EXPECT_TRUE(checker.asked.empty());
    EXPECT_FALSE(set.fixed);
    EXPECT_TRUE(set.result.ok());
    ASSERT_EQ(set.cards.size(), 3u);
    // Numbers are JSON strings, and a link without a number gives null rather than a missing key.
    const std::vector<Json> numbers{"1", "2", nullptr};
    for (std::size_t i = 0; i < links.size(); ++i) {
        EXPECT_EQ(set.cards[i]["number"], numbers[i]);
        EXPECT_EQ(set.cards[i]["url"], platform::toStdString(links[i].url));
        EXPECT_EQ(set.cards[i]["doc"]["url"], platform::toStdString(links[i].url));
        EXPECT_EQ(set.cards[i]["doc"]["format"], "tent_a6");
    }
    // Only the keys a card carries.
    EXPECT_EQ(set.cards[0].size(), 3u);
}

TEST_F(QrStudioTest, CardsAreTestedOncePerModuleCount) {
    std::vector<QrLink> links;
    for (int table = 1; table <= 12; ++table)
        links.push_back(tableLink(QString::number(table)));
    // A longer table number needs the next version.
    links.push_back(tableLink(QStringLiteral("1234567")));
    // These checks guard the premise of the test. In byte mode the links for tables 1 and 12 take
    // 21 and 22 bytes and fit version 2 at level M, which holds 26; the long one takes 27 and
    // moves up to version 3.
    const int small = QrSymbol::encode(links.front().url, 'M').n();
    ASSERT_EQ(QrSymbol::encode(links[11].url, 'M').n(), small);
    ASSERT_GT(QrSymbol::encode(links.back().url, 'M').n(), small);

    const QrCardSet set =
        runTask(studio->cards(links, QrDesign{}, *QrFormat::byId(QStringLiteral("tent_a6")), true));
    // Thirteen links but two module counts, so the first link of each count is tested and stands
    // for the rest.
    ASSERT_EQ(checker.asked.size(), 2u);
    EXPECT_EQ(checker.asked[0].url, links.front().url);
    EXPECT_EQ(checker.asked[1].url, links.back().url);
    EXPECT_EQ(set.cards.size(), 13u);
    EXPECT_FALSE(set.fixed);
    EXPECT_TRUE(set.result.ok());
}

TEST_F(QrStudioTest, AFixedCardMakesTheRestOfItsModuleCountPlain) {
    QrDesign design;
    design.centreLogo = true;
    // Tables 1 and 2 share a module count at level H; the long number has a larger one.
    const std::vector<QrLink> links{tableLink("1"), tableLink("2"), tableLink("1234567")};
    // Taken at level H, because the centre logo makes the studio build its first cards at that
    // level.
    const int failingN = QrSymbol::encode(links[0].url, 'H').n();
    ASSERT_EQ(QrSymbol::encode(links[1].url, 'H').n(), failingN);
    ASSERT_NE(QrSymbol::encode(links[2].url, 'H').n(), failingN);
    // Both conditions are needed: the level lets the plain rebuild pass, and the count lets the
    // long link pass with its logo.
    checker.answer = [&](const QrCardDoc& doc) {
        return doc.ecl() == 'H' && doc.n() == failingN
                   ? failing({QStringLiteral("Something is drawn over the code.")})
                   : QrCheckResult{};
    };
    const QrCardSet set =
        runTask(studio->cards(links, design, *QrFormat::byId(QStringLiteral("tent_a6")), true));
    EXPECT_TRUE(set.fixed);
    EXPECT_TRUE(set.result.ok());
    ASSERT_EQ(set.cards.size(), 3u);
    EXPECT_EQ(set.cards[0]["doc"]["qr"]["ecl"], "M");
    // Table 2 was not shown to the checker; it became plain because table 1 had failed at the same
    // count.
    EXPECT_EQ(set.cards[1]["doc"]["qr"]["ecl"], "M");
    EXPECT_EQ(set.cards[2]["doc"]["qr"]["ecl"], "H");
    // The failing count twice (as built, then plain), the other once.
    EXPECT_EQ(checker.asked.size(), 3u);
}

TEST_F(QrStudioTest, ACardFailingPlainLeavesNoCardsAndStops) {
    const QrCheckResult broken =
        failing({QStringLiteral("The code is too close to the edge.")}, false, false);
    // Goes by the link and ignores the level, so the rebuilt card fails as well.
    checker.answer = [&](const QrCardDoc& doc) {
        return doc.url().endsWith(QLatin1String("/t/1234567")) ? broken : QrCheckResult{};
    };
    const std::vector<QrLink> links{tableLink("1"), tableLink("1234567"), tableLink("12345678901")};
    const QrCardSet set =
        runTask(studio->cards(links, QrDesign{}, *QrFormat::byId(QStringLiteral("tent_a6")), true));
    // Table 1 passed, yet its card is dropped too: a set is complete or empty.
    EXPECT_TRUE(set.cards.empty());
    EXPECT_TRUE(set.fixed);
    EXPECT_EQ(set.result.problems, broken.problems);
    EXPECT_FALSE(set.result.print);
    // Table 1, then the failing card twice; the last link is never tested.
    ASSERT_EQ(checker.asked.size(), 3u);
    EXPECT_EQ(checker.asked.back().url, links[1].url);
}

// The real checker: a plain card on a tent scans; a link far too long for a bag insert is refused by the
// rules even after the plain rebuild.
TEST_F(QrStudioTest, RealCheckerPassesATentAndRefusesACrowdedInsert) {
    // Loads the files a card refers to through the restaurant. It is declared before the studio
    // that uses it, so it outlives that studio.
    ZxingScanChecker real([this](QString reference) { return restaurant->bytesOf(std::move(reference)); });
    QrStudio checked(*restaurant, *store, real);
    const QrTestedCard tent =
        runTask(checked.cardWithCheck(restaurant->input(kMenu.url, std::nullopt, {}), QrDesign{},
                                      *QrFormat::byId(QStringLiteral("tent_a6"))),
                std::chrono::seconds(60));
    EXPECT_TRUE(tent.result.ok()) << tent.result.toJson().dump();
    EXPECT_FALSE(tent.fixed);

    // 23 characters plus 2200 make 2223 bytes, which at level M needs version 40 (up to 2331
    // bytes) with 177 modules a side. Across the 74 mm width of A7 that leaves at most about 0.4
    // mm per module. A link over 2331 bytes would not fit a QR code at this level at all.
    const QString crowded = QStringLiteral("https://a.example/menu?") + QString(2200, QLatin1Char('a'));
    const QrTestedCard insert =
        runTask(checked.cardWithCheck(restaurant->input(crowded, std::nullopt, {}), QrDesign{},
                                      *QrFormat::byId(QStringLiteral("insert_a7"))),
                std::chrono::seconds(60));
    EXPECT_TRUE(insert.fixed);
    EXPECT_FALSE(insert.result.ok());
    // Fatal on purpose, since front() on an empty list is undefined.
    ASSERT_FALSE(insert.result.problems.isEmpty());
    EXPECT_TRUE(insert.result.problems.front().startsWith(
        QLatin1String("The code is too small to scan from a table")))
        << insert.result.problems.front().toStdString();
}

} // namespace
} // namespace harlune::testing::qr_studio_test
