/*
 * Checks how a site serves the preview of a draft: which requests count as a preview, what the
 * preview steps answer themselves, and which data a preview reads. The fixture's server turns each
 * request into preview data or null with previewData, lets sendPreviewAnswer reply if the request
 * is its to answer, and echoes the rest as JSON. The handler reads the fixture's draft on each
 * request, so a test that replaces or resets it changes the answers from the next request on. The
 * framing test at the end needs no server and reads the replies' headers directly.
 */
#include "harlune_apps/app_server/site_preview.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/tests/site_test_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace harlune::testing::site_preview_test {
namespace {

using platform::testing::runTask;

// The two layouts differ in two ways the tests rely on: the name in an echoed answer tells which
// one was read, and only the draft has a price field.
const char* const kLive = R"({"name": "Bella Pizza", "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"}]}]})";
const char* const kDraft = R"({"name": "Bella Pizza Draft", "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"}, {"id": "price", "type": "money"}]}]})";

const QByteArray kToken = "pv-7c1f0e9a2b";

// A site whose dispatcher has only the preview steps: what they do not answer is echoed as "passed on",
// with whether preview data came with it and which layout it reads.
class SitePreviewTest : public AppDataTest {
protected:
    void SetUp() override {
        AppDataTest::SetUp();
        live.emplace(dataOf(kLive));
        draft = AppDraft{AppSpec::fromJson(Json::parse(kDraft)), QString::fromLatin1(kToken), 7};
        server.emplace([this](platform::http::Request request, SiteReply reply) {
            const std::unique_ptr<PreviewData> preview = previewData(request, draft, *live);
            // True means the reply has already been sent, so the echo may only follow on false.
            // The preview pointer may be null here: the step still has to answer a request for a
            // preview that has ended.
            if (!sendPreviewAnswer(request, reply, preview.get())) {
                sendJson(reply, 200,
                         Json{{"passed", true},
                              {"preview", preview != nullptr},
                              {"name", preview ? preview->data().spec().name : live->spec().name}});
            }
            return finishedSiteTest();
        });
    }

    // Every method but GET carries an empty JSON object as its body.
    WireAnswer ask(const QByteArray& target, const QByteArray& method = "GET",
                   const QList<QPair<QByteArray, QByteArray>>& fields = {}) {
        return exchange(server->port(), target, method, fields, method == "GET" ? QByteArray() : "{}");
    }
    Json askJson(const QByteArray& target, const QByteArray& method = "GET",
                 const QList<QPair<QByteArray, QByteArray>>& fields = {}) {
        const WireAnswer answer = ask(target, method, fields);
        // Parsing without exceptions turns a body that is no JSON into a discarded value. Adding
        // the status to it then throws, so such an answer still fails the test.
        Json body = Json::parse(answer.body.toStdString(), nullptr, false);
        // Put into the body so that one comparison covers both, which is why the expected objects
        // below have a status of their own.
        body["status"] = answer.status;
        return body;
    }

