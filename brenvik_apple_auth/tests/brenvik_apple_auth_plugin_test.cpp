/*
 * Drives the plug-in with no system sheet and no cloud, checking which calls it refuses, which
 * window it picks, how each outcome becomes an answer and that one request is open at a time. The
 * fixture's tests send "authorize" through a registry of their own to a plug-in backed by a
 * scripted authorizer, and read either the returned map or the error thrown. The test of stale
 * completions skips the channel and calls the handler directly, because it has to run completions
 * twice and late. QWindow objects are created throughout, so a GUI application must exist before
 * the tests run.
 */
#include "brenvik_apple_auth/brenvik_apple_auth_plugin.h"

#include "platform/async/awaited_method.h"
#include "platform/testing/run_task.h"
#include "platform/testing/scripted_apple_id_authorizer.h"

#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace brenvik;
using platform::AppleIdError;
using platform::testing::ScriptedAppleIdAuthorizer;

namespace {

// Written out, not taken from the plug-in's constant: the app's side calls this name, so a change
// to the constant should fail here.
const QString kChannel = QStringLiteral("com.brenvik/apple_sign_in");

// Both pointers are borrowed and start as null, which stands for having no such window; a test
// sets the ones it needs.
class ChosenWindows : public platform::AppWindowProvider {
public:
    QWindow* keyWindow() const override { return key; }
    QWindow* mainWindow() const override { return main; }
    QWindow* key = nullptr;
    QWindow* main = nullptr;
};

// Keeps every completion it is handed, for the test to call as often as it likes.
class KeptAuthorizer : public platform::AppleIdAuthorizer {
public:
    // Returns without calling `done`, so the request stays open until the test completes it. Entry
    // i of `completions` belongs to entry i of `requests`, and calling an entry leaves it in the
    // list.
    void perform(platform::AppleIdRequest request, Done done) override {
        requests.append(request);
        completions.append(std::move(done));
    }
    QList<platform::AppleIdRequest> requests;
    QList<Done> completions;
};

// The defaults stand for a call that succeeded. `detailsEmpty` starts as false so that a success
// cannot pass for a refusal without details.
struct Refusal {
    QString code;
    QString message;
    bool detailsEmpty = false;
};

// The smallest map the plug-in accepts. Tests compare against these values, and the hand-made
// credential further down must carry the state "s-1" to be accepted.
QVariantMap validArguments() {
    return {{QStringLiteral("nonce"), QStringLiteral("n-1")},
            {QStringLiteral("state"), QStringLiteral("s-1")}};
}

// The registry is a member, so no handler outlasts a test. It is declared after the authorizer and
// the windows that the plug-in refers to, and is therefore destroyed before them.
class AppleAuthPluginTest : public ::testing::Test {
protected:
    AppleAuthPluginTest() {
        windows.main = &window;
        plugin = BrenvikAppleAuthPlugin::registerWith(channels, authorizer, windows);
    }

    // Runs the event loop until the plug-in has answered. An answer that is an error comes out as
    // a PlatformException.
    QVariant authorize(const QVariant& arguments) {
        return platform::testing::runTask(
            platform::invokeMethodAwaited(channels, kChannel, QStringLiteral("authorize"), arguments));
    }

    // The error the call answered; an empty code when it succeeded.
    Refusal refusalOf(const QVariant& arguments) {
        try {
            authorize(arguments);
        } catch (const platform::PlatformException& error) {
            // An invalid QVariant means that the error carried no details.
            return {error.code(), error.message(), !error.details().isValid()};
        }
        return {};
    }

    QWindow window;
    ChosenWindows windows;
    ScriptedAppleIdAuthorizer authorizer;
    platform::MethodChannels channels;
    std::shared_ptr<BrenvikAppleAuthPlugin> plugin;
};

} // namespace

TEST_F(AppleAuthPluginTest, UnknownMethodIsNotImplemented) {
    // The arguments are valid, so the method's name is the only thing left to object to.
    EXPECT_THROW(channels.invokeMethod(kChannel, QStringLiteral("signOut"), validArguments()),
                 platform::MissingPluginException);
    EXPECT_TRUE(authorizer.requests.isEmpty());
}

