// The menu photo requests: where they go, what they carry, and how answers and refusals come back, against
// a loopback peer and against the stand-in's hosted engine.

#include "brenvik_app/src/cloud/business/menu_import/menu_photo_api.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// Without a token `accessToken` stays unset, which is different from a function that answers with
// an empty token.
RemoteModelOptions linkTo(const QString& base, std::optional<QString> token) {
    RemoteModelOptions options;
    options.base = QUrl(base);
    if (token)
        options.accessToken = [token]() -> QCoro::Task<std::optional<QString>> { co_return token; };
    return options;
}

// The failure's sentence, or "" when the call succeeded.
QString failureOf(QCoro::Task<Json> task) {
    // An RpcFailure gives its bare sentence, other exceptions get the prefix "other: ". A test can
    // thus tell which kind was thrown as well as what it said. Handlers are tried from top to
    // bottom, so the general one has to stay last.
    try {
        runTask(std::move(task));
    } catch (const RpcFailure& failure) {
        return failure.message();
    } catch (const platform::UserError& failure) {
        return QStringLiteral("other: ") + failure.message();
    } catch (const std::exception& failure) {
        return QStringLiteral("other: ") + QString::fromUtf8(failure.what());
    }
    return {};
}

// Answers the POSTs with `answer`; the link's own socket attempts get a 404 and are not counted.
struct Peer {
    // The model also tries to open its socket to the same address. Turning those requests away
    // here keeps them from using up or disturbing the scripted answer.
    explicit Peer(HttpPeer::Script answer) {
        peer.otherwise([answer](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            if (request.method() != "POST")
                co_return platform::http::Response::text(QStringLiteral("no socket here"), 404);
            co_return co_await answer(std::move(request));
        });
    }
    // Built anew from what the peer has seen at each call, so a list taken earlier does not grow
    // with later requests.
    std::vector<HttpPeer::Seen> posts() const {
        std::vector<HttpPeer::Seen> posts;
        for (const HttpPeer::Seen& seen : peer.seen())
            if (seen.method == "POST")
                posts.push_back(seen);
        return posts;
    }
    QString base() const { return peer.url() + QStringLiteral("/api/t/biz/rpc/"); }
    HttpPeer peer;
};

// The photo address is the link with its scheme changed, wss to https and ws to http, while host,
// port and path stay. A link with or without a final slash gives the same single slash before
// "menu-photos".
TEST(MenuPhotoApi, AddressFollowsTheLinkScheme) {
    struct Case {
        const char* link;
        const char* address;
    };
    const Case cases[] = {
        {"wss://engine.example.test/api/t/biz/rpc/", "https://engine.example.test/api/t/biz/rpc/menu-photos"},
        {"https://engine.example.test/api/t/biz/rpc",
         "https://engine.example.test/api/t/biz/rpc/menu-photos"},
        {"ws://127.0.0.1:9/api/t/biz/rpc/", "http://127.0.0.1:9/api/t/biz/rpc/menu-photos"},
        {"http://127.0.0.1:9/rpc", "http://127.0.0.1:9/rpc/menu-photos"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.link);
        RemoteModel model(linkTo(QString::fromUtf8(entry.link), std::nullopt));
        EXPECT_EQ(menuPhotoAddress(model).toString(), QString::fromUtf8(entry.address));
        model.dispose();
    }
}

// The answer is what stands under "result", without the object around it. The caller passes app 99
// and the action "delete" on purpose; the request still carries 7 and "find", and just the hash is
// taken over.
TEST(MenuPhotoApi, SendsTheTokenAndTheBodyAndAnswersTheResult) {
    Peer peer(HttpPeer::json(Json{{"result", Json::array({Json{{"hash", "h1"}}})}}));
    RemoteModel model(linkTo(peer.base(), QStringLiteral("secret-token")));
    const MenuPhotoApi api = makeMenuPhotoApi(model);
    const Json answer =
        runTask(api.call(7, QStringLiteral("find"), Json{{"hash", "h1"}, {"app", 99}, {"action", "delete"}}));
    EXPECT_EQ(answer, Json::array({Json{{"hash", "h1"}}}));
    const auto posts = peer.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].target, "/api/t/biz/rpc/menu-photos");
    EXPECT_EQ(posts[0].header("authorization"), "Bearer secret-token");
    EXPECT_EQ(posts[0].header("content-type"), "application/json");
    // The caller's keys never replace the app or the action.
    EXPECT_EQ(posts[0].json(), (Json{{"app", 7}, {"action", "find"}, {"hash", "h1"}}));
    model.dispose();
}

// A null result is a valid answer and not a failure, so the call returns null instead of throwing.
TEST(MenuPhotoApi, WithoutATokenNoAuthorizationIsSent) {
    Peer peer(HttpPeer::json(Json{{"result", nullptr}}));
    RemoteModel model(linkTo(peer.base(), std::nullopt));
    EXPECT_TRUE(runTask(makeMenuPhotoApi(model).call(1, QStringLiteral("list"))).is_null());
    ASSERT_EQ(peer.posts().size(), 1u);
    EXPECT_FALSE(peer.posts()[0].hasHeader("authorization"));
    model.dispose();
}

