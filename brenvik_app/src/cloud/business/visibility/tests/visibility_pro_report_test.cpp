/*
 * Checks how a Pro search record turns into the nested map of sections that a report shows, and
 * how single wordings are built from names, counts and prices. A test takes a named record from
 * proRecord(), passes it through VisibilityProReport::sections() and reads the result back with
 * part() and rowOf(). The link filter and the check time are called directly, the latter under a
 * time zone set for the test. One test drives a VisibilityProReport object instead, with its
 * callbacks, its change signal and its link opener. The records share no state between tests, but
 * the time zone belongs to the whole process and has to be put back.
 */
#include "brenvik_app/src/cloud/business/visibility/tests/visibility_pro_fixture.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_words.h"

#include <ctime>

namespace brenvik::pro_testing {
namespace {

QVariantMap sectionsOf(const char* name, const QString& wording = QStringLiteral("en")) {
    return VisibilityProReport::sections(proRecord(name), wording);
}

// A missing section reads as an empty map, because an invalid QVariant converts to one. An
// EXPECT_FALSE on a value of it therefore also passes when the section is absent.
QVariantMap part(const QVariantMap& view, const char* key) {
    return view.value(QLatin1String(key)).toMap();
}

// An index past the end gives an empty map instead of an assertion in Qt, so a missing row shows
// up as a failed comparison.
QVariantMap rowOf(const QVariantMap& view, const char* section, const char* list, int index) {
    return part(view, section).value(QLatin1String(list)).toList().value(index).toMap();
}

// The process's time zone for one test.
class ZoneScope {
public:
    // The old value is read in the initialiser, before the body overwrites it.
    explicit ZoneScope(const char* zone)
        : _kept(qgetenv("TZ")) {
        qputenv("TZ", zone);
        // The C library keeps the zone it has read; tzset() makes it read TZ again, and without it
        // the new value might not take effect.
        tzset();
    }
    ~ZoneScope() {
        // qgetenv() returns an empty array both for an unset and for an empty variable, so either
        // one ends up unset here.
        if (_kept.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", _kept);
        tzset();
    }

private:
    QByteArray _kept;
};

// Progress shows while the cloud still works (lookup, running) and is off once the user has to
// choose or the search is complete.
TEST(VisibilityProReport, TheStateDecidesTheProgressLineAndTheCandidates) {
    EXPECT_TRUE(sectionsOf("lookup").value("progress").toBool());
    EXPECT_TRUE(sectionsOf("running").value("progress").toBool());
    EXPECT_FALSE(sectionsOf("select").value("progress").toBool());
    EXPECT_FALSE(sectionsOf("complete").value("progress").toBool());

    const QVariantMap select = sectionsOf("select");
    ASSERT_TRUE(select.value("selecting").toBool());
    const QVariantList candidates = select.value("candidates").toList();
    // The exact size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(candidates.size(), 2);
    EXPECT_EQ(candidates[0].toMap().value("placeId"), "pl_main");
    // A rating of 4 keeps one decimal; a candidate without a name or rating.
    EXPECT_EQ(candidates[0].toMap().value("rating"), QStringLiteral("4.0 · 128 reviews"));
    // Without a name the candidate gets a general word, and its missing rating becomes an empty
    // string instead of a text with zeros.
    EXPECT_EQ(candidates[1].toMap().value("name"), "Restaurant");
    EXPECT_EQ(candidates[1].toMap().value("placeId"), "77");
    EXPECT_EQ(candidates[1].toMap().value("rating"), "");

    // No candidates is still the selecting state: the choice stays open with an empty list, and
    // the heading falls back to a general one.
    const QVariantMap empty = sectionsOf("selectEmpty");
    EXPECT_TRUE(empty.value("selecting").toBool());
    EXPECT_TRUE(empty.value("candidates").toList().isEmpty());
    EXPECT_EQ(empty.value("heading"), "Your restaurant");
}

TEST(VisibilityProReport, SummaryListingAndNextSteps) {
    const QVariantMap view = sectionsOf("complete");
    const QVariantMap summary = part(view, "summary");
    EXPECT_TRUE(summary.value("card").toBool());
    EXPECT_EQ(summary.value("headline"), "You show up in 2 of 3 searches");
    // The line equal to the headline is shown once, as the headline.
    EXPECT_EQ(summary.value("lines").toStringList(), QStringList{"Gemini mentions you"});
    EXPECT_EQ(summary.value("refund"), "One assistant did not answer; we refunded it.");

    const QVariantMap listing = part(view, "listing");
    EXPECT_EQ(listing.value("line"), QStringLiteral("Olivia's Bakery · 12 High Street"));
    EXPECT_EQ(listing.value("rating"), QStringLiteral("4.6 · 128 reviews"));
    EXPECT_EQ(listing.value("website"), "https://olivias-bakery.example.test/");
    EXPECT_EQ(listing.value("hours").toStringList().size(), 2);
    // Without a count the reviews read 0.
    EXPECT_EQ(part(sectionsOf("running"), "listing").value("rating"), QStringLiteral("4.6 · 0 reviews"));
    // The expiry flag sits at the top level of the view, not inside the listing section.
    EXPECT_TRUE(view.value("expired").toBool());

    const QVariantList steps = view.value("steps").toList();
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[1].toMap().value("title"), "2. Ask for reviews");
    // Only the step's number follows the wording; the title comes from the record and stays as it
    // is, so "2." becomes "۲." before the same English words.
    EXPECT_EQ(sectionsOf("complete", QStringLiteral("fa")).value("steps").toList()[1].toMap().value("title"),
              QStringLiteral("۲. Ask for reviews"));
}

TEST(VisibilityProReport, MapsRowsAndTheirOutcome) {
    const QVariantMap view = sectionsOf("complete");
    EXPECT_TRUE(part(view, "maps").value("shown").toBool());
    // The second number belongs to the row: one search found the place third among 20, the next
    // one seventh among 15. A search without a position names the top 20 instead.
    EXPECT_EQ(rowOf(view, "maps", "rows", 0).value("position"), "3 of 20");
    EXPECT_EQ(rowOf(view, "maps", "rows", 1).value("position"), "7 of 15");
    EXPECT_EQ(rowOf(view, "maps", "rows", 2).value("position"), "Not in top 20");
    EXPECT_EQ(part(view, "maps").value("note"),
              "A sample of Google Maps searches near you, not a fixed ranking.");

    // Not finished and no rows: the section is left out; complete and no rows: header row and note only.
    EXPECT_FALSE(part(sectionsOf("unfinished"), "maps").value("shown").toBool());
    const QVariantMap empty = part(sectionsOf("strangeAi"), "maps");
    EXPECT_TRUE(empty.value("shown").toBool());
    EXPECT_TRUE(empty.value("rows").toList().isEmpty());
    // A running search with partial rows shows them.
    const QVariantMap running = part(sectionsOf("running"), "maps");
    EXPECT_TRUE(running.value("shown").toBool());
    EXPECT_EQ(running.value("rows").toList().size(), 1);
    // The record is a local copy, so one ranking row can be added to the unfinished search that
    // showed no section above.
    Json unfinished = proRecord("unfinished");
    unfinished["places"]["ranking"] = Json::array({Json{{"query", "q"}, {"position", 1}}});
    const QVariantMap partial = part(VisibilityProReport::sections(unfinished, QStringLiteral("en")), "maps");
    // One row is enough to bring the section back, now marked unfinished, and its note gives the
    // reason for stopping in place of the sentence about samples.
    EXPECT_TRUE(partial.value("unfinished").toBool());
    EXPECT_EQ(partial.value("note"), "Google was busy");
}

TEST(VisibilityProReport, AssistantsInTheirFixedOrderWithAtMostThreeCitedLinks) {
    const QVariantMap ai = part(sectionsOf("complete"), "assistants");
    const QVariantList blocks = ai.value("blocks").toList();
    // The blocks are indexed from here on, so a wrong count has to end the test.
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].toMap().value("key"), "gemini");
    EXPECT_EQ(blocks[1].toMap().value("key"), "openai");
    EXPECT_EQ(blocks[2].toMap().value("key"), "perplexity");
    EXPECT_EQ(blocks[0].toMap().value("title"), "Gemini: mentions you in 1 of 1 answers");
    const QVariantMap gemini = blocks[0].toMap().value("answers").toList()[0].toMap();
    EXPECT_EQ(gemini.value("mention"), "Mentioned as number 2");
    // Of five links only the first three count, and the FTP one among them shows nothing.
    const QVariantList links = gemini.value("links").toList();
    // Two and not three: the list is cut to three before the filter runs, so the fourth link does
    // not move up into the FTP link's place. The second one offered is therefore the record's
    // third.
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].toMap().value("label"), "a.example.test");
    EXPECT_EQ(links[1].toMap().value("url"), "http://c.example.test/");
    const QVariantMap openai = blocks[1].toMap().value("answers").toList()[0].toMap();
    EXPECT_EQ(openai.value("mention"), "Not mentioned");
    EXPECT_EQ(openai.value("competitors"), "Also recommended: Blue Door, Crumb");
    // Another status without answers: a muted line saying nothing was charged.
    EXPECT_FALSE(blocks[2].toMap().value("fold").toBool());
    EXPECT_FALSE(blocks[2].toMap().value("lineRed").toBool());
    EXPECT_EQ(blocks[2].toMap().value("line"),
              QStringLiteral("Perplexity: Not available yet · not part of this search, nothing charged"));
    // The note is the first label in the order the cloud sent them.
    EXPECT_EQ(ai.value("note"), "Asked on Tuesday");

    const QVariantList unfinished = part(sectionsOf("unfinished"), "assistants").value("blocks").toList();
    // An assistant that stopped without answers is reduced to one red line, while one that stopped
    // after some answers keeps its block and counts what it has: 1 of 2 so far.
    ASSERT_EQ(unfinished.size(), 2);
    EXPECT_EQ(unfinished[0].toMap().value("line"), "Gemini: Timed out");
    EXPECT_TRUE(unfinished[0].toMap().value("lineRed").toBool());
    EXPECT_EQ(unfinished[1].toMap().value("title"),
              QStringLiteral("ChatGPT (OpenAI): couldn’t finish · mentions you in 1 of 2 answers so far"));

    const QVariantMap strange = part(sectionsOf("strangeAi"), "assistants");
    EXPECT_TRUE(strange.value("shown").toBool());
    // No block can be built from this record, yet the section stays visible with the general note,
    // since no label from the cloud replaces it.
    EXPECT_TRUE(strange.value("blocks").toList().isEmpty());
    EXPECT_EQ(strange.value("note"),
              "We ask the AI directly. Answers in the ChatGPT, Gemini or Perplexity apps may differ.");
}

