#include "brenvik_app/src/safety/blocked_people.h"
#include "brenvik_app/src/safety/content_actions.h"
#include "brenvik_app/src/safety/content_safety.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_app/src/safety/tests/safety_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace brenvik {
namespace {

using platform::testing::CloudStandin;
using platform::testing::runTask;
using safety_testing::blocksPath;
using safety_testing::SafetyTest;
using standin_client::standinRefusal;

// An id that would change the request's path unless it is sent as one encoded segment.
const QString oddId = QStringLiteral("a/b c?d#e");

// GoogleTest builds a new fixture for each test, so the counter starts at zero every time.
class ContentSafety : public SafetyTest {
protected:
    // Builds a menu model for one piece of content. The model gets a plain pointer to the API and
    // a callback that captures the fixture, so it must not be used after either is gone.
    std::unique_ptr<ContentActionsModel> menu(ControlApi& api, const QString& kind, const QString& id,
                                              const QString& wording = QStringLiteral("en")) {
        auto model = std::make_unique<ContentActionsModel>();
        model->api = &api;
        model->kind = kind;
        model->contentId = id;
        model->wording = wording;
        model->onDone = [this] { ++doneCalls; };
        return model;
    }

    // The page's state over `api`, after its first load.
    std::unique_ptr<BlockedPeoplePageState> page(ControlApi& api) {
        // Setting the API starts the first load, and the wait ends when the phase leaves
        // "loading", whether the result is a list, nobody or a failure. The check is an EXPECT
        // because an ASSERT cannot be used in a function that returns a value.
        auto state = std::make_unique<BlockedPeoplePageState>();
        state->setApi(&api);
        EXPECT_TRUE(waitOn(*state, [&] { return state->phase() != QStringLiteral("loading"); }));
        return state;
    }

    // Reads the labels in the order shown. A person without a label gives an empty text rather
    // than being skipped, so the number of labels still matches the number of rows.
    static QStringList labels(const BlockedPeoplePageState& state) {
        QStringList shown;
        for (const QVariant& person : state.people())
            shown.append(person.toMap().value(QStringLiteral("label")).toString());
        return shown;
    }

    // Counts finished actions over all the models a test makes through menu().
    int doneCalls = 0;
};

TEST_F(ContentSafety, EveryKnownKindReachesTheServiceWithItsIdInOneSegment) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    for (const QString& kind : contentKinds()) {
        SCOPED_TRACE(kind.toStdString());
        cloud->clearRequests();
        runTask(reportContent(*api, kind, oddId, QStringLiteral("spam"), QString()));
        const Json report = onlyRecorded();
        EXPECT_EQ(report["path"], ("/api/market/content/" + kind + "/a/b c?d#e/report").toStdString());
        EXPECT_EQ(report["status"], 200);
        // An empty detail is sent as an empty text, not left out.
        EXPECT_EQ(report["body"], (Json{{"reason", "spam"}, {"detail", ""}}));

        runTask(blockAuthor(*api, kind, oddId));
        const Json block = onlyRecorded();
        EXPECT_EQ(block["path"], ("/api/market/content/" + kind + "/a/b c?d#e/block").toStdString());
        EXPECT_EQ(block["status"], 200);
        EXPECT_EQ(block["body"], Json::object());
    }
    // Guards the loop above: with an empty list of kinds it would pass without checking anything.
    // It also fails when a kind is added or removed, which is the moment to look at these tests
    // again.
    EXPECT_EQ(contentKinds().size(), 5);
}

