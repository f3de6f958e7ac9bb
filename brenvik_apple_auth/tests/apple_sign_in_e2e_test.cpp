// Signing in with Apple end to end: the sign-in window's native path against the cloud stand-in, through
// the channel and the plug-in, with the scripted system facility playing Apple's sheet.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/oauth_window.h"
#include "brenvik_app/src/cloud/sign_in_texts.h"
#include "brenvik_apple_auth/brenvik_apple_auth_plugin.h"
#include "brenvik_environment/server_region.h"
#include "platform/testing/checkout_paths.h"

#include "platform/http/http_client.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"
#include "platform/testing/scripted_apple_id_authorizer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QWindow>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using platform::testing::ScriptedAppleIdAuthorizer;

// Taken from the plug-in's own constant, so the destructor below removes the handler under the
// very name the plug-in goes by.
const QString kAppleChannel = QString::fromLatin1(BrenvikAppleAuthPlugin::channelName);

// A JWT's parts are base64url without padding: a 32-byte HMAC becomes 43 characters, where plain
// base64 would give 44 with a closing "=".
QByteArray appleE2eBase64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// An identity token as the stand-in's Apple signs them.
QByteArray appleE2eToken(const QByteArray& key, const Json& claims) {
    // The signature covers the encoded header and payload with the dot between them, so this exact
    // text is both hashed and sent; encoding the claims a second time could yield other bytes.
    const QByteArray signedPart = appleE2eBase64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' +
                                  appleE2eBase64Url(QByteArray::fromStdString(claims.dump()));
    return signedPart + '.' +
           appleE2eBase64Url(QMessageAuthenticationCode::hash(signedPart, key, QCryptographicHash::Sha256));
}

// Has no key window, so the plug-in must fall back to the main window, which the fixture points at
// its own. The pointer is borrowed.
class AppleShownWindows : public platform::AppWindowProvider {
public:
    QWindow* keyWindow() const override { return nullptr; }
    QWindow* mainWindow() const override { return window; }
    QWindow* window = nullptr;
};

// Runs a call that must be refused and hands the refusal back.
ApiException appleE2eRefusal(QCoro::Task<Json> task) {
    // Only an ApiException counts as a refusal. Any other exception passes through and fails the
    // test that made the call.
    try {
        platform::testing::runTask(std::move(task), std::chrono::seconds(20));
    } catch (const ApiException& error) {
        return error;
    }
    // ADD_FAILURE does not leave the function, so something must still be returned. The code
    // "none" equals no code a caller expects, and the comparison there fails too.
    ADD_FAILURE() << "the call was not refused";
    return ApiException(-1, QStringLiteral("none"), QStringLiteral("none"));
}

platform::testing::CloudStandin::Options appleE2eStandin() {
    platform::testing::CloudStandin::Options options;
    options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
    return options;
}

