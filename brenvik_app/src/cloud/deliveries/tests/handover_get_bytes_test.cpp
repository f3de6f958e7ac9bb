// The cloud client's byte download over the stand-in: the body as it came, the query as written, one
// renewal of the sign-in on a 401, and the cloud's refusals as ApiException.

#include "brenvik_app/src/cloud/api.h"

#include "brenvik_app/src/cloud/deliveries/tests/handover_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::deliveries_testing {
namespace {
namespace get_bytes_cases {

// Each answer queued for this path serves a single request, so a test queues as many answers as it
// expects GETs.
const QString kPhotoPath = QStringLiteral("/api/t/biz_bakery/handover-photos/5.png");

class GetBytesTest : public HandoverTest {
protected:
    // Runs the download to its end before returning; an ApiException thrown inside it comes out of
    // this call, which the refusal cases catch.
    QByteArray get(const QString& pathAndQuery) { return runTask(session->api().getBytes(pathAndQuery)); }
    // Header names are compared in lower case. Only the presence of the header is checked, not its
    // value.
    static bool signedIn(const Json& request) {
        for (const Json& header : request["headers"]) {
            // The stand-in keeps the token itself out of its record.
            if (header[0] == "authorization")
                return true;
        }
        return false;
    }
};

TEST_F(GetBytesTest, AnswersTheBodyOfASignedInGet) {
    ready();
    serve("GET", kPhotoPath, 200, photoBytes(), "image/x-xpixmap");
    // The encoded slash has to arrive as part of the value: %2F is recorded as "a/b", while a
    // query encoded a second time would be recorded as "a%2Fb".
    EXPECT_EQ(get(kPhotoPath + QStringLiteral("?v=2&size=a%2Fb")), photoBytes());
    const std::vector<Json> asked = sent("GET", kPhotoPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["query"], (Json{{"v", "2"}, {"size", "a/b"}}));
    EXPECT_TRUE(signedIn(asked[0]));
}

TEST_F(GetBytesTest, A401RenewsTheSignInOnceAndRepeats) {
    ready();
    // The order of the two answers matters: the first GET uses up the 401, which leaves the bytes
    // for the repeat.
    serveJson("GET", kPhotoPath, 401,
              Json{{"error", Json{{"code", "unauthorized"}, {"message", "Sign in."}}}});
    serve("GET", kPhotoPath, 200, QByteArrayLiteral("bytes"), "application/octet-stream");
    EXPECT_EQ(get(kPhotoPath), QByteArrayLiteral("bytes"));
    EXPECT_EQ(sent("GET", kPhotoPath).size(), 2u);
    EXPECT_EQ(sent("POST", QStringLiteral("/api/auth/refresh")).size(), 1u);
}

TEST_F(GetBytesTest, RefusalsComeOutAsTheCloudsError) {
    ready();
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QByteArray type;
        QString code;
        QString message;
        // Requests of the path it takes (a second 401 after the renewal stands).
        size_t requests;
    };
    // A body in the cloud's error shape supplies code and message itself. Otherwise both are built
    // from the status, so an HTML page with 502 gives "http_502" and a sentence naming 502.
    const std::vector<Case> cases{
        {"the cloud's error", 404,
         QByteArray::fromStdString(
             Json{{"error", Json{{"code", "no_photo"}, {"message", "No photo."}}}}.dump()),
         "application/json", QStringLiteral("no_photo"), QStringLiteral("No photo."), 1},
        {"a page that is no error", 502, "<html>Bad gateway</html>", "text/html", QStringLiteral("http_502"),
         QStringLiteral("Couldn’t get it (502). Please try again."), 1},
        {"a 401 after the renewal", 401, "", "text/plain", QStringLiteral("http_401"),
         QStringLiteral("Couldn’t get it (401). Please try again."), 2},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Without this the requests of earlier cases would be counted in this one.
        cloud->clearRequests();
        serve("GET", kPhotoPath, each.status, each.body, each.type);
        // The client repeats the GET after renewing, so the second 401 must already be waiting.
        if (each.status == 401)
            serve("GET", kPhotoPath, each.status, each.body, each.type);
        try {
            get(kPhotoPath);
            // Reached only when the download returns normally; the failure does not end the test,
            // so the request count is still checked.
            ADD_FAILURE() << "no failure";
        } catch (const ApiException& error) {
            EXPECT_EQ(error.status(), each.status);
            EXPECT_EQ(error.code(), each.code);
            EXPECT_EQ(error.message(), each.message);
        }
        EXPECT_EQ(sent("GET", kPhotoPath).size(), each.requests);
    }
}

} // namespace get_bytes_cases
} // namespace
} // namespace brenvik::deliveries_testing