// Kinds are matched exactly, so "Review" with a capital is refused, as are kinds that carry a path
// or an escape. Most odd ids are simply encoded, but an empty id and ".." are refused: encoding
// leaves both unchanged, and either would alter which path is meant.
TEST_F(ContentSafety, AnUnknownKindOrAnUnusableIdSendsNothing) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    cloud->clearRequests();
    const struct {
        const char* kind;
        const char* id;
    } cases[] = {
        {"post", "r-1"},   {"Review", "r-1"}, {"review/../../me", "r-1"}, {"", "r-1"},
        {"sms%2F", "r-1"}, {"review", ""},    {"review", ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.id);
        const QString kind = QString::fromLatin1(c.kind);
        const QString id = QString::fromLatin1(c.id);
        EXPECT_EQ(standinRefusal(reportContent(*api, kind, id, QStringLiteral("spam"), QString())).code(),
                  QStringLiteral("client_error"));
        EXPECT_EQ(standinRefusal(blockAuthor(*api, kind, id)).code(), QStringLiteral("client_error"));
        auto actions = menu(*api, kind, id);
        // The model does not throw here; it turns the refusal into a message for the person.
        EXPECT_FALSE(runTask(actions->_sendBlock()).isEmpty());
    }
    // Checked once for the whole loop. Seven rows with three calls each make 21 attempts, and none
    // of them may have reached the service.
    EXPECT_TRUE(cloud->requests().empty()) << cloud->requests().dump();
    EXPECT_EQ(doneCalls, 0);
}