TEST(VisibilityProReport, OnlyHttpAndHttpsLinksWithAHostAreOffered) {
    const struct {
        Json link;
        const char* offered;
    } cases[] = {
        {"https://example.test/a%20b", "https://example.test/a%20b"},
        {"https://example.test/a b", ""},
        {"HTTP://Example.test/", "http://example.test/"},
        {"ftp://example.test/", ""},
        {"javascript:alert(1)", ""},
        {"https://", ""},
        {"no link at all", ""},
        {42, ""},
    };
    // The link is printed on failure, as the rows have no names of their own.
    for (const auto& one : cases)
        EXPECT_EQ(VisibilityProReport::offeredLink(one.link), QLatin1String(one.offered)) << one.link.dump();
}

TEST(VisibilityProReport, TheCheckTimeIsLocalWithoutTheYear) {
    {
        // The zone has to be set before the first conversion. The inner block ends this scope
        // before the next one begins, so each restores what it found.
        const ZoneScope zone("UTC");
        EXPECT_EQ(visibility_pro_words::proCheckTimeText(QStringLiteral("en"), "2024-03-05T09:07:00Z"),
                  "Tue 5 Mar, 09:07");
        const QString persian =
            visibility_pro_words::proCheckTimeText(QStringLiteral("fa"), "2024-03-05T09:07:00Z");
        // The time stands between U+2066 and U+2069, a left-to-right isolate, which keeps hours
        // and minutes in order inside right-to-left text.
        EXPECT_TRUE(persian.endsWith(QStringLiteral("، \u206609:07\u2069"))) << persian.toStdString();
        // A time that cannot be parsed gives an empty text, not an error or a made-up date.
        EXPECT_EQ(visibility_pro_words::proCheckTimeText(QStringLiteral("en"), "last Tuesday"), "");
        EXPECT_EQ(sectionsOf("unfinished").value("checkTime"), "");
    }
    // Los Angeles is eight hours behind UTC on this date, before summer time starts, so 09:07
    // becomes 01:07 on the same day.
    const ZoneScope zone("America/Los_Angeles");
    EXPECT_EQ(visibility_pro_words::proCheckTimeText(QStringLiteral("en"), "2024-03-05T09:07:00Z"),
              "Tue 5 Mar, 01:07");
}