// Each test gets its own cloud process, window and scripted facility, but the channel registry and
// the current region are shared by the whole test program, so the destructor has to undo both.
class AppleSignInEndToEnd : public ::testing::Test {
protected:
    AppleSignInEndToEnd() {
        setCurrentRegion(ServerRegion::uk);
        windows.window = &mainWindow;
        window.scheme = QStringLiteral("brenvik");
        // The key has to equal the cloud's byte for byte, hence the trimming: a trailing newline
        // would change each signature. A file that cannot be opened leaves the key empty, which
        // the first test asserts against.
        QFile keyFile(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/apple_id_key.txt")));
        if (keyFile.open(QIODevice::ReadOnly))
            key = keyFile.readAll().trimmed();
        // Echoes the nonce of the request it answers, which ties the token to that one start. The
        // key is read when a token is made, not when the function is set.
        authorizer.tokenFor = [this](const platform::AppleIdRequest& request) {
            return appleE2eToken(key,
                                 Json{{"nonce", platform::toStdString(request.nonce)}, {"sub", "001.apple"}});
        };
        useAuthorizer(authorizer);
    }
    // The registry outlives the fixture and keeps the plug-in alive, while the plug-in holds
    // references to the authorizer and the windows. This body runs before the members are
    // destroyed, so the handler is gone before they are.
    ~AppleSignInEndToEnd() override {
        platform::MethodChannels::instance().removeHandler(kAppleChannel);
        clearCurrentRegionForTesting();
    }

    // Puts a new plug-in on the channel and points `plugin` at it, so isOpen() asks the one now in
    // use. The facility is held by reference and must live for as long as calls are made.
    void useAuthorizer(platform::AppleIdAuthorizer& facility) {
        plugin =
            BrenvikAppleAuthPlugin::registerWith(platform::MethodChannels::instance(), facility, windows);
    }

    OAuthOutcome signIn() {
        return platform::testing::runTask(window.signIn(*api, QStringLiteral("apple"), std::nullopt),
                                          std::chrono::seconds(30));
    }

    // The recorded requests to that path, oldest first.
    std::vector<Json> recorded(const QString& path) {
        std::vector<Json> found;
        for (const Json& request : cloud->requests()) {
            if (request.value("method", std::string()) == "POST" &&
                request.value("path", std::string()) == path.toStdString())
                found.push_back(request);
        }
        return found;
    }

    // The order of these members matters: `api` reads the cloud's URL and takes the address of
    // `http` while it is being built, so both come before it, and destruction in reverse order
    // ends `api` first.
    std::unique_ptr<platform::testing::CloudStandin> cloud =
        std::make_unique<platform::testing::CloudStandin>(appleE2eStandin());
    platform::http::HttpClient http;
    std::unique_ptr<ControlApi> api = std::make_unique<ControlApi>(cloud->url(), [this] {
        ControlApi::Options options;
        options.client = &http;
        options.timeout = std::chrono::seconds(10);
        return options;
    }());
    QByteArray key;
    QWindow mainWindow;
    AppleShownWindows windows;
    ScriptedAppleIdAuthorizer authorizer;
    std::shared_ptr<BrenvikAppleAuthPlugin> plugin;
    SystemOAuthWindow window;
};

TEST_F(AppleSignInEndToEnd, TheSheetsAnswerSignsInThroughTheCloud) {
    // HMAC accepts an empty key without complaint, so an unreadable key file would otherwise show
    // up only as a puzzling refusal from the cloud.
    ASSERT_FALSE(key.isEmpty());
    authorizer.fullName = QStringLiteral("Finn Fresh");
    cloud->clearRequests();
    const OAuthOutcome outcome = signIn();
    ASSERT_EQ(outcome.kind, OAuthOutcome::Kind::signedIn) << outcome.code.toStdString();

    const std::vector<Json> starts = recorded(QStringLiteral("/api/auth/apple/start"));
    const std::vector<Json> completes = recorded(QStringLiteral("/api/auth/apple/complete"));
    // Exactly one of each: a repeated request fails here, and the subscripts below stay in range.
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(completes.size(), 1u);
    ASSERT_EQ(authorizer.requests.size(), 1);
    const Json complete = completes[0].value("body", Json::object());
    std::vector<std::string> keys;
    for (auto it = complete.begin(); it != complete.end(); ++it)
        keys.push_back(it.key());
    // Compared in the order the body carries them, not alphabetically, so a missing, additional or
    // moved field fails.
    EXPECT_EQ(keys, (std::vector<std::string>{"state", "code", "identity_token", "name"}));
    // The state in the completing request must be the one the system's request was given,
    // unchanged by its way through the plug-in and the window.
    EXPECT_EQ(platform::stringOf(complete.value("state", Json())), authorizer.requests[0].state);
    EXPECT_EQ(platform::stringOf(complete.value("name", Json())), QStringLiteral("Finn Fresh"));

    const SignedIn signedIn = platform::testing::runTask(api->completeSignIn(outcome.token));
    EXPECT_EQ(signedIn.account.id, QStringLiteral("acct_fresh"));
}

TEST_F(AppleSignInEndToEnd, RefusedAnswersEndAsTheirOutcome) {
    using Answer = ScriptedAppleIdAuthorizer::Answer;
    // `errorCode` matters to the two error rows only. `completed` tells how far a sign-in gets:
    // "other state" ends in the plug-in with no completing request, while "token of another key"
    // sends one and is refused by the cloud.
    const struct {
        const char* name;
        Answer answer;
        int errorCode;
        bool wrongKey;
        OAuthOutcome::Kind kind;
        QString code;
        bool completed;
    } cases[] = {
        {"cancelled",
         Answer::error,
         platform::AppleIdError::canceledCode,
         false,
         OAuthOutcome::Kind::cancelled,
         {},
         false},
        {"failed", Answer::error, 1004, false, OAuthOutcome::Kind::failed, QStringLiteral("apple_failed"),
         false},
        {"other state", Answer::otherState, 0, false, OAuthOutcome::Kind::failed,
         QStringLiteral("apple_failed"), false},
        // The plug-in passes it on; the cloud refuses a token it did not sign.
        {"token of another key", Answer::success, 0, true, OAuthOutcome::Kind::failed,
         QStringLiteral("apple_failed"), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        cloud->clearRequests();
        authorizer.answer = row.answer;
        authorizer.errorCode = row.errorCode;
        // Copied into the function below, which stays in the authorizer after this round and its
        // local variable have ended.
        const QByteArray signingKey = row.wrongKey ? QByteArray("another key") : key;
        authorizer.tokenFor = [signingKey](const platform::AppleIdRequest& request) {
            return appleE2eToken(signingKey, Json{{"nonce", platform::toStdString(request.nonce)}});
        };
        const OAuthOutcome outcome = signIn();
        EXPECT_EQ(outcome.kind, row.kind);
        // The cancelled row names no code, so the code is compared for failures only.
        if (row.kind == OAuthOutcome::Kind::failed) {
            EXPECT_EQ(outcome.code, row.code);
        }
        EXPECT_EQ(recorded(QStringLiteral("/api/auth/apple/complete")).size(), row.completed ? 1u : 0u);
        // The rows share one plug-in: a request left open here would turn the next row's sign-in
        // into "busy".
        EXPECT_FALSE(plugin->isOpen());
    }
}

TEST_F(AppleSignInEndToEnd, AStateCompletesOnceAndWithinTenMinutes) {
    // The token the sheet signs for the first request, replayed against later starts.
    QByteArray sheetToken;
    authorizer.tokenFor = [this, &sheetToken](const platform::AppleIdRequest& request) {
        sheetToken = appleE2eToken(key, Json{{"nonce", platform::toStdString(request.nonce)}});
        return sheetToken;
    };
    ASSERT_EQ(signIn().kind, OAuthOutcome::Kind::signedIn);
    const QString usedState = authorizer.requests.back().state;
    // Goes straight to the cloud, past the window and the plug-in, so that the cloud's own checks
    // refuse the call. A state of the test's choosing could not be sent through the window.
    const auto completeWith = [this](const QString& state, const QByteArray& token) {
        Json body{{"state", platform::toStdString(state)},
                  {"code", "c0de"},
                  {"identity_token", token.toStdString()},
                  {"name", ""}};
        RequestOptions options;
        options.body = std::move(body);
        options.signedIn = false;
        return appleE2eRefusal(
            api->send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/apple/complete"), options));
    };
    // State and token are the pair that has just signed in, so what is refused is using them
    // again.
    EXPECT_EQ(completeWith(usedState, sheetToken).code(), QStringLiteral("apple_failed"));

    // A fresh start whose nonce the token does not carry.
    Json started{{"app", "brenvik"}, {"challenge", std::string(43, 'A')}};
    RequestOptions start;
    start.body = started;
    start.signedIn = false;
    const Json fresh = platform::testing::runTask(
        api->send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/apple/start"), start));
    const QString freshState = platform::stringOf(fresh.value("state", Json()));
    // An empty state would be refused as well, and the next check would then pass without having
    // tested the nonce.
    ASSERT_FALSE(freshState.isEmpty());
    // The state is unused and the signature is good; the token still carries the first request's
    // nonce, which is not this start's.
    EXPECT_EQ(completeWith(freshState, sheetToken).code(), QStringLiteral("apple_failed"));

    // One that has waited past ten minutes.
    const Json late = platform::testing::runTask(
        api->send(QByteArrayLiteral("POST"), QStringLiteral("/api/auth/apple/start"), start));
    cloud->advanceClock(601);
    // Signed with the right key and this start's own nonce, which leaves the age of the state as
    // the reason for the refusal.
    const QByteArray lateToken = appleE2eToken(key, Json{{"nonce", late.value("nonce", std::string())}});
    EXPECT_EQ(completeWith(platform::stringOf(late.value("state", Json())), lateToken).code(),
              QStringLiteral("apple_failed"));
}

TEST_F(AppleSignInEndToEnd, OnThisSystemTheSheetFailsWithTheScreensText) {
    platform::UnavailableAppleIdAuthorizer unavailable;
    // Replaces the plug-in the constructor registered; `plugin` below is the new one.
    useAuthorizer(unavailable);
    cloud->clearRequests();
    const OAuthOutcome outcome = signIn();
    ASSERT_EQ(outcome.kind, OAuthOutcome::Kind::failed);
    EXPECT_EQ(outcome.code, QStringLiteral("apple_failed"));
    EXPECT_EQ(signInErrorText(outcome.code),
              QStringLiteral("Apple could not confirm your sign-in. Please try again."));
    EXPECT_TRUE(outcome.token.isEmpty());
    EXPECT_TRUE(recorded(QStringLiteral("/api/auth/apple/complete")).empty());
    EXPECT_FALSE(plugin->isOpen());
}

} // namespace
} // namespace brenvik
