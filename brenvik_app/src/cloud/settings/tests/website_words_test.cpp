#include "brenvik_app/src/cloud/settings/website/domains_section.h"
#include "brenvik_app/src/cloud/settings/website/site_requests.h"
#include "brenvik_app/src/cloud/settings/website/website_words.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 31), QTime(9, 0), QTimeZone::utc()).toLocalTime();
constexpr qint64 kDay = 24 * 3600;

Domain active(std::optional<qint64> expiresInSeconds) {
    Domain domain;
    domain.id = QStringLiteral("d");
    domain.domain = QStringLiteral("oliviasbakery.co.uk");
    if (expiresInSeconds)
        domain.expiresAt = kNow.addSecs(*expiresInSeconds);
    return domain;
}

Handover handoverOf(const char* status) {
    Handover handover;
    handover.id = QStringLiteral("ho");
    handover.status = QString::fromLatin1(status);
    return handover;
}

TEST(WebsiteDomainRules, StatusPillsFollowTheStatusTheDateAndAnOpenMove) {
    struct Case {
        const char* name;
        Domain domain;
        const char* pill;
        const char* tone;
    };
    Domain moving = active(100 * kDay);
    moving.handover = handoverOf("ready");
    Domain cancelled = active(100 * kDay);
    cancelled.handover = handoverOf("cancelled");
    Domain buying = active(std::nullopt);
    buying.status = QStringLiteral("buying");
    Domain ranOut = active(-kDay);
    ranOut.status = QStringLiteral("expired");
    Domain moved = active(std::nullopt);
    moved.status = QStringLiteral("moved");
    Domain odd = active(5 * kDay);
    odd.status = QStringLiteral("on_hold");
    const Case cases[] = {
        {"a move is open", moving, "Moving", "amber"},
        {"a move was withdrawn", cancelled, "Active", "green"},
        {"active but its date passed", active(-1), "Expired", "red"},
        {"active and ending now", active(0), "Expired", "red"},
        {"in exactly 30 days", active(30 * kDay), "Renew soon", "amber"},
        {"in 30 days and one second", active(30 * kDay + 1), "Active", "green"},
        {"no date", active(std::nullopt), "Active", "green"},
        {"being bought", buying, "Being bought", "amber"},
        {"ran out", ranOut, "Ran out", "red"},
        {"moved", moved, "Moved away", "neutral"},
        {"a status the section does not know", odd, "on_hold", "neutral"},
    };
    for (const Case& c : cases) {
        const DomainRow row = domainRow(c.domain, kNow, QStringLiteral("en"));
        EXPECT_EQ(row.pill, QString::fromUtf8(c.pill)) << c.name;
        EXPECT_EQ(row.tone, QString::fromLatin1(c.tone)) << c.name;
    }
}

TEST(WebsiteDomainRules, OnlyAnActiveDomainWithoutAnOpenMoveIsMovableAndOnlyFromItsDate) {
    Domain later = active(100 * kDay);
    later.movableFrom = kNow.addSecs(10 * kDay);
    DomainRow row = domainRow(later, kNow, QStringLiteral("en"));
    EXPECT_TRUE(row.movable);
    EXPECT_FALSE(row.canMove);
    EXPECT_TRUE(row.movableLine.startsWith(QStringLiteral("Can move from ")))
        << row.movableLine.toStdString();
    // From that moment on.
    row = domainRow(later, *later.movableFrom, QStringLiteral("en"));
    EXPECT_TRUE(row.canMove);
    EXPECT_TRUE(row.movableLine.isEmpty());

    // An expired active domain may still be moved; a domain of another status, or one moving, may not.
    EXPECT_TRUE(domainRow(active(-kDay), kNow, QStringLiteral("en")).movable);
    Domain odd = active(5 * kDay);
    odd.status = QStringLiteral("on_hold");
    EXPECT_FALSE(domainRow(odd, kNow, QStringLiteral("en")).movable);
    Domain moving = active(100 * kDay);
    moving.handover = handoverOf("requested");
    row = domainRow(moving, kNow, QStringLiteral("en"));
    EXPECT_FALSE(row.movable);
    EXPECT_TRUE(row.requestOpen);
    EXPECT_EQ(row.requestTitle, QStringLiteral("Move asked for"));
    moving.handover->code = QStringLiteral("EPP-CODE");
    EXPECT_EQ(domainRow(moving, kNow, QStringLiteral("en")).requestTitle,
              QStringLiteral("Its transfer code"));
}