TEST(VisibilityProReport, ChoosingAndCancellingGoToTheCallbacksAndAPollUpdatesInPlace) {
    VisibilityProReport report;
    QStringList chosen;
    int cancelled = 0;
    // The report does not act on a choice itself: it hands the place id to onSelect, and
    // cancelling goes to onCancel.
    report.onSelect = [&](QString place) { chosen << place; };
    report.onCancel = [&] { ++cancelled; };
    report.setRecord(proRecord("select"));
    report.select(QStringLiteral("pl_main"));
    report.cancel();
    EXPECT_EQ(chosen, QStringList{"pl_main"});
    EXPECT_EQ(cancelled, 1);
    // The same record again changes nothing; a new one tells its listeners once.
    QSignalSpy changes(&report, &VisibilityProReport::changed);
    // Records are compared by content, as this is a newly fetched one that equals the one already
    // set. A poll that brings nothing new therefore causes no signal.
    report.setRecord(proRecord("select"));
    EXPECT_EQ(changes.count(), 0);
    report.setRecord(proRecord("running"));
    EXPECT_EQ(changes.count(), 1);
    QList<QUrl> links;
    // The opener takes the place of the desktop's, so the test notes the links and no browser
    // starts.
    report.setUrlOpener([&](const QUrl& link) {
        links << link;
        return true;
    });
    // The FTP link is stopped before the opener is called; otherwise the list below would hold two
    // links.
    report.openLink(QStringLiteral("ftp://b.example.test/y"));
    report.openLink(QStringLiteral("https://a.example.test/x"));
    EXPECT_EQ(links, QList<QUrl>{QUrl("https://a.example.test/x")});
}

} // namespace
} // namespace brenvik::pro_testing

