/*
 * Checks the view of how an order was handed over, its wording functions, and the loading of one
 * evidence photo. The view posts for the evidence, keeps the answer and derives its lines, photo
 * addresses and drop-offs from it when asked; deleting goes through askDelete, the person's
 * answer, a DELETE and then a fresh load. The tests script the answers on a local HTTP peer in the
 * order the requests come and compare the shown text with what is expected. Photos are checked
 * apart from the view, since they hold their own state and make their own requests.
 */
#include "brenvik_app/src/claims/evidence_photo.h"
#include "brenvik_app/src/claims/handover_evidence_view.h"

#include "brenvik_app/src/cloud/api.h"

#include "platform/http/response.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

namespace brenvik {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

QCoro::Task<std::optional<QString>> evidenceViewToken() {
    co_return QStringLiteral("evidence-access");
}

Json evidenceViewPaid() {
    return Json{{"state", "paid"}, {"label", "PAID"},     {"due_pence", 1250}, {"paid_pence", 1250},
                {"left_pence", 0}, {"refunded_pence", 0}, {"currency", "gbp"}, {"method", "card"}};
}

// Holds gaps and odd entries: there is no "at" and no "payment", a number sits among the photo
// addresses and plain text among the drop-offs. The first drop-off lacks an accuracy, the second a
// note. Two of the three entries are usable in either list.
Json evidenceViewAnswer() {
    return Json{
        {"driver", "Dana"},
        {"method", "pin"},
        {"photo_urls", Json::array({"/api/t/biz/p/1.png", 7, "/api/t/biz/p/2.png"})},
        {"photo_url", "/api/t/biz/p/3.png"},
        {"dropoffs",
         Json::array(
             {Json{{"id", "d/1"},
                   {"created_at", "yesterday-ish"},
                   {"note", "Blue door"},
                   {"lat", 0},
                   {"lng", 0}},
              "junk",
              Json{{"id", "d2"}, {"created_at", "x"}, {"accuracy", 12}, {"lat", 51.5}, {"lng", -0.12}}})}};
}

HttpPeer::Script evidenceViewHeld(HttpPeer& peer, Json body) {
    // The request waits at the peer until the release, which keeps busy() true for as long as the
    // test needs. `body` is copied, as the script runs after this call has returned.
    return [&peer, body](platform::http::Request) -> QCoro::Task<platform::http::Response> {
        co_await qCoro(&peer, &HttpPeer::released);
        co_return platform::http::Response::json(body, 200);
    };
}

class EvidenceViewTest : public testing::Test {
protected:
    void SetUp() override {
        api = std::make_unique<ControlApi>(QUrl(peer.url()));
        api->tokenSource = evidenceViewToken;
        // The order is Json because it goes out as it came: text here, the number 2 in a test
        // further down. The slash in the tenant and the space in the order show which of them is
        // encoded. The last argument is the right to delete.
        view = std::make_unique<HandoverEvidenceView>(*api, QStringLiteral("biz/1"), 7, Json("o 1"), true);
    }

    void loadWith(const Json& answer) {
        peer.then(HttpPeer::json(answer));
        runTask(view->load());
    }