// A text under error.message is passed on as it is. An answer in JSON without such a text falls
// back to one fixed sentence, even with status 200 when it is a list instead of an object. A body
// that is not JSON fails with another exception type.
TEST(MenuPhotoApi, RefusalsAndBrokenAnswersFailWithASentence) {
    struct Case {
        const char* what;
        HttpPeer::Script answer;
        const char* failure;
    };
    const Case cases[] = {
        {"a 404 without an error", HttpPeer::raw("{}", 404, "application/json"),
         "Menu photos are unavailable."},
        {"a 404 that is not JSON", HttpPeer::raw("Not Found", 404), "other: "},
        {"the engine's own message",
         HttpPeer::json(Json{{"error", {{"message", "That photo isn’t stored."}}}}, 400),
         "That photo isn’t stored."},
        {"an error without a text message", HttpPeer::json(Json{{"error", {{"message", 5}}}}, 500),
         "Menu photos are unavailable."},
        {"a 200 that is a list", HttpPeer::json(Json::array(), 200), "Menu photos are unavailable."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        Peer peer(entry.answer);
        RemoteModel model(linkTo(peer.base(), QStringLiteral("t")));
        const QString failure = failureOf(makeMenuPhotoApi(model).call(1, QStringLiteral("list")));
        // Compares the beginning, because the text after "other: " comes from the exception and is
        // not fixed here.
        EXPECT_TRUE(failure.startsWith(QString::fromUtf8(entry.failure))) << failure.toStdString();
        EXPECT_FALSE(failure.isEmpty());
        model.dispose();
    }
}

// A plain http or ws link would carry the token unencrypted, so it is accepted for loopback hosts
// and refused for others. The refusal is the usual sentence, not a network error.
TEST(MenuPhotoApi, PlainHttpBeyondThisMachineSendsNothing) {
    Peer peer(HttpPeer::json(Json{{"result", nullptr}}));
    // The peer listens on 127.0.0.1; "localhost" reaches it as a loopback name, a public address never does.
    RemoteModel local(
        linkTo(QStringLiteral("http://localhost:%1/rpc").arg(peer.peer.port()), QStringLiteral("t")));
    EXPECT_EQ(failureOf(makeMenuPhotoApi(local).call(1, QStringLiteral("list"))), QString());
    local.dispose();
    RemoteModel far(
        linkTo(QStringLiteral("ws://203.0.113.7:%1/rpc").arg(peer.peer.port()), QStringLiteral("t")));
    EXPECT_EQ(failureOf(makeMenuPhotoApi(far).call(1, QStringLiteral("list"))),
              QStringLiteral("Menu photos are unavailable."));
    far.dispose();
    // The one request is the call through localhost.
    EXPECT_EQ(peer.posts().size(), 1u);
}

// `makeMenuPhotoApi` throws straight away for another kind of model, before there is a task to
// await, so callers ask `hasMenuPhotos` first.
TEST(MenuPhotoApi, OnlyTheRemoteModelHasMenuPhotos) {
    harlune::ui::testing::FakeAppModel local;
    EXPECT_FALSE(hasMenuPhotos(local));
    EXPECT_THROW(makeMenuPhotoApi(local), std::invalid_argument);
}

// Follows one photo through its life on a real engine: kept as unread, found by its hash, listed,
// deleted. Each step relies on the one before, so the order matters.
TEST(MenuPhotoApi, KeepsFindsListsAndDeletesOnTheHostedEngine) {
    testing::RemoteEngine remote;
    std::unique_ptr<RemoteModel> model = remote.makeModel();
    ASSERT_TRUE(testing::RemoteEngine::waitReady(*model));
    const qint64 app =
        runTask(model->call(QStringLiteral("apps.createFromTemplate"), Json::array({"restaurant"}),
                            Json{{"name", "Olive"}, {"duz", false}}),
                std::chrono::seconds(60))
            .get<qint64>();
    const MenuPhotoApi api = makeMenuPhotoApi(*model);
    const Json kept = runTask(api.call(app, QStringLiteral("keep"),
                                       Json{{"hash", "abc"}, {"name", "menu.jpg"}, {"base64", "AAAA"}}));
    EXPECT_EQ(kept["read_status"], "unread");
    EXPECT_EQ(runTask(api.call(app, QStringLiteral("find"), Json{{"hash", "abc"}}))["name"], "menu.jpg");
    EXPECT_EQ(runTask(api.call(app, QStringLiteral("list"))).size(), 1u);
    runTask(api.call(app, QStringLiteral("delete"), Json{{"hash", "abc"}}));
    // With nothing stored the list is an empty array, not null.
    EXPECT_EQ(runTask(api.call(app, QStringLiteral("list"))), Json::array());
    // Reading needs a stored photo. After the delete the engine refuses, and its own sentence
    // arrives unchanged, without the "other: " prefix.
    EXPECT_EQ(failureOf(api.call(app, QStringLiteral("read"), Json{{"hash", "abc"}})),
              QStringLiteral("That photo isn’t stored."));
    model->dispose();
}

} // namespace
} // namespace brenvik