namespace brenvik::pro_testing {
namespace {

TEST(VisibilityProWords, NamesAndAddressesKeepTheirDigitsInPersianWhileCountsAndPricesChange) {
    namespace words = visibility_pro_words;
    // The name is trimmed, and its 24 has to survive a wording that replaces digits elsewhere.
    const QString start = words::startText(QStringLiteral("faDigits"), QStringLiteral("  Cafe 24  "));
    EXPECT_TRUE(start.contains(QStringLiteral("Cafe 24"))) << start.toStdString();
    // A name of blanks counts as no name, so the button speaks of using one Pro search instead.
    EXPECT_EQ(words::startText(QStringLiteral("fa"), QStringLiteral(" ")),
              QStringLiteral("استفاده از 1 جست\u200cوجوی Pro"));
    const QString thanks =
        words::thanksText(QStringLiteral("faDigits"), QStringLiteral("owner2@example.test"));
    EXPECT_TRUE(thanks.contains(QStringLiteral("owner2@example.test"))) << thanks.toStdString();
    // Prices are whole pence: 1250 reads £12.50 below, so 499 would contain a Latin 4 if its
    // digits were left unchanged. The isolate marks around it keep the amount in order in
    // right-to-left text.
    const QString price = words::priceText(QStringLiteral("faDigits"), 499);
    EXPECT_TRUE(price.startsWith(QChar(0x2066)) && price.endsWith(QChar(0x2069))) << price.toStdString();
    EXPECT_FALSE(price.contains(u'4'));
    EXPECT_EQ(words::priceText(QStringLiteral("en"), 1250), QStringLiteral("£12.50"));
    // The count of 3 must not appear as a Latin digit here, unlike the digits of a name or an
    // address.
    const QString credits = words::creditsText(QStringLiteral("faDigits"), 3, 1);
    EXPECT_FALSE(credits.contains(u'3')) << credits.toStdString();
    // The field's label loses its capital inside the sentence: "Postcode or area" becomes
    // "postcode or area".
    EXPECT_EQ(words::enterText(QStringLiteral("en"), QStringLiteral("Postcode or area")),
              "Enter postcode or area.");
}

} // namespace
} // namespace brenvik::pro_testing