    HttpPeer peer;
    std::unique_ptr<ControlApi> api;
    std::unique_ptr<HandoverEvidenceView> view;
};

TEST_F(EvidenceViewTest, LoadsWithTheAppAndOrderBelowTheEncodedTenant) {
    loadWith(evidenceViewAnswer());
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(peer.seen()[0].method, "POST");
    EXPECT_EQ(peer.seen()[0].target, "/api/t/biz%2F1/delivery-evidence");
    // The order travels in the body, so its space stays a space; the tenant is part of the path
    // and needs %2F.
    EXPECT_EQ(peer.seen()[0].json(), (Json{{"app", 7}, {"order", "o 1"}}));
    EXPECT_TRUE(view->hasEvidence());
    EXPECT_FALSE(view->loading());
}

TEST_F(EvidenceViewTest, WithoutAtOrPaymentSaysNotRecordedAndStillListsDropoffs) {
    loadWith(evidenceViewAnswer());
    EXPECT_EQ(view->handedOverLine(), QStringLiteral("No hand-over recorded yet"));
    EXPECT_EQ(view->driverLine(), QStringLiteral("Driver: Dana"));
    EXPECT_EQ(view->howLine(), QStringLiteral("How: Customer code"));
    EXPECT_EQ(view->paymentLine(), QStringLiteral("Payment taken: Not recorded"));
    // Without a payment the line above says so, and the amount line stays empty rather than
    // showing 0.00.
    EXPECT_TRUE(view->paymentAmountLine().isEmpty());
    const QVariantList dropoffs = view->dropoffs();
    ASSERT_EQ(dropoffs.size(), 2);
    EXPECT_EQ(dropoffs[0].toMap().value("timeLine").toString(),
              QStringLiteral("yesterday-ish · GPS accuracy Not recorded m"));
    EXPECT_EQ(dropoffs[0].toMap().value("note").toString(), QStringLiteral("Blue door"));
    // 0, 0 is what a missing position looks like: no map.
    EXPECT_FALSE(dropoffs[0].toMap().value("hasPoint").toBool());
    EXPECT_TRUE(dropoffs[1].toMap().value("hasPoint").toBool());
    EXPECT_EQ(dropoffs[1].toMap().value("timeLine").toString(), QStringLiteral("x · GPS accuracy 12 m"));
}

TEST_F(EvidenceViewTest, PhotoAddressesSkipWhatIsNoText) {
    loadWith(evidenceViewAnswer());
    // The list comes first in its own order, without the 7, then the single "photo_url".
    EXPECT_EQ(view->photoAddresses(),
              (QStringList{QStringLiteral("/api/t/biz/p/1.png"), QStringLiteral("/api/t/biz/p/2.png"),
                           QStringLiteral("/api/t/biz/p/3.png")}));
}

TEST_F(EvidenceViewTest, PaymentLinesInEnglishAndPersian) {
    Json answer = evidenceViewAnswer();
    answer["payment"] = evidenceViewPaid();
    answer["driver"] = nullptr;
    loadWith(answer);
    EXPECT_EQ(view->paymentLine(), QStringLiteral("Payment taken: PAID"));
    EXPECT_EQ(view->paymentAmountLine(), QStringLiteral("GBP 12.50 · card"));
    EXPECT_EQ(view->driverLine(), QStringLiteral("Driver: Not recorded"));
    // No load follows: the lines are made from the kept evidence, so a change of wording is
    // enough.
    view->setWording(QStringLiteral("fa"));
    const QString persian = view->paymentAmountLine();
    EXPECT_TRUE(persian.startsWith(QChar(0x2066))) << persian.toStdString();
    // Either decimal mark is accepted, the Persian one or a dot; the digits must be Persian.
    EXPECT_TRUE(persian.contains(QStringLiteral("۱۲٫۵۰")) || persian.contains(QStringLiteral("۱۲.۵۰")))
        << persian.toStdString();
    EXPECT_TRUE(persian.contains(QStringLiteral("کارت"))) << persian.toStdString();
}

TEST_F(EvidenceViewTest, RetryTwiceQuicklySendsOneRequest) {
    peer.then(evidenceViewHeld(peer, evidenceViewAnswer()));
    auto first = view->load();
    ASSERT_TRUE(peer.waitForRequests(1));
    EXPECT_TRUE(view->busy());
    // The first answer is still held, so this call can end only because load() returns at once
    // while another runs; had it waited for the first, it could not finish before the release
    // below.
    runTask(view->load());
    peer.release({});
    runTask(std::move(first));
    EXPECT_EQ(peer.seen().size(), 1u);
    EXPECT_TRUE(view->hasEvidence());
}

TEST_F(EvidenceViewTest, AFailedLoadKeepsTheEvidenceAndSaysSo) {
    loadWith(evidenceViewAnswer());
    peer.otherwise(HttpPeer::raw("down", 500));
    runTask(view->load());
    // The view uses its own sentence and not the body; the evidence loaded before stays on show.
    EXPECT_EQ(view->error(), QStringLiteral("Could not load delivery evidence."));
    EXPECT_TRUE(view->hasEvidence());
}

TEST_F(EvidenceViewTest, KeepSendsNothingAndDeleteSendsTheEncodedIdThenReloads) {
    loadWith(evidenceViewAnswer());
    QSignalSpy asked(view.get(), &HandoverEvidenceView::confirmDelete);
    view->askDelete(QStringLiteral("d/1"));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toString(), QStringLiteral("Delete this saved drop-off?"));
    // A question is already open, so the second id must not open another.
    view->askDelete(QStringLiteral("d2"));
    EXPECT_EQ(asked.count(), 1);
    view->answerDelete(false);
    EXPECT_FALSE(view->confirming());
    EXPECT_EQ(peer.seen().size(), 1u);

    view->askDelete(QStringLiteral("d/1"));
    peer.then(HttpPeer::json(Json{{"ok", true}}));
    // This answers the reload after the delete; its empty list is what clears the drop-offs, so
    // the test also shows that the view took the fresh answer.
    peer.then(HttpPeer::json(Json{{"dropoffs", Json::array()}}));
    view->answerDelete(true);
    // answerDelete returns nothing to wait on. The third request shows that the reload has begun,
    // and the wait below lets its answer be applied before the drop-offs are read.
    ASSERT_TRUE(peer.waitForRequests(3));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->busy() && !view->confirming(); }, 5000));
    EXPECT_EQ(peer.seen()[1].method, "DELETE");
    EXPECT_EQ(peer.seen()[1].target, "/api/t/biz%2F1/delivery-dropoffs/d%2F1");
    EXPECT_TRUE(peer.seen()[1].body.isEmpty());
    EXPECT_EQ(peer.seen()[2].method, "POST");
    EXPECT_TRUE(view->dropoffs().isEmpty());
}