TEST_F(AppleAuthPluginTest, RefusedArgumentsMakeNoRequest) {
    // 1,048,576 characters: both texts have an upper limit somewhere below this.
    const QString huge(1024 * 1024, QLatin1Char('n'));
    const struct {
        const char* name;
        QVariant arguments;
    } cases[] = {
        {"no arguments", QVariant()},
        {"a list", QVariantList{QStringLiteral("n-1"), QStringLiteral("s-1")}},
        {"a number", QVariant(42)},
        {"a text", QVariant(QStringLiteral("nonce=n-1&state=s-1"))},
        {"empty map", QVariantMap()},
        {"no nonce", QVariantMap{{QStringLiteral("state"), QStringLiteral("s-1")}}},
        {"no state", QVariantMap{{QStringLiteral("nonce"), QStringLiteral("n-1")}}},
        {"empty nonce",
         QVariantMap{{QStringLiteral("nonce"), QString()}, {QStringLiteral("state"), QStringLiteral("s")}}},
        {"empty state",
         QVariantMap{{QStringLiteral("nonce"), QStringLiteral("n")}, {QStringLiteral("state"), QString()}}},
        {"numeric nonce",
         QVariantMap{{QStringLiteral("nonce"), 7}, {QStringLiteral("state"), QStringLiteral("s")}}},
        {"list state", QVariantMap{{QStringLiteral("nonce"), QStringLiteral("n")},
                                   {QStringLiteral("state"), QVariantList{"s"}}}},
        {"nested map state",
         QVariantMap{{QStringLiteral("nonce"), QStringLiteral("n")},
                     {QStringLiteral("state"), QVariantMap{{QStringLiteral("state"), QStringLiteral("s")}}}}},
        {"other key not a text",
         [] {
             // Nonce and state are fine here; one more entry that is not text spoils the whole
             // map. An additional entry that is text is accepted, as the key window test shows.
             QVariantMap map = validArguments();
             map.insert(QStringLiteral("extra"), true);
             return QVariant(map);
         }()},
        {"1 MB nonce",
         QVariantMap{{QStringLiteral("nonce"), huge}, {QStringLiteral("state"), QStringLiteral("s")}}},
        {"1 MB state",
         QVariantMap{{QStringLiteral("nonce"), QStringLiteral("n")}, {QStringLiteral("state"), huge}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Refusal refusal = refusalOf(row.arguments);
        EXPECT_EQ(refusal.code, "apple_failed");
        EXPECT_EQ(refusal.message, "Start sign-in again.");
        EXPECT_TRUE(refusal.detailsEmpty);
        // The authorizer's list is not cleared between rows, so it must still be empty after the
        // last one: no refused map ever reached the system's request.
        EXPECT_TRUE(authorizer.requests.isEmpty());
        EXPECT_FALSE(plugin->isOpen());
    }
}

TEST_F(AppleAuthPluginTest, WithoutAWindowNoRequestIsMade) {
    // Now there is neither a key nor a main window. The arguments are valid, so the refusal
    // carries the window's message and not "Start sign-in again."
    windows.main = nullptr;
    const Refusal refusal = refusalOf(validArguments());
    EXPECT_EQ(refusal.code, "apple_failed");
    EXPECT_EQ(refusal.message, "No active app window.");
    EXPECT_TRUE(refusal.detailsEmpty);
    EXPECT_TRUE(authorizer.requests.isEmpty());
    EXPECT_FALSE(plugin->isOpen());
}

TEST_F(AppleAuthPluginTest, RequestAsksForNameThenEmailOnTheKeyWindow) {
    QWindow key;
    // The main window is set as well, so this shows that the key window goes first.
    windows.key = &key;
    QVariantMap arguments = validArguments();
    arguments.insert(QStringLiteral("ignored"), QStringLiteral("x"));
    authorize(arguments);
    ASSERT_EQ(authorizer.requests.size(), 1);
    // Good only until the next authorize, which appends to the list and may move its elements; the
    // second half therefore reads back() afresh.
    const platform::AppleIdRequest& request = authorizer.requests.front();
    // Lists compare in order, so email before the name would fail.
    EXPECT_EQ(request.scopes, (QList{platform::AppleIdScope::fullName, platform::AppleIdScope::email}));
    EXPECT_EQ(request.nonce, "n-1");
    EXPECT_EQ(request.state, "s-1");
    EXPECT_EQ(request.anchor, &key);

    windows.key = nullptr;
    // The same plug-in now anchors to the main window, so the window is looked up for each call
    // and not remembered.
    authorize(arguments);
    ASSERT_EQ(authorizer.requests.size(), 2);
    EXPECT_EQ(authorizer.requests.back().anchor, &window);
}

TEST_F(AppleAuthPluginTest, SuccessAnswersTokenCodeAndName) {
    const struct {
        const char* name;
        std::optional<QString> fullName;
        QString expected;
    } cases[] = {
        {"with a name", QStringLiteral("Sara Ahmadi"), QStringLiteral("Sara Ahmadi")},
        {"without a name", std::nullopt, QString()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        authorizer.fullName = row.fullName;
        // The bytes c3 a9 are one letter in UTF-8: ten bytes must become nine characters. Read as
        // Latin-1 they would stay ten.
        authorizer.token = "eyJ.tok\xc3\xa9n";
        const QVariantMap answer = authorize(validArguments()).toMap();
        // QVariantMap sorts its keys, so this fixes the exact set of entries, whatever order they
        // were put in.
        EXPECT_EQ(answer.keys(), (QStringList{"code", "identity_token", "name"}));
        EXPECT_EQ(answer.value("identity_token"), QString::fromUtf8("eyJ.tok\xc3\xa9n"));
        EXPECT_EQ(answer.value("code"), "c0de");
        ASSERT_TRUE(answer.contains("name"));
        // A person without a name is answered as an empty text, not as a null or a missing entry.
        EXPECT_EQ(answer.value("name").typeId(), QMetaType::QString);
        EXPECT_EQ(answer.value("name"), row.expected);
        EXPECT_FALSE(plugin->isOpen());
    }
}

TEST_F(AppleAuthPluginTest, FailedCompletionsAnswerTheirPair) {
    using Answer = ScriptedAppleIdAuthorizer::Answer;
    const QString unconfirmed = QStringLiteral("Apple did not confirm sign-in.");
    const QString failed = QStringLiteral("Apple sign-in failed.");
    // `errorCode` matters to the error rows only. The last row has the code of a cancellation but
    // comes from another source, so it must end as a failure: the number alone does not make it
    // "CANCELED".
    const struct {
        const char* name;
        Answer answer;
        int errorCode;
        QString code;
        QString message;
    } cases[] = {
        {"other state", Answer::otherState, 0, "apple_failed", unconfirmed},
        {"no state", Answer::noState, 0, "apple_failed", unconfirmed},
        {"no token", Answer::noToken, 0, "apple_failed", unconfirmed},
        {"no code", Answer::noCode, 0, "apple_failed", unconfirmed},
        {"token not UTF-8", Answer::badTokenBytes, 0, "apple_failed", unconfirmed},
        {"code not UTF-8", Answer::badCodeBytes, 0, "apple_failed", unconfirmed},
        {"not an Apple ID credential", Answer::notAppleId, 0, "apple_failed", unconfirmed},
        {"cancelled", Answer::error, AppleIdError::canceledCode, "CANCELED", "Sign-in cancelled."},
        {"failed", Answer::error, 1004, "apple_failed", failed},
        {"unknown", Answer::error, 1000, "apple_failed", failed},
        {"1001 from elsewhere", Answer::foreignError, AppleIdError::canceledCode, "apple_failed", failed},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        authorizer.answer = row.answer;
        authorizer.errorCode = row.errorCode;
        const Refusal refusal = refusalOf(validArguments());
        EXPECT_EQ(refusal.code, row.code);
        EXPECT_EQ(refusal.message, row.message);
        EXPECT_TRUE(refusal.detailsEmpty);
        EXPECT_FALSE(plugin->isOpen());
    }
    // After every failure the next sign-in goes through.
    authorizer.answer = Answer::success;
    EXPECT_EQ(authorize(validArguments()).toMap().value("code"), "c0de");
}

TEST_F(AppleAuthPluginTest, SecondAuthorizeWhileOpenIsBusyAndLeavesTheFirst) {
    authorizer.answer = ScriptedAppleIdAuthorizer::Answer::never;
    Refusal second;
    bool openDuringSecond = false;
    // Queued before the first call blocks, and run by the event loop that call waits in; that is
    // how the second call arrives while the first is open.
    QTimer::singleShot(0, [&] {
        QVariantMap other{{QStringLiteral("nonce"), QStringLiteral("n-2")},
                          {QStringLiteral("state"), QStringLiteral("s-2")}};
        second = refusalOf(other);
        // Read after the second call was refused and before the first completes, so it shows that
        // the refusal did not close the open request.
        openDuringSecond = plugin->isOpen();
        // Answers with the first request's own state; without this the first call would go on
        // waiting.
        authorizer.complete(authorizer.credentialFor(authorizer.requests.front()));
    });
    const QVariantMap first = authorize(validArguments()).toMap();
    EXPECT_EQ(second.code, "busy");
    EXPECT_EQ(second.message, "A sign-in is already open.");
    EXPECT_TRUE(second.detailsEmpty);
    EXPECT_TRUE(openDuringSecond);
    // The busy call never reached the authorizer, so no second sheet would have opened.
    ASSERT_EQ(authorizer.requests.size(), 1);
    EXPECT_EQ(first.value("code"), "c0de");
}

TEST(AppleAuthPluginFinish, AnswersOnceAndIgnoresStaleCompletions) {
    QWindow window;
    ChosenWindows windows;
    windows.main = &window;
    KeptAuthorizer authorizer;
    // Made here and not through a registry, so that this pointer is the only owner and the reset
    // below really destroys the plug-in. It has to be a shared_ptr, as the class hands out
    // pointers to itself.
    auto plugin = std::make_shared<BrenvikAppleAuthPlugin>(authorizer, windows);
    QList<platform::MethodAnswer> replies;
    const auto keep = [&replies](platform::MethodAnswer answer) { replies.append(std::move(answer)); };
    const platform::MethodCall call{QStringLiteral("authorize"), validArguments()};

    plugin->handle(call, keep);
    ASSERT_EQ(authorizer.completions.size(), 1);
    EXPECT_TRUE(replies.isEmpty());
    authorizer.completions[0](AppleIdError{true, AppleIdError::canceledCode});
    // A credential that would be accepted, as the second request shows, so it goes unanswered only
    // because its request has already ended.
    platform::AppleIdCredential credential;
    credential.state = QStringLiteral("s-1");
    credential.identityToken = "t";
    credential.authorizationCode = "c";
    authorizer.completions[0](credential);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].code(), "CANCELED");

    // A new request is accepted; the first one's late completion does not close it.
    plugin->handle(call, keep);
    ASSERT_EQ(authorizer.completions.size(), 2);
    // Were this taken for the second request, it would answer "apple_failed" and close it. The
    // plug-in tells the two apart by the number each request was given.
    authorizer.completions[0](AppleIdError{true, 1004});
    EXPECT_EQ(replies.size(), 1);
    EXPECT_TRUE(plugin->isOpen());
    authorizer.completions[1](credential);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(replies[1].kind(), platform::MethodAnswer::Kind::success);
    EXPECT_FALSE(plugin->isOpen());

    // A completion after the plug-in is gone reaches nothing.
    plugin->handle(call, keep);
    // A third request is open at this point. Its completion must not keep the plug-in alive, or
    // the credential below would bring a third reply.
    plugin.reset();
    authorizer.completions[2](credential);
    EXPECT_EQ(replies.size(), 2);
}

TEST(AppleAuthPluginLinux, TheSystemFacilityFails) {
    QWindow window;
    // The provider counts visible windows only. Without this the call would be refused with "No
    // active app window.", under the same code, and the facility would not be asked.
    window.show();
    platform::GuiAppWindowProvider windows;
    platform::UnavailableAppleIdAuthorizer authorizer;
    platform::MethodChannels channels;
    const auto plugin = BrenvikAppleAuthPlugin::registerWith(channels, authorizer, windows);
    try {
        platform::testing::runTask(
            platform::invokeMethodAwaited(channels, kChannel, QStringLiteral("authorize"), validArguments()));
        ADD_FAILURE() << "signed in without a facility";
    } catch (const platform::PlatformException& error) {
        EXPECT_EQ(error.code(), "apple_failed");
        EXPECT_EQ(error.message(), "Apple sign-in failed.");
    }
    EXPECT_FALSE(plugin->isOpen());
}

TEST(AppleAuthPluginLinux, MainWindowIsTheFirstVisibleOne) {
    platform::GuiAppWindowProvider windows;
    QWindow hidden;
    // A window that exists but was not shown does not count. This also needs windows shown by
    // earlier tests to be gone, since the provider looks at the whole application.
    EXPECT_EQ(windows.mainWindow(), nullptr);
    QWindow shown;
    shown.show();
    EXPECT_EQ(windows.mainWindow(), &shown);
    // Hiding the window takes it out again, so visibility is read at each call.
    shown.hide();
    EXPECT_EQ(windows.mainWindow(), nullptr);
}
