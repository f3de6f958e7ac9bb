/*
 * Checks the texts and values the knowledge page shows: hitLabel, passagePreview, sourceLook and
 * documentsAddedMessage are called directly, with no window or stored data. Several tests walk a
 * table of cases and stream the case name into the failure, so a broken row can be told from its
 * neighbours. The sourceLook tests feed in a JSON row, an optional IndexProgress and one fixed
 * time, then compare the fields of the SourceLook that comes back.
 */
#include "harlune_ui/ui/pages/calls/when_text.h"
#include "harlune_ui/ui/pages/knowledge/knowledge_logic.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// A fixed instant instead of the current time, so texts that depend on time don't change from run
// to run.
const QDateTime kIndexedAt = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000);

// Fills just the three fields set here; the others keep the defaults of KnowledgeHit. A page or
// heading of nullopt stands for a hit that has none.
KnowledgeHit hit(QString file, std::optional<qint64> page, std::optional<QString> heading) {
    KnowledgeHit h;
    h.file = std::move(file);
    h.page = page;
    h.heading = std::move(heading);
    return h;
}

TEST(HitLabel, NamesTheFileThenPageThenHeading) {
    struct Case {
        const char* name;
        KnowledgeHit hit;
        QString label;
    };
    // Parts that are missing take their separator with them. The folder is dropped at a backslash
    // as well as at a slash, so "C:\\Shop\\prices.xlsx" on page 1 becomes "prices.xlsx · p.1".
    const Case cases[] = {
        {"page and heading", hit("/docs/menus/dinner.pdf", 2, "Desserts"), "dinner.pdf · p.2 · Desserts"},
        {"file alone", hit("/docs/faq.md", std::nullopt, std::nullopt), "faq.md"},
        {"heading without page", hit("/a/b.docx", std::nullopt, "Opening"), "b.docx · Opening"},
        {"windows path", hit("C:\\Shop\\prices.xlsx", 1, std::nullopt), "prices.xlsx · p.1"},
        {"bare name", hit("notes.txt", std::nullopt, std::nullopt), "notes.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitLabel(c.hit), c.label) << c.name;
}

TEST(PassagePreview, CutsAfterFourHundred) {
    // Both sides of the limit: 400 characters come back unchanged, while 401 are cut to 400 and
    // gain an ellipsis.
    const QString exact(400, u'a');
    EXPECT_EQ(passagePreview(exact), exact);
    const QString longer = exact + u'b';
    EXPECT_EQ(passagePreview(longer), exact + QStringLiteral("…"));
    // A pair of surrogates is never split in two.
    const QString emoji = QString(399, u'a') + QStringLiteral("😀") + u'c';
    // The emoji takes units 400 and 401, so a plain cut after 400 would keep half of it. The cut
    // moves back to 399 instead.
    EXPECT_EQ(passagePreview(emoji), QString(399, u'a') + QStringLiteral("…"));
    // Direction controls would reorder the text around the passage.
    EXPECT_EQ(passagePreview(QStringLiteral("\u202Eevil\u202C text")), QStringLiteral("evil text"));
}

TEST(SourceLook, PillFollowsProgressThenStatus) {
    struct Case {
        const char* name;
        Json row;
        std::optional<IndexProgress> progress;
        QString pill;
        QString tone;
    };
    // Counts that are not numbers read as 0, and a status that is not a known word reads as
    // "Waiting". With progress present the row's status no longer matters: 3 done of 10 shows as
    // "Indexing 4/10", the file now being worked on.
    const Case cases[] = {
        {"one file", Json{{"status", "ready"}, {"files", 1}, {"chunks", 12}}, std::nullopt,
         "1 file · 12 passages", "green"},
        {"three files", Json{{"status", "ready"}, {"files", 3}, {"chunks", 12}}, std::nullopt,
         "3 files · 12 passages", "green"},
        {"no numbers", Json{{"status", "ready"}, {"files", nullptr}, {"chunks", "x"}}, std::nullopt,
         "0 files · 0 passages", "green"},
        {"error", Json{{"status", "error"}}, std::nullopt, "Problem", "red"},
        {"empty", Json{{"status", "empty"}}, std::nullopt, "No readable files", "neutral"},
        {"waiting", Json{{"status", "waiting"}}, std::nullopt, "Waiting", "neutral"},
        {"unknown status", Json{{"status", 7}}, std::nullopt, "Waiting", "neutral"},
        {"indexing wins", Json{{"status", "ready"}, {"files", 1}}, IndexProgress{3, 10, "menu.pdf"},
         "Indexing 4/10", "amber"},
    };
    for (const Case& c : cases) {
        const SourceLook look = sourceLook(c.row, c.progress, kIndexedAt);
        EXPECT_EQ(look.pill, c.pill) << c.name;
        EXPECT_EQ(look.tone, c.tone) << c.name;
        // Whether a source counts as indexing follows from the presence of progress alone, not
        // from its status.
        EXPECT_EQ(look.indexing, c.progress.has_value()) << c.name;
    }
}

TEST(SourceLook, MeterStandsAtTheShareDone) {
    // The meter counts finished files, so 3 of 10 gives 0.3 although the pill for the same
    // progress says 4/10.
    const SourceLook fourth = sourceLook(Json::object(), IndexProgress{3, 10, "menu.pdf"}, kIndexedAt);
    EXPECT_DOUBLE_EQ(fourth.meter, 0.3);
    EXPECT_EQ(fourth.current, "menu.pdf");
    // No subtitle while indexing: without progress even a row of nulls gives " · ".
    EXPECT_TRUE(fourth.subtitle.isEmpty());
    // A total of 0 must give an empty meter rather than the result of dividing by zero.
    EXPECT_DOUBLE_EQ(sourceLook(Json::object(), IndexProgress{0, 0, ""}, kIndexedAt).meter, 0.0);
}

TEST(SourceLook, SubtitleJoinsPathScopeUpdateAndError) {
    struct Case {
        const char* name;
        Json row;
        QString subtitle;
    };
    const qint64 at = kIndexedAt.toMSecsSinceEpoch();
    // Path and scope are joined even when blank, so the unknown scope "team" leaves "/docs · ".
    // The update time and the error are added only when the row has them. The expected update text
    // comes from whenText itself, so its wording is not repeated here.
    const Case cases[] = {
        {"all", Json{{"path", "/docs"}, {"scope", "all"}},
         "/docs · Phone calls too (callers and calls Duz makes)"},
        {"contacts", Json{{"path", "/docs"}, {"scope", "contacts"}}, "/docs · Calls with my contacts"},
        {"me with error", Json{{"path", "/d"}, {"scope", "me"}, {"error", "Unreadable"}},
         "/d · Only me (chat and Talk) · Unreadable"},
        {"other scope", Json{{"path", "/docs"}, {"scope", "team"}}, "/docs · "},
        {"updated", Json{{"path", "/p"}, {"scope", "me"}, {"indexed_at", at}},
         "/p · Only me (chat and Talk) · updated " + whenText(at, kIndexedAt)},
        {"null columns",
         Json{{"path", nullptr}, {"scope", nullptr}, {"indexed_at", nullptr}, {"error", nullptr}}, " · "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sourceLook(c.row, std::nullopt, kIndexedAt).subtitle, c.subtitle) << c.name;
}

TEST(SourceLook, KindPicksTheIcon) {
    EXPECT_TRUE(sourceLook(Json{{"kind", "folder"}}, std::nullopt, kIndexedAt).folder);
    EXPECT_FALSE(sourceLook(Json{{"kind", "file"}}, std::nullopt, kIndexedAt).folder);
    // A row that is not an object has no "kind" to read; it must count as no folder rather than
    // throw.
    EXPECT_FALSE(sourceLook(Json::array(), std::nullopt, kIndexedAt).folder);
}

TEST(DocumentsAdded, SingularAndPlural) {
    EXPECT_EQ(documentsAddedMessage(1), QStringLiteral("1 document added. Indexing now…"));
    EXPECT_EQ(documentsAddedMessage(2), QStringLiteral("2 documents added. Indexing now…"));
}

} // namespace
} // namespace harlune::ui