TEST_F(EvidenceViewTest, AFailedDeleteKeepsTheDropoffAndSaysSo) {
    loadWith(evidenceViewAnswer());
    peer.otherwise(HttpPeer::json(Json{{"error", Json{{"code", "no"}, {"message", "No."}}}}, 409));
    // Called straight, without the question, so that runTask can wait for its end. The cloud's
    // "No." gives way to the view's own sentence.
    runTask(view->deleteDropoff(QStringLiteral("d2")));
    EXPECT_EQ(view->error(), QStringLiteral("Could not delete this drop-off. Try again."));
    EXPECT_EQ(view->dropoffs().size(), 2);
    EXPECT_FALSE(view->deleting());
}

TEST(EvidenceViewManage, WithoutTheRightNoConfirmationOpens) {
    HttpPeer peer;
    ControlApi api(QUrl(peer.url()));
    // The last argument takes the right to delete away, so askDelete has to stop before it raises
    // the signal.
    HandoverEvidenceView view(api, QStringLiteral("biz"), 1, Json(2), false);
    QSignalSpy asked(&view, &HandoverEvidenceView::confirmDelete);
    view.askDelete(QStringLiteral("d1"));
    EXPECT_EQ(asked.count(), 0);
    EXPECT_FALSE(view.mayManage());
}

struct EvidenceMethodCase {
    const char* name = "";
    std::optional<QString> method{};
    QString english{};
};

class EvidenceMethodWords : public testing::TestWithParam<EvidenceMethodCase> {};

TEST_P(EvidenceMethodWords, NamesTheMethod) {
    EXPECT_EQ(handoverMethodWord(QStringLiteral("en"), GetParam().method), GetParam().english);
}