// One dialog serves all the rows, so their order matters. The second row picks not_a_real_order,
// and the third offers "rude", which the dialog ignores, leaving the earlier choice in place. The
// detail is trimmed: "  Never ordered.\n" is sent as "Never ordered.".
TEST_F(ContentSafety, AReportSendsTheDialogsAnswer) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    ReportDialogState dialog(QStringLiteral("en"));
    // A reason is chosen from the start, so the untouched dialog of the first row already has a
    // valid answer.
    EXPECT_EQ(dialog.reason(), QStringLiteral("offensive"));
    const struct {
        const char* name;
        const char* reason;
        const char* typed;
        Json body;
    } cases[] = {
        {"untouched", nullptr, "", Json{{"reason", "offensive"}, {"detail", ""}}},
        {"a reason and a detail", "not_a_real_order", "  Never ordered.\n",
         Json{{"reason", "not_a_real_order"}, {"detail", "Never ordered."}}},
        {"an unknown reason is ignored", "rude", "", Json{{"reason", "not_a_real_order"}, {"detail", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null reason leaves the dialog's choice as it is.
        if (c.reason)
            dialog.setReason(QString::fromLatin1(c.reason));
        dialog.detail()->setText(QString::fromLatin1(c.typed));
        const QVariantMap answer = dialog.answer();
        auto actions = menu(*api, QStringLiteral("review"), QStringLiteral("r-1"));
        // Clears the log so that the one request recorded below is this row's report.
        cloud->clearRequests();
        const QString message =
            runTask(actions->_sendReport(ReportAnswer{answer.value(QStringLiteral("reason")).toString(),
                                                      answer.value(QStringLiteral("detail")).toString()}));
        EXPECT_EQ(onlyRecorded()["body"], c.body);
        EXPECT_EQ(message,
                  QStringLiteral(
                      "Reported to Brenvik. Hidden from you now; staff review reports within 24 hours."));
    }
    // Each row makes a new model, but they share the fixture's counter: three successful reports,
    // three calls.
    EXPECT_EQ(doneCalls, 3);
}

// A refusal shows the service's own message, while an error of another sort shows the general text
// in the view's wording. In neither case may onDone run, since nothing was reported or blocked.
TEST_F(ContentSafety, FailedReportsAndBlocksTellWhyAndDoNotCallOnDone) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    const auto broken = brokenApi();
    // The star at the end of the path lets one fault refuse both the report and the block of this
    // review.
    cloud->fault(answerWith(QStringLiteral("/api/market/content/review/r-1/*"), 403,
                            Json{{"error", {{"code", "forbidden"}, {"message", "You cannot report this."}}}},
                            "POST"));
    const struct {
        const char* name;
        ControlApi* api;
        const char* wording;
        QString message;
    } cases[] = {
        {"refused", api.get(), "en", QStringLiteral("You cannot report this.")},
        {"another error", broken.get(), "en", QStringLiteral("Could not save. Please try again.")},
        {"another error in Persian", broken.get(), "faDigits",
         QStringLiteral("ذخیره نشد. دوباره تلاش کنید.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto actions =
            menu(*c.api, QStringLiteral("review"), QStringLiteral("r-1"), QString::fromLatin1(c.wording));
        EXPECT_EQ(runTask(actions->_sendBlock()), c.message);
        EXPECT_EQ(runTask(actions->_sendReport(ReportAnswer{QStringLiteral("spam"), QString()})), c.message);
    }
    EXPECT_EQ(doneCalls, 0);
}

// Of the kinds tried here, only the review has "More actions" as its tooltip; the others say
// "Report or block". The label of the report entry depends on the kind too, with sms and
// driver_message sharing "Report message", while the label of the block entry stays the same.
TEST_F(ContentSafety, MenuWordsFollowTheKind) {
    const auto api = signedInApi(QStringLiteral("acct_fresh"));
    const struct {
        const char* kind;
        const char* wording;
        QString tooltip;
        QString report;
        QString block;
    } cases[] = {
        {"review", "en", QStringLiteral("More actions"), QStringLiteral("Report review"),
         QStringLiteral("Block this person")},
        {"reply", "en", QStringLiteral("Report or block"), QStringLiteral("Report reply"),
         QStringLiteral("Block this person")},
        {"sms", "en", QStringLiteral("Report or block"), QStringLiteral("Report message"),
         QStringLiteral("Block this person")},
        {"review", "fa", QStringLiteral("گزینه‌های بیشتر"), QStringLiteral("گزارش نظر"),
         QStringLiteral("مسدود کردن این شخص")},
        {"driver_message", "faDigits", QStringLiteral("گزارش یا مسدود کردن"), QStringLiteral("گزارش پیام"),
         QStringLiteral("مسدود کردن این شخص")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto actions =
            menu(*api, QString::fromLatin1(c.kind), QStringLiteral("m 1"), QString::fromLatin1(c.wording));
        // The key is built from the kind and the raw id, so the space in "m 1" stays as it is; the
        // encoding belongs to the request path only.
        EXPECT_EQ(actions->menuKey(), QStringLiteral("content-menu-") + QString::fromLatin1(c.kind) + "-m 1");
        EXPECT_EQ(actions->tooltip(), c.tooltip);
        const QVariantList entries = actions->entries();
        // Both entries are read by position below, so the count has to hold first. Reporting comes
        // before blocking.
        ASSERT_EQ(entries.size(), 2);
        EXPECT_EQ(entries[0].toMap().value("value").toString(), QStringLiteral("report"));
        EXPECT_EQ(entries[0].toMap().value("label").toString(), c.report);
        EXPECT_EQ(entries[1].toMap().value("value").toString(), QStringLiteral("block"));
        EXPECT_EQ(entries[1].toMap().value("label").toString(), c.block);
    }
}

// Follows one block through its whole life: nobody listed, one person listed after the block, and
// nobody again after the unblock.
TEST_F(ContentSafety, BlockingListsThePersonAndUnblockingTheLastShowsNobody) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    const auto first = page(*api);
    EXPECT_EQ(first->phase(), QStringLiteral("empty"));

    auto actions = menu(*api, QStringLiteral("order_message"), QStringLiteral("m/7"));
    EXPECT_EQ(runTask(actions->_sendBlock()), QStringLiteral("Person blocked."));
    EXPECT_EQ(doneCalls, 1);

    // A second page is made because the first one loaded its list before the block existed.
    const auto listed = page(*api);
    ASSERT_EQ(listed->phase(), QStringLiteral("list"));
    EXPECT_EQ(labels(*listed), QStringList{QStringLiteral("Author of order_message m/7")});
    const QString id = listed->people()[0].toMap().value(QStringLiteral("id")).toString();
    // An empty message means success. The new list arrives separately, which is why the phase is
    // waited for afterwards and not checked at once.
    EXPECT_TRUE(runTask(listed->_unblock(id)).isEmpty());
    // The whole list is loaded again rather than the row removed.
    ASSERT_TRUE(waitOn(*listed, [&] { return listed->phase() == QStringLiteral("empty"); }));
    // One load for the first page, one for the second and one after the unblock.
    EXPECT_EQ(countOf("GET", blocksPath), 3);
}

// The list of blocked people is read more strictly than the phone numbers: a missing "people" key
// is a failure here, not an empty list. One entry that is not an object fails everything, as in
// the last answer, where a proper entry is followed by 2. Showing nobody in such a case would
// wrongly suggest that no one is blocked.
TEST_F(ContentSafety, UnusableListsFailAndARetryKeepsTheOldOutcomeUntilItEnds) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    const Json answers[] = {Json::object(), Json{{"people", "Ann"}}, Json{{"people", Json::array({"Ann"})}},
                            Json{{"people", Json::array({Json{{"id", 1}, {"label", "Ann"}}, 2})}}};
    for (const Json& answer : answers) {
        SCOPED_TRACE(answer.dump());
        cloud->clearFaults();
        cloud->fault(answerWith(blocksPath, 200, answer));
        EXPECT_EQ(page(*api)->phase(), QStringLiteral("failed"));
    }
    cloud->clearFaults();
    cloud->fault(
        answerWith(blocksPath, 500, Json{{"error", {{"code", "internal_error"}, {"message", "x"}}}}));
    const auto state = page(*api);
    ASSERT_EQ(state->phase(), QStringLiteral("failed"));

    cloud->clearFaults();
    CloudStandin::Fault people = answerWith(
        blocksPath, 200,
        Json{{"people", Json::array({Json{{"id", 41}, {"label", "Ann"}}, Json{{"label", "Bo"}}})}});
    cloud->fault(people);
    // The phase is read directly after this call, before the new answer has been handled. It still
    // says "failed" and does not fall back to "loading", so the old outcome stays until the new
    // one replaces it.
    state->retry();
    EXPECT_EQ(state->phase(), QStringLiteral("failed"));
    ASSERT_TRUE(waitOn(*state, [&] { return state->phase() == QStringLiteral("list"); }));
    // An entry without an id is still listed, as Bo shows; only its shape as an object is
    // required.
    EXPECT_EQ(labels(*state), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo")}));
    // The id's text form identifies the block.
    EXPECT_EQ(state->people()[0].toMap().value(QStringLiteral("id")).toString(), QStringLiteral("41"));
}

// A failed unblock returns a message and leaves the list alone. The service's own text is used
// when it refuses, and the general text in the page's wording otherwise.
TEST_F(ContentSafety, AFailedUnblockTellsWhyAndKeepsTheList) {
    const auto api = signedInApi(QStringLiteral("acct_owner"));
    // Puts one person in the list, so that there is something a failure could wrongly remove.
    runTask(blockAuthor(*api, QStringLiteral("review"), QStringLiteral("r-1")));
    const auto state = page(*api);
    ASSERT_EQ(state->phase(), QStringLiteral("list"));
    // From here on the log holds only what the failed unblocks send, which the count of list
    // requests at the end relies on.
    cloud->clearRequests();
    // An unknown block, with an id that must stay one segment.
    EXPECT_EQ(runTask(state->_unblock(oddId)), QStringLiteral("You have not blocked this person."));
    EXPECT_EQ(onlyRecorded()["path"], "/api/market/content/blocks/a/b c?d#e");

    const auto broken = brokenApi();
    const struct {
        const char* wording;
        QString message;
    } cases[] = {{"en", QStringLiteral("Could not unblock. Please try again.")},
                 {"fa", QStringLiteral("مسدودی برداشته نشد. دوباره تلاش کنید.")}};
    for (const auto& c : cases) {
        BlockedPeoplePageState other;
        other.wording = QString::fromLatin1(c.wording);
        other.setApi(broken.get());
        EXPECT_EQ(runTask(other._unblock(QStringLiteral("blk_1"))), c.message);
    }
    EXPECT_EQ(countOf("GET", blocksPath), 0);
    EXPECT_EQ(labels(*state), QStringList{QStringLiteral("Author of review r-1")});
}

} // namespace
} // namespace brenvik