    // Members are destroyed in reverse order, so the server goes first, while the live data and
    // the draft its handler uses still exist. It must stay the last of the three.
    std::optional<AppData> live;
    std::optional<AppDraft> draft;
    std::optional<SiteTestServer> server;
};

// The token has to match as a whole and in the same case: the wrong header differs in its last
// character alone, "prefix" lacks that character and "longer" has one more.
TEST_F(SitePreviewTest, TheTokenComesFromTheHeaderElseTheQuery) {
    struct Case {
        const char* name;
        QByteArray target;
        QList<QPair<QByteArray, QByteArray>> fields;
        bool preview;
    };
    const Case cases[] = {
        {"header", "/p/menu", {{"X-Preview", kToken}}, true},
        {"query", "/p/menu?preview=" + kToken, {}, true},
        {"none", "/p/menu", {}, false},
        {"wrong header", "/p/menu", {{"X-Preview", "pv-7c1f0e9a2c"}}, false},
        {"prefix", "/p/menu?preview=pv-7c1f0e9a2", {}, false},
        {"longer", "/p/menu?preview=" + kToken + "0", {}, false},
        {"other case", "/p/menu?preview=PV-7C1F0E9A2B", {}, false},
        // A header that is there decides, even when it is wrong or empty and the query is right.
        {"wrong header, right query", "/p/menu?preview=" + kToken, {{"X-Preview", "nope"}}, false},
        {"empty header, right query", "/p/menu?preview=" + kToken, {{"X-Preview", ""}}, false},
        {"empty query", "/p/menu?preview=", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json body = askJson(c.target, "GET", c.fields);
        EXPECT_EQ(body["status"], 200);
        EXPECT_EQ(body["preview"], c.preview);
        EXPECT_EQ(body["name"], c.preview ? "Bella Pizza Draft" : "Bella Pizza");
    }
}

TEST_F(SitePreviewTest, NoDraftOrAnEmptyTokenIsNoPreview) {
    draft.reset();
    EXPECT_EQ(askJson("/p/menu?preview=" + kToken)["preview"], false);
    // Here the empty token of the request equals the empty token of the draft, so comparing the
    // two is not enough: an empty token must never count as a match.
    draft = AppDraft{AppSpec::fromJson(Json::parse(kDraft)), QString(), 3};
    EXPECT_EQ(askJson("/p/menu?preview=")["preview"], false);
    EXPECT_EQ(askJson("/p/menu", "GET", {{"X-Preview", ""}})["preview"], false);
}

TEST_F(SitePreviewTest, PreviewRevisionOrItsEnd) {
    const Json running = askJson("/api/_preview", "GET", {{"X-Preview", kToken}});
    // The 7 is the revision the fixture gave its draft.
    EXPECT_EQ(running.dump(), R"({"rev":7,"status":200})");
    const Json ended = R"({"error":"This preview has ended.","status":404})"_json;
    // The address is answered even without a token. It is not passed on to the live site, so a
    // page whose preview is over gets a clear 404.
    EXPECT_EQ(askJson("/api/_preview"), ended);
    EXPECT_EQ(askJson("/api/_preview", "GET", {{"X-Preview", "old-token"}}), ended);
    // A newer draft ends the previews of the one before at once.
    draft = AppDraft{AppSpec::fromJson(Json::parse(kDraft)), QStringLiteral("pv-next"), 8};
    // The old token fails although a draft is still there, because only the current draft's token
    // counts.
    EXPECT_EQ(askJson("/api/_preview", "GET", {{"X-Preview", kToken}}), ended);
    EXPECT_EQ(askJson("/api/_preview?preview=pv-next")["rev"], 8);
    draft.reset();
    EXPECT_EQ(askJson("/api/_preview?preview=pv-next"), ended);
}

TEST_F(SitePreviewTest, APreviewSavesNothing) {
    const QList<QPair<QByteArray, QByteArray>> token = {{"X-Preview", kToken}};
    const Json refused =
        R"({"error":"This is a preview: nothing is saved here. Confirm the changes to make them live.","status":403})"_json;
    struct Case {
        QByteArray method;
        QByteArray target;
        bool refused;
    };
    // Under /api/ a preview may read, and the one write let through is a POST to /api/_login. That
    // path is matched exactly: /api/_login/again and /api/_logins are refused.
    const Case cases[] = {
        {"POST", "/api/t/menu", true},
        {"PUT", "/api/t/menu/1", true},
        {"DELETE", "/api/t/menu/1", true},
        {"PATCH", "/api/t/menu/1", true},
        {"PUT", "/api/_site", true},
        {"POST", "/api/_login/again", true},
        {"POST", "/api/_logins", true},
        {"POST", "/api/_login", false},
        {"GET", "/api/t/menu", false},
        {"GET", "/api/_spec", false},
        // Outside the API the preview's pages are the server's to draw.
        {"POST", "/p/menu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + c.target.toStdString());
        const Json body = askJson(c.target, c.method, token);
        if (c.refused) {
            EXPECT_EQ(body, refused);
        } else {
            // Passed on, but still with the preview data, so the later steps can draw the draft
            // and not the live site.
            EXPECT_EQ(body["passed"], true);
            EXPECT_EQ(body["preview"], true);
        }
    }
    // Without the preview's token a write goes on against the live site.
    EXPECT_EQ(askJson("/api/t/menu", "POST")["preview"], false);
    // A wrong token is treated like none: the write is not refused but goes on as an ordinary
    // request.
    EXPECT_EQ(askJson("/api/t/menu", "POST", {{"X-Preview", "wrong"}})["passed"], true);
}

TEST_F(SitePreviewTest, PreviewDataReadsTheLiveRecordsUnderTheDraftsLayout) {
    const qint64 kept = store("menu", {{"name", "Margherita"}});
    // Stored only to be deleted again, to show that a preview leaves out deleted records just as
    // it takes the others from the live data.
    const qint64 gone = store("menu", {{"name", "Marinara"}});
    ASSERT_EQ(runTask(live->softDelete(QStringLiteral("menu"), {gone},
                                       AppData::Deletion{QStringLiteral("test"), {}})),
              1);

    std::unique_ptr<PreviewData> preview;
    // The fixture's server drops its preview data after each answer. This one hands it out to the
    // test, which can then use it after the request is over.
    SiteTestServer capture([&](platform::http::Request request, SiteReply reply) {
        preview = previewData(request, draft, *live);
        sendJson(reply, 200, Json::object());
        return finishedSiteTest();
    });
    exchange(capture.port(), "/?preview=" + kToken);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->revision(), 7);
    EXPECT_EQ(preview->data().appId(), live->appId());
    // The price field exists in the draft alone, so finding it proves that the layout is the
    // draft's, while the app id above is still the live one.
    EXPECT_NE(preview->data().spec().table("menu")->fieldNamed("price"), nullptr);
    // The record was stored under the live layout, which has no price, and must still be readable
    // through the draft's.
    const std::vector<Json> rows = runTask(preview->data().rows(QStringLiteral("menu"), {}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["id"], kept);
    EXPECT_EQ(rows[0]["name"], "Margherita");
    EXPECT_FALSE(preview->data().mayMove);
}

TEST(SitePreviewFrame, APreviewPageMayBeFramedByAnyone) {
    SiteReply reply;
    // Must come before the page is sent, since the headers can no longer be changed afterwards;
    // the end of this test shows the exception.
    allowFraming(reply);
    sendPage(reply, 200, QStringLiteral("<!doctype html><p>Draft</p>"), QByteArrayLiteral("text/html"));
    const auto& response = reply.response();
    // X-Frame-Options has no value that allows every site, so the header has to be absent, and the
    // policy's frame-ancestors does the allowing.
    EXPECT_TRUE(response.header("X-Frame-Options").isEmpty());
    EXPECT_TRUE(response.header("Content-Security-Policy").endsWith("frame-ancestors *"));

    // The same page without the call, to show that framing stays limited to the same origin unless
    // it is asked for.
    SiteReply plain;
    sendPage(plain, 200, QStringLiteral("<!doctype html><p>Live</p>"), QByteArrayLiteral("text/html"));
    EXPECT_EQ(plain.response().header("X-Frame-Options"), "SAMEORIGIN");
    EXPECT_FALSE(plain.response().header("Content-Security-Policy").contains("frame-ancestors *"));

    SiteReply done;
    sendPage(done, 200, QStringLiteral("x"), QByteArrayLiteral("text/plain"));
    EXPECT_THROW(allowFraming(done), HeaderSentError);
}

} // namespace
} // namespace harlune::testing::site_preview_test
