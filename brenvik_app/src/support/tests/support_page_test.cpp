#include "brenvik_app/src/support/support_page.h"

#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/support/support_page_words.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace brenvik {
namespace {

using platform::testing::CloudStandin;
using platform::testing::runTask;

// Local times below are read as UTC.
class SupportPageUtc {
public:
    // Remembers whether TZ was set as well as its value, because putting back an empty TZ is not
    // the same as having none. tzset makes the C library read the variable again; changing the
    // variable alone may leave the old zone in use.
    SupportPageUtc() {
        const QByteArray before = qgetenv("TZ");
        _had = !before.isNull();
        _before = before;
        qputenv("TZ", "UTC");
        tzset();
    }
    ~SupportPageUtc() {
        if (_had)
            qputenv("TZ", _before);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool _had = false;
    QByteArray _before{};
};

class SupportPageTest : public standin_client::StandinClientTest {
protected:
    // The driver has no tickets of the stand-in's own.
    SupportPageTest() {
        api = signedInApi(standin_client::driverId);
        makePage(QStringLiteral("business"));
    }

    // The order matters when a page is replaced: the tester watches the old page through a raw
    // pointer, so it goes first, and the new tester is attached once the new page exists.
    void makePage(const QString& appKind) {
        tester.reset();
        page = std::make_unique<SupportPage>(*api, appKind, QStringLiteral("Orders"), std::nullopt);
        tester = std::make_unique<QAbstractItemModelTester>(
            page.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Opens `count` tickets through the service, as first messages do; their ids, oldest first.
    std::vector<qint64> openTickets(int count) {
        std::vector<qint64> ids;
        for (int number = 0; number < count; ++number) {
            RequestOptions options;
            options.body = Json{{"app", "business"},
                                {"version", "2.1.0"},
                                {"page", "Orders"},
                                {"body", "Help " + std::to_string(number)}};
            const Json answer =
                runTask(api->send("POST", QStringLiteral("/api/support"), std::move(options)));
            ids.push_back(answer.at("ticket_id").get<qint64>());
        }
        // The POSTs above are dropped from the record, so a test's later counts start from
        // nothing.
        cloud->clearRequests();
        return ids;
    }

    // The next ticket list answers this instead of the service.
    void answerListWith(const Json& body, int status = 200, std::optional<int> count = 1) {
        CloudStandin::Fault fault;
        fault.method = "GET";
        fault.path = QStringLiteral("/api/support");
        fault.kind = CloudStandin::FaultKind::answer;
        fault.count = count;
        fault.status = status;
        fault.body = QByteArray::fromStdString(body.dump());
        cloud->fault(fault);
    }

    void loadFresh() { runTask(page->load(false), std::chrono::seconds(20)); }

    QString titleAt(int row) const { return page->index(row).data(SupportPage::TitleRole).toString(); }
    QString subtitleAt(int row) const { return page->index(row).data(SupportPage::SubtitleRole).toString(); }

    // Members are destroyed in reverse order: tester, page, api. Keep them declared this way,
    // since the tester points at the page and the page is built on the API object.
    std::unique_ptr<ControlApi> api;
    std::unique_ptr<SupportPage> page;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(SupportPageTest, StartsLoadingWithTheSkeletonAndListsTheServicesTickets) {
    const std::vector<qint64> ids = openTickets(2);
    // A page counts as loading before load is ever called, so the skeleton shows at once and the
    // empty line does not flash up first.
    EXPECT_TRUE(page->loading());
    EXPECT_TRUE(page->showSkeleton());
    EXPECT_FALSE(page->showEmpty());
    loadFresh();
    const std::vector<Json> lists = recorded("GET", QStringLiteral("/api/support"));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0]["query"].empty()) << lists[0].dump();
    EXPECT_FALSE(page->loading());
    EXPECT_FALSE(page->showSkeleton());
    ASSERT_EQ(page->rowCount(), 2);
    // Ids are compared as a set, which leaves the order of the two tickets open here.
    QSet<qint64> listed;
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(page->ticketIdAt(row).has_value());
        listed.insert(*page->ticketIdAt(row));
        EXPECT_EQ(titleAt(row), QStringLiteral("Ticket #%1 · open").arg(*page->ticketIdAt(row)));
    }
    EXPECT_EQ(listed, (QSet<qint64>{ids[0], ids[1]}));
    EXPECT_FALSE(page->hasMore());
}

TEST_F(SupportPageTest, NoTicketsShowTheEmptyLineAndNoOlder) {
    loadFresh();
    EXPECT_EQ(page->rowCount(), 0);
    EXPECT_TRUE(page->showEmpty());
    EXPECT_FALSE(page->showSkeleton());
    EXPECT_FALSE(page->hasMore());
    EXPECT_EQ(page->words().value(QStringLiteral("none")).toString(),
              QStringLiteral("No conversations yet. Start one and our replies show here."));
}

TEST_F(SupportPageTest, AFullAnswerOffersOlderWhichAsksBeforeTheLastIdAndAppends) {
    // One ticket more than a page holds: the first answer is full and the second brings the single
    // one left over.
    openTickets(SupportPage::kPageSize + 1);
    loadFresh();
    ASSERT_EQ(page->rowCount(), SupportPage::kPageSize);
    EXPECT_TRUE(page->hasMore());
    const qint64 last = *page->ticketIdAt(SupportPage::kPageSize - 1);
    const QString firstTitle = titleAt(0);
    cloud->clearRequests();

    // Created after the first load, so it counts resets from the older load alone. Older tickets
    // must arrive as inserted rows, because a reset makes attached views drop their selection and
    // current item.
    QSignalSpy resets(page.get(), &QAbstractItemModel::modelReset);
    runTask(page->load(true), std::chrono::seconds(20));
    const std::vector<Json> lists = recorded("GET", QStringLiteral("/api/support"));
    ASSERT_EQ(lists.size(), 1u);
    // The id of the last row is the cursor, sent as text. The new row's id must be lower than it,
    // which shows that nothing was repeated.
    EXPECT_EQ(lists[0]["query"], (Json{{"before", std::to_string(last)}})) << lists[0].dump();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(page->rowCount(), SupportPage::kPageSize + 1);
    EXPECT_EQ(titleAt(0), firstTitle);
    EXPECT_LT(*page->ticketIdAt(SupportPage::kPageSize), last);
    // The last answer held one ticket.
    EXPECT_FALSE(page->hasMore());
}

TEST_F(SupportPageTest, OlderIsOfferedExactlyWhenTheLastAnswerHeldFifty) {
    // Ids count down from 1000, so fifty tickets run from 1000 to 951 and no two rows share an id.
    const auto tickets = [](int count) {
        Json list = Json::array();
        for (int number = 0; number < count; ++number)
            list.push_back(Json{{"id", 1000 - number}, {"status", "open"}, {"updated_at", "x"}});
        return Json{{"tickets", list}};
    };
    const struct {
        const char* name;
        int count;
        // The test is for equality, not for at least fifty: an answer of 51 shows 51 rows and
        // still offers no older ones.
        bool more;
    } cases[] = {
        {"none", 0, false}, {"one short", 49, false}, {"exactly fifty", 50, true}, {"more", 51, false}};
    // The same page serves each case, so the row counts also show that a fresh load replaces the
    // earlier rows instead of adding to them.
    for (const auto& c : cases) {
        answerListWith(tickets(c.count));
        loadFresh();
        EXPECT_EQ(page->rowCount(), c.count) << c.name;
        EXPECT_EQ(page->hasMore(), c.more) << c.name;
    }
}

TEST_F(SupportPageTest, OlderOnAnEmptyListSendsNoBefore) {
    loadFresh();
    // With no rows there is no last id to send, so asking for older tickets becomes a plain list
    // request. It is the second one recorded, lists[1].
    runTask(page->load(true), std::chrono::seconds(20));
    const std::vector<Json> lists = recorded("GET", QStringLiteral("/api/support"));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_TRUE(lists[1]["query"].empty()) << lists[1].dump();
}

TEST_F(SupportPageTest, StatusesShowAsWordsAndUnknownOnesAsSent) {
    // The status "waiting" has no wording and appears unchanged in English and in Persian. The
    // Persian titles wrap the number in U+2066 and U+2069, directional isolates that keep it in
    // place within right-to-left text.
    const struct {
        const char* status;
        const char* wording;
        QString title;
    } cases[] = {
        {"open", "en", QStringLiteral("Ticket #7 · open")},
        {"answered", "en", QStringLiteral("Ticket #7 · answered")},
        {"closed", "en", QStringLiteral("Ticket #7 · closed")},
        {"waiting", "en", QStringLiteral("Ticket #7 · waiting")},
        {"waiting", "fa", QStringLiteral("تیکت #\u2066۷\u2069 · waiting")},
        {"answered", "faDigits", QStringLiteral("تیکت #\u2066۷\u2069 · پاسخ داده شده")},
    };
    for (const auto& c : cases) {
        answerListWith(
            Json{{"tickets", Json::array({Json{{"id", 7}, {"status", c.status}, {"updated_at", ""}}})}});
        page->setWording(QString::fromLatin1(c.wording));
        loadFresh();
        ASSERT_EQ(page->rowCount(), 1) << c.status;
        EXPECT_EQ(titleAt(0), c.title) << c.status << " " << c.wording;
    }
}

TEST_F(SupportPageTest, UpdatedTimesShowLocallyOrAsSent) {
    // Must stay alive for the whole test, since the zone goes back to its former value when it is
    // destroyed.
    const SupportPageUtc utc;
    // The offset case moves 23:30 at +01:00 to 22:30 UTC, and the seconds and milliseconds are not
    // shown. Text that does not parse as a time is passed through as it came.
    const struct {
        const char* name;
        const char* sent;
        QString english;
    } cases[] = {
        {"utc time", "2026-03-05T09:07:00Z", QStringLiteral("5 Mar 2026, 09:07")},
        {"with milliseconds and offset", "2026-12-31T23:30:15.250+01:00",
         QStringLiteral("31 Dec 2026, 22:30")},
        {"not a date", "yesterday", QStringLiteral("yesterday")},
        {"empty", "", QString()},
    };
    for (const auto& c : cases) {
        answerListWith(
            Json{{"tickets", Json::array({Json{{"id", 3}, {"status", "open"}, {"updated_at", c.sent}}})}});
        page->setWording(QStringLiteral("en"));
        loadFresh();
        EXPECT_EQ(subtitleAt(0), c.english) << c.name;
    }
    // Persian: the Solar Hijri date in Persian digits (5 March 2026 is 14 Esfand 1404).
    page->setWording(QStringLiteral("fa"));
    answerListWith(
        Json{{"tickets",
              Json::array({Json{{"id", 3}, {"status", "open"}, {"updated_at", "2026-03-05T09:07:00Z"}}})}});
    loadFresh();
    const QString persian = subtitleAt(0);
    // Checks pieces of the text instead of the whole: the year, the time and the absence of the
    // English month.
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۴۰۴"))) << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("۰۹:۰۷"))) << persian.toStdString();
    EXPECT_FALSE(persian.contains(QStringLiteral("Mar"))) << persian.toStdString();
}

TEST_F(SupportPageTest, AFailedLoadShowsTheServicesSentenceAndKeepsTheList) {
    openTickets(2);
    loadFresh();
    ASSERT_EQ(page->rowCount(), 2);
    // Every attempt fails until the faults are cleared.
    answerListWith(Json{{"error", Json{{"code", "down"}, {"message", "Support is resting."}}}}, 503,
                   std::nullopt);
    loadFresh();
    // The sentence comes from error.message in the answer's body, not from the status code. The
    // two rows loaded earlier stay, so neither the skeleton nor the empty line takes their place.
    EXPECT_EQ(page->error(), QStringLiteral("Support is resting."));
    EXPECT_FALSE(page->loading());
    EXPECT_FALSE(page->showSkeleton());
    EXPECT_FALSE(page->showEmpty());
    EXPECT_EQ(page->rowCount(), 2);

    cloud->clearFaults();
    loadFresh();
    EXPECT_TRUE(page->error().isEmpty());
    EXPECT_EQ(page->rowCount(), 2);
}

TEST_F(SupportPageTest, AnAnswerWithoutATicketListIsAFailure) {
    // The status is 200, but "tickets" holds a string. Were this taken for an empty list, the page
    // would tell the user there are no conversations.
    answerListWith(Json{{"tickets", "many"}});
    loadFresh();
    EXPECT_FALSE(page->error().isEmpty());
    EXPECT_FALSE(page->showEmpty());
    EXPECT_EQ(page->rowCount(), 0);
}

TEST_F(SupportPageTest, TheSkeletonShowsOnlyUntilTheFirstAnswer) {
    loadFresh();
    // The load runs up to its first wait as soon as it is called, so loading() is already true
    // before runTask turns the event loop.
    auto again = page->load(false);
    EXPECT_TRUE(page->loading());
    EXPECT_FALSE(page->showSkeleton());
    runTask(std::move(again), std::chrono::seconds(20));
    EXPECT_FALSE(page->loading());
}

TEST_F(SupportPageTest, ConversationsOpenWithTheirTicketAndTheListReloadsWhenTheyClose) {
    const std::vector<qint64> ids = openTickets(1);
    loadFresh();
    cloud->clearRequests();
    std::vector<std::optional<qint64>> opened;
    // This opener finishes at once, which stands for a conversation that is opened and closed
    // again straight away.
    page->setOpener([&opened](QQuickItem*, std::optional<qint64> ticket) -> QCoro::Task<void> {
        opened.push_back(ticket);
        co_return;
    });
    runTask(page->openConversation(nullptr, std::nullopt), std::chrono::seconds(20));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].has_value());
    EXPECT_EQ(recorded("GET", QStringLiteral("/api/support")).size(), 1u);