TEST(WebsiteDomainRules, FactsTellTheRenewalAndThePurchase) {
    struct Case {
        const char* name;
        Domain domain;
        QStringList facts;
    };
    const QString date = domainDate(kNow.addSecs(100 * kDay), QStringLiteral("en"));
    const QString bought = domainDate(kNow.addSecs(-100 * kDay), QStringLiteral("en"));
    Domain priced = active(100 * kDay);
    priced.renews = true;
    priced.renewalPriceCents = 1500;
    priced.boughtAt = kNow.addSecs(-100 * kDay);
    priced.priceCents = 1200;
    Domain unpriced = priced;
    unpriced.renewalPriceCents.reset();
    unpriced.priceCents.reset();
    Domain ending = active(100 * kDay);
    Domain yearly = active(std::nullopt);
    yearly.renews = true;
    Domain ranOut = active(100 * kDay);
    ranOut.status = QStringLiteral("expired");
    Domain moved = priced;
    moved.status = QStringLiteral("moved");
    Domain buying = active(std::nullopt);
    buying.status = QStringLiteral("buying");
    const Case cases[] = {
        {"priced renewal",
         priced,
         {QStringLiteral("Renews on ") + date + QStringLiteral(" for £15 a year"),
          QStringLiteral("Bought on ") + bought + QStringLiteral(" for £12")}},
        {"no prices", unpriced, {QStringLiteral("Renews on ") + date, QStringLiteral("Bought on ") + bought}},
        {"does not renew",
         ending,
         {QStringLiteral("Runs out on ") + date + QStringLiteral(" (it doesn’t renew)")}},
        {"no date, renews", yearly, {QStringLiteral("Renews every year.")}},
        {"no date, no renewal", active(std::nullopt), {QStringLiteral("Doesn’t renew.")}},
        {"ran out", ranOut, {QStringLiteral("Ran out on ") + date + u'.'}},
        {"moved: no purchase line",
         moved,
         {QStringLiteral("Moved to another registrar. Brenvik no longer charges for it.")}},
        {"being bought", buying, {QStringLiteral("Being registered in your name.")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(domainRow(c.domain, kNow, QStringLiteral("en")).facts, c.facts) << c.name;
}

TEST(WebsiteDomainRules, AStoppedMoveShowsTheServicesNoteUnlessThePersonWithdrewIt) {
    Domain stopped = active(100 * kDay);
    stopped.handover = handoverOf("cancelled");
    stopped.handover->note = QStringLiteral("The registry refused 2 times.");
    EXPECT_EQ(domainRow(stopped, kNow, QStringLiteral("en")).stoppedLine,
              QStringLiteral("Your last request to move it was stopped: The registry refused 2 times."));
    // The note's own digits stay Latin in the Persian-digits wording.
    EXPECT_TRUE(domainRow(stopped, kNow, QStringLiteral("faDigits")).stoppedLine.contains(u'2'));
    stopped.handover->note = QStringLiteral("Withdrawn by you.");
    EXPECT_TRUE(domainRow(stopped, kNow, QStringLiteral("en")).stoppedLine.isEmpty());
}

TEST(WebsiteDomainRules, ADomainReadsItsDefaultsAndOnlyAnObjectAsItsHandover) {
    const Domain bare = Domain::fromJson(Json{{"id", 42}});
    EXPECT_EQ(bare.id, QStringLiteral("42"));
    EXPECT_EQ(bare.status, QStringLiteral("active"));
    EXPECT_EQ(bare.currency, QStringLiteral("gbp"));
    EXPECT_FALSE(bare.renews);
    EXPECT_FALSE(bare.expiresAt);
    EXPECT_FALSE(bare.handover);
    const Domain odd = Domain::fromJson(Json{{"id", "x"},
                                             {"renews", "true"},
                                             {"test", 1},
                                             {"expiresAt", "not a date"},
                                             {"priceCents", 12.9},
                                             {"handover", "soon"}});
    EXPECT_FALSE(odd.renews);
    EXPECT_FALSE(odd.test);
    EXPECT_FALSE(odd.expiresAt);
    EXPECT_EQ(odd.priceCents, 12);
    EXPECT_FALSE(odd.handover);
    const Domain moving = Domain::fromJson(Json{{"id", "x"}, {"handover", Json{{"id", "h"}}}});
    ASSERT_TRUE(moving.handover);
    EXPECT_EQ(moving.handover->status, QStringLiteral("requested"));
}

TEST(WebsiteManageLinks, OnlyHttpsOrTheDevelopmentServicesOwnLoopbackIsOpened) {
    const QUrl development(QStringLiteral("http://127.0.0.1:8123"));
    const QUrl service(QStringLiteral("https://api.brenvik.example"));
    struct Case {
        const char* link;
        const QUrl& base;
        bool opened;
    };
    const Case cases[] = {
        {"https://olivias-bakery.brenvik.example/manage?token=a", service, true},
        {"https://olivias-bakery.brenvik.example/manage?token=a", development, true},
        {"http://127.0.0.1:8123/sites/manage?token=a", development, true},
        {"http://localhost:8123/sites/manage?token=a", development, true},
        {"http://127.0.0.1:9999/sites/manage?token=a", development, false},
        {"http://127.0.0.1:8123/sites/manage?token=a", service, false},
        {"http://evil.example/manage", development, false},
        {"javascript:alert(document.cookie)", development, false},
        {"file:///etc/passwd", development, false},
        {"https://user:pass@olivias-bakery.brenvik.example/", service, false},
        {"/sites/manage?token=a", development, false},
        {"", service, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isOpenableManageLink(QString::fromLatin1(c.link), c.base), c.opened) << c.link;
}

TEST(WebsiteManageLinks, APartIsAddedAsAnEncodedFragment) {
    const QString link = QStringLiteral("https://a.example/manage?token=t");
    EXPECT_EQ(withPart(link, std::nullopt), link);
    EXPECT_EQ(withPart(link, QStringLiteral("t:orders")), link + QStringLiteral("#t%3Aorders"));
    EXPECT_EQ(withPart(link, QStringLiteral("order:4:17")), link + QStringLiteral("#order%3A4%3A17"));
    EXPECT_EQ(withPart(link, QStringLiteral("a b#c")), link + QStringLiteral("#a%20b%23c"));
}

TEST(WebsiteWords, EveryTextHasItsPersianTwinAndPersianDigits) {
    EXPECT_EQ(websiteWord(QStringLiteral("muteTitle"), QStringLiteral("en")),
              QStringLiteral("Mute all business notifications"));
    EXPECT_EQ(websiteWord(QStringLiteral("muteTitle"), QStringLiteral("fa")),
              QStringLiteral("بی‌صدا کردن همهٔ اعلان‌های کسب‌وکار"));
    Domain domain = active(100 * kDay);
    domain.renews = true;
    domain.renewalPriceCents = 1500;
    const QString persian = domainRow(domain, kNow, QStringLiteral("faDigits")).facts.first();
    EXPECT_FALSE(persian.contains(u'5')) << persian.toStdString();
    EXPECT_TRUE(persian.contains(u'۱')) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QChar(0x2066))) << persian.toStdString();
}

} // namespace
} // namespace brenvik