// Several spellings lead to one wording: "Customer PIN", "Customer code" and "pin" are all
// "Customer code", while a sentence that is not known passes through as sent.
INSTANTIATE_TEST_SUITE_P(
    Methods, EvidenceMethodWords,
    testing::Values(
        EvidenceMethodCase{"missing", std::nullopt, "Not recorded"},
        EvidenceMethodCase{"pin_words", QStringLiteral("Customer PIN"), "Customer code"},
        EvidenceMethodCase{"code_words", QStringLiteral("Customer code"), "Customer code"},
        EvidenceMethodCase{"pin", QStringLiteral("pin"), "Customer code"},
        EvidenceMethodCase{"photo_words", QStringLiteral("Contactless photo"), "Contactless photo"},
        EvidenceMethodCase{"photo", QStringLiteral("photo"), "Contactless photo"},
        EvidenceMethodCase{"delivered_without", QStringLiteral("Delivered without code"),
                           "Without customer code"},
        EvidenceMethodCase{"without_words", QStringLiteral("Without customer code"), "Without customer code"},
        EvidenceMethodCase{"without_code", QStringLiteral("without_code"), "Without customer code"},
        EvidenceMethodCase{"driver", QStringLiteral("Driver hand-over"), "Driver hand-over"},
        EvidenceMethodCase{"external", QStringLiteral("External delivery"), "External delivery"},
        EvidenceMethodCase{"other", QStringLiteral("Left with neighbour"), "Left with neighbour"}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(EvidencePaymentWords, PersianNamesTheKnownCodesEnglishKeepsThem) {
    EXPECT_EQ(paymentMethodWord(QStringLiteral("en"), QStringLiteral("card_elsewhere")),
              QStringLiteral("card_elsewhere"));
    // The known codes must change in Persian, whereas "voucher" below has no word and stays.
    for (const QString& code : {QStringLiteral("cash"), QStringLiteral("card"),
                                QStringLiteral("card_elsewhere"), QStringLiteral("platform"), QString()})
        EXPECT_NE(paymentMethodWord(QStringLiteral("fa"), code), code) << code.toStdString();
    EXPECT_EQ(paymentMethodWord(QStringLiteral("fa"), QStringLiteral("voucher")), QStringLiteral("voucher"));
}

// ---- photos

QByteArray evidencePhotoPng() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(EvidencePhotoTest, AnAddressOnAnotherHostIsFetchedFromTheApiBaseWithItsQuery) {
    HttpPeer apiPeer;
    HttpPeer elsewhere;
    apiPeer.then(HttpPeer::raw(evidencePhotoPng(), 200, "image/png"));
    ControlApi api(QUrl(apiPeer.url()));
    api.tokenSource = evidenceViewToken;
    // arg() fills the lowest-numbered marker, here %1, so the %2F of the signature survives one
    // call; a second arg() would write into it.
    const QString address =
        QStringLiteral("http://127.0.0.2:%1/api/t/biz/delivery-evidence/photo?app=1&sig=a%2Fb")
            .arg(elsewhere.port());
    EvidencePhoto photo(api, address);
    EXPECT_EQ(photo.statusText(), QStringLiteral("Loading photo…"));
    runTask(photo.fetch());
    EXPECT_EQ(photo.state(), EvidencePhoto::State::Ready);
    EXPECT_EQ(photo.image().size(), QSize(3, 2));
    EXPECT_TRUE(photo.statusText().isEmpty());
    ASSERT_EQ(apiPeer.seen().size(), 1u);
    // The host in the address is dropped and path and query go to the client's base, with %2F
    // still encoded, as decoding it would change the text of the query.
    EXPECT_EQ(apiPeer.seen()[0].target, "/api/t/biz/delivery-evidence/photo?app=1&sig=a%2Fb");
    EXPECT_EQ(apiPeer.seen()[0].header("authorization"), "Bearer evidence-access");
    // The other host gets no request, and so does not see the token.
    EXPECT_TRUE(elsewhere.seen().empty());
    // Fetched once while shown.
    runTask(photo.fetch());
    EXPECT_EQ(apiPeer.seen().size(), 1u);
}

struct EvidencePhotoOutcome {
    const char* name = "";
    QString address{};
    std::function<HttpPeer::Script()> answer{};
    EvidencePhoto::State state = EvidencePhoto::State::Idle;
    QString text{};
    std::size_t requests = 0;
};

class EvidencePhotoOutcomes : public testing::TestWithParam<EvidencePhotoOutcome> {};

TEST_P(EvidencePhotoOutcomes, ShowTheirOwnSentence) {
    const EvidencePhotoOutcome& outcome = GetParam();
    HttpPeer peer;
    peer.otherwise(outcome.answer());
    ControlApi api(QUrl(peer.url()));
    EvidencePhoto photo(api, outcome.address);
    runTask(photo.fetch());
    EXPECT_EQ(photo.state(), outcome.state);
    EXPECT_EQ(photo.statusText(), outcome.text);
    EXPECT_EQ(peer.seen().size(), outcome.requests);
}

// 404 gives Failed. A 200 that calls itself image/png but holds HTML gives Undecodable, so the
// bytes decide and not the declared type. In the last case %2E%2E is an encoded ".."; it is
// refused although the peer would answer 200, and the count of 0 proves that no request left.
INSTANTIATE_TEST_SUITE_P(
    Photos, EvidencePhotoOutcomes,
    testing::Values(
        EvidencePhotoOutcome{"refused", QStringLiteral("/api/t/biz/p/1.png"),
                             [] { return HttpPeer::raw("gone", 404); }, EvidencePhoto::State::Failed,
                             QStringLiteral("Photo unavailable or expired. Reopen evidence to refresh."), 1},
        EvidencePhotoOutcome{"not_a_picture", QStringLiteral("/api/t/biz/p/1.png"),
                             [] { return HttpPeer::raw("<html>", 200, "image/png"); },
                             EvidencePhoto::State::Undecodable, QStringLiteral("Photo unavailable."), 1},
        EvidencePhotoOutcome{"dot_segments", QStringLiteral("https://x.test/api/t/biz/p/%2E%2E/%2E%2E/me"),
                             [] { return HttpPeer::raw("no", 200); }, EvidencePhoto::State::Failed,
                             QStringLiteral("Photo unavailable or expired. Reopen evidence to refresh."), 0}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(EvidencePhotoPath, KeepsPathAndQueryAndRefusesWhatCannotBeAPath) {
    // Scheme, host and port go. %26 stays encoded, as a bare & would cut the value "1&2" into two
    // parameters.
    EXPECT_EQ(evidencePhotoPath(QStringLiteral("https://cdn.other.test:8443/a/b.png?x=1%262")),
              QStringLiteral("/a/b.png?x=1%262"));
    EXPECT_EQ(evidencePhotoPath(QStringLiteral("/a/b.png")), QStringLiteral("/a/b.png"));
    EXPECT_EQ(evidencePhotoPath(QStringLiteral("mailto:x@y")), std::nullopt);
    // Dot segments are refused as they stand, not resolved to "/me".
    EXPECT_EQ(evidencePhotoPath(QStringLiteral("/a/../me")), std::nullopt);
}

} // namespace
} // namespace brenvik