    // openTicket gives back no task to run, so the test polls until the reload's request is
    // recorded. That makes two list requests in total, one for each closed conversation.
    page->openTicket(0, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return recorded("GET", QStringLiteral("/api/support")).size() == 2u; }, 10000));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], std::optional<qint64>(ids[0]));

    // A row that is gone opens nothing.
    page->openTicket(5, nullptr);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(SupportPageTest, CustomerWordingLeavesTheBusinessOutOfTheChatCard) {
    EXPECT_FALSE(page->customerWording());
    EXPECT_EQ(page->words().value(QStringLiteral("chatText")).toString(),
              QStringLiteral(
                  "Send text, a voice message with a transcript, or a photo. Your account, business, app "
                  "version and page are included to help us investigate."));
    // The kind of app is given at construction, so the customer text needs a new page, while
    // setWording changes the language of an existing one.
    makePage(QStringLiteral("customer"));
    EXPECT_TRUE(page->customerWording());
    EXPECT_EQ(
        page->words().value(QStringLiteral("chatText")).toString(),
        QStringLiteral("Send text, a voice message with a transcript, or a photo. Your account, app version "
                       "and page are included to help us investigate."));
    page->setWording(QStringLiteral("fa"));
    EXPECT_EQ(page->words().value(QStringLiteral("start")).toString(), QStringLiteral("شروع گفتگو"));
}

TEST_F(SupportPageTest, AnAnswerAfterThePageWentChangesNothing) {
    // The load is left waiting for its answer while the page is destroyed, tester first. The rest
    // of the load must then finish without touching the page; the one recorded request shows that
    // it really asked for the list.
    auto loading = page->load(false);
    tester.reset();
    page.reset();
    runTask(std::move(loading), std::chrono::seconds(20));
    EXPECT_EQ(recorded("GET", QStringLiteral("/api/support")).size(), 1u);
}

} // namespace
} // namespace brenvik
