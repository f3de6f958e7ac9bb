/*
 * Checks the records the sign-in code keeps on the device, the small values it derives from them,
 * and the Apple sign-in call to the native side. Most record tests write through the public
 * functions and then read the raw key from the store, so a changed key name, which would lose the
 * records of existing installs, makes them fail. The device sign-in tests set up an account and
 * then call forget, which touches the prefs, the vault and the server in one go. Each fixture
 * gives its test its own prefs file in a temporary directory.
 */
#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/apple_sign_in.h"
#include "brenvik_app/src/cloud/device_sign_in.h"
#include "brenvik_app/src/cloud/device_trust.h"
#include "brenvik_app/src/cloud/sign_in_records.h"
#include "brenvik_app/src/cloud/sign_in_texts.h"

#include "platform/core/method_channel.h"
#include "platform/http/http_client.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace brenvik;
using platform::testing::HttpPeer;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

// Holds the prefs, the vault and the peer that a DeviceSignIn works on; the tests make the
// DeviceSignIn themselves, as region and client differ. Declaration order counts: the store needs
// dir, and api needs peer and http.
class DeviceSignInTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<KeyValueStore> store = KeyValueStore::open(dir.path() + "/prefs.json");
    Prefs prefs{store};
    HttpPeer peer;
    platform::http::HttpClient http;
    ControlApi api{QUrl(peer.url()), ControlApi::Options{.client = &http}};
    std::shared_ptr<MemorySecureStore> vault = std::make_shared<MemorySecureStore>();

    // Account "a1" set up with `kind`, credential "cred/1 x" and the biometric entry in the vault.
    void setUp(DeviceSignIn& device, const QString& kind, bool credential) {
        // Without a credential no session is written, so one left by an earlier call would stay.
        // Callers that reuse the store rely on forget having removed it.
        runTask(device.setFlag("a1", kind));
        if (credential)
            runTask(device.setSession("a1", QStringLiteral("cred/1 x")));
        // Placed directly in the items for every kind, passkey included, so that a test can tell
        // whether forget touched the vault at all.
        vault->items.insert(biometricItem(device), "biometric-secret");
    }

    // The secret store's name of the biometric entry: the vault keeps its items under its storage name.
    static QString biometricItem(const DeviceSignIn& device) {
        // For the region "uk" this gives brenvik.biometric.signin/brenvik.device-signin.a1.
        return QStringLiteral("brenvik.biometric.signin/") + device.vaultKey("a1");
    }
};

} // namespace

// The region "uk" uses the bare keys and "eu" puts its prefix in front. Prefs keys spell
// device_signin and the vault key device-signin. For "eu" the whole prefs key follows the prefix,
// as in brenvik.server.eu.brenvik.device_signin.a1, but the vault key does not repeat "brenvik."
// there.
TEST_F(DeviceSignInTest, RecordsUseTheirKeysInEveryRegion) {
    struct Case {
        const char* region;
        const char* prefix;
        const char* vaultKey;
    };
    const std::vector<Case> cases = {
        {"uk", "", "brenvik.device-signin.a1"},
        {"eu", "brenvik.server.eu.", "brenvik.server.eu.device-signin.a1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        DeviceSignIn device(api, prefs.forRegion(c.region), vault);
        const QString prefix = c.prefix;
        // In the second round the store still holds the "uk" kind for a1, so this also proves that
        // "eu" does not read it.
        EXPECT_FALSE(device.kind("a1"));
        EXPECT_FALSE(device.isSetUp("a1"));

        runTask(device.setFlag("a1", "biometric"));
        runTask(device.setSession("a1", QStringLiteral("cred-1")));
        runTask(device.setUser(QStringLiteral("a1")));
        EXPECT_EQ(store->getString(prefix + "brenvik.device_signin.a1"), QString("biometric"));
        EXPECT_EQ(store->getString(prefix + "brenvik.device_signin.session.a1"), QString("cred-1"));
        EXPECT_EQ(store->getString(prefix + "brenvik.device_signin.user"), QString("a1"));
        EXPECT_EQ(device.kind("a1"), QString("biometric"));
        EXPECT_EQ(device.sessionFlag("a1"), QString("cred-1"));
        EXPECT_EQ(device.user(), QString("a1"));
        EXPECT_EQ(device.vaultKey("a1"), QString(c.vaultKey));

        // Passing no value must remove the key, not leave an empty text behind.
        runTask(device.setSession("a1", std::nullopt));
        runTask(device.setUser(std::nullopt));
        EXPECT_FALSE(store->containsKey(prefix + "brenvik.device_signin.session.a1"));
        EXPECT_FALSE(store->containsKey(prefix + "brenvik.device_signin.user"));
    }
    // The regions never see each other's records.
    EXPECT_EQ(DeviceSignIn(api, prefs.forRegion("us"), vault).kind("a1"), std::nullopt);
}

// The kind is compared exactly, capitals included. "declined" is a stored kind too, yet it does
// not count as set up, which is what lets forget use it to turn device sign-in off.
TEST_F(DeviceSignInTest, SetUpOnlyForPasskeyAndBiometric) {
    DeviceSignIn device(api, prefs, vault);
    const std::vector<std::pair<QString, bool>> cases = {
        {"passkey", true}, {"biometric", true}, {"declined", false}, {"Passkey", false}, {"", false}};
    for (const auto& [kind, setUp] : cases) {
        runTask(device.setFlag("a1", kind));
        EXPECT_EQ(device.isSetUp("a1"), setUp) << kind.toStdString();
    }
}

// Whatever the options and failures, forget must end with the kind "declined", no session and one
// notification. The options and the kind decide only whether the vault entry goes and whether the
// server is asked to revoke the credential.
TEST_F(DeviceSignInTest, ForgetTurnsDeviceSignInOff) {
    struct Case {
        const char* name;
        QString kind;
        bool credential;
        bool thisUser;
        bool erase;
        bool revoke;
        bool vaultFails;
        int revokeStatus;
        // True when the entry should still be there afterwards: for a passkey, with erase off, or
        // when the vault fails.
        bool vaultEntryKept;
        // A request needs both revoke switched on and a stored credential id to name in it.
        bool requestSent;
    };
    const std::vector<Case> cases = {
        {"biometric, all on", "biometric", true, true, true, true, false, 200, false, true},
        {"erase off keeps the biometric entry", "biometric", true, true, false, true, false, 200, true, true},
        {"passkey leaves the vault alone", "passkey", true, true, true, true, false, 200, true, true},
        {"no credential id: no request", "biometric", false, true, true, true, false, 200, false, false},
        {"revoke off: no request", "passkey", true, true, true, false, false, 200, true, false},
        {"another account's user stays", "passkey", true, false, true, true, false, 200, true, true},
        {"a failing vault is ignored", "biometric", true, true, true, true, true, 200, true, true},
        {"a refused revocation is ignored", "biometric", true, true, true, true, false, 500, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new peer for each case starts its list of requests at zero, so the count below belongs
        // to this case alone.
        HttpPeer cloud;
        ControlApi own(QUrl(cloud.url()), ControlApi::Options{.client = &http});
        // A standing answer fits better than a queued one here, since some cases send no request
        // and would leave the queued one unused.
        cloud.otherwise(c.revokeStatus == 200
                            ? HttpPeer::json(Json::object())
                            : HttpPeer::json(Json{{"error", {{"code", "boom"}}}}, c.revokeStatus));
        // The vault is shared by all cases, and the one before may have left its entry in it. The
        // prefs need no such reset: forget removes the session, as checked below, so the case
        // without a credential really starts without one.
        vault->items.clear();
        vault->failing = false;
        DeviceSignIn device(own, prefs, vault);
        setUp(device, c.kind, c.credential);
        // With "b2" as the current user, forgetting a1 must leave that record alone.
        runTask(device.setUser(QString(c.thisUser ? "a1" : "b2")));
        int notified = 0;
        // Added after the set-up, so that only what forget itself does is counted.
        device.addListener([&notified] { ++notified; });
        // Switched on as late as possible, so that the failure hits forget and not the set-up, and
        // switched off again right after the call.
        vault->failing = c.vaultFails;

        DeviceSignIn::ForgetOptions options;
        options.erase = c.erase;
        options.revoke = c.revoke;
        // Collects the messages of this log category from here on, so it has to exist before
        // forget runs.
        platform::testing::CategoryMessages log("brenvik.cloud.signin");
        runTask(device.forget("a1", options));
        vault->failing = false;
        // One line per ignored failure, without the credential id.
        EXPECT_EQ(log.lines.size(), qsizetype(c.vaultFails) + qsizetype(c.revokeStatus != 200));
        for (const QString& line : log.lines)
            EXPECT_FALSE(line.contains("cred/1") || line.contains("cred%2F1")) << line.toStdString();

        EXPECT_EQ(device.kind("a1"), QString("declined"));
        EXPECT_FALSE(device.isSetUp("a1"));
        EXPECT_FALSE(device.sessionFlag("a1"));
        EXPECT_EQ(device.user(), c.thisUser ? std::nullopt : std::optional<QString>("b2"));
        EXPECT_EQ(vault->items.contains(biometricItem(device)), c.vaultEntryKept);
        // Several records change, but listeners hear of it once.
        EXPECT_EQ(notified, 1);
        // forget awaits its request, so what the peer has seen now is all it will see.
        ASSERT_EQ(cloud.seen().size(), c.requestSent ? 1u : 0u);
        if (c.requestSent) {
            EXPECT_EQ(cloud.seen()[0].method, "DELETE");
            // The id "cred/1 x" holds a slash and a space. Encoded as cred%2F1%20x it stays a
            // single path segment; a bare slash would split it in two and name another path.
            EXPECT_EQ(cloud.seen()[0].target, "/api/auth/device-credential/cred%2F1%20x");
        }
    }
}

// The revocation can go through a client other than the one the DeviceSignIn was built with. The
// fixture's own peer must then see nothing, as a request there would reach the wrong server.
TEST_F(DeviceSignInTest, ForgetRevokesThroughTheChosenClient) {
    HttpPeer other;
    other.otherwise(HttpPeer::json(Json::object()));
    ControlApi chosen(QUrl(other.url()), ControlApi::Options{.client = &http});
    DeviceSignIn device(api, prefs, vault);
    setUp(device, "passkey", true);

    DeviceSignIn::ForgetOptions options;
    options.controlApi = &chosen;
    runTask(device.forget("a1", options));
    EXPECT_TRUE(peer.seen().empty());
    ASSERT_EQ(other.seen().size(), 1u);
    EXPECT_EQ(other.seen()[0].target, "/api/auth/device-credential/cred%2F1%20x");
}

// Pins the defaults: called without options, forget both erases the biometric entry and sends the
// revocation. Changing a default in ForgetOptions would change what such callers get.
TEST_F(DeviceSignInTest, ForgetWithDefaultsErasesAndRevokes) {
    peer.otherwise(HttpPeer::json(Json::object()));
    DeviceSignIn device(api, prefs, vault);
    setUp(device, "biometric", true);
    runTask(device.forget("a1"));
    EXPECT_FALSE(vault->items.contains(biometricItem(device)));
    ASSERT_EQ(peer.seen().size(), 1u);
    EXPECT_EQ(device.kind("a1"), QString("declined"));
}

namespace {

// A bare prefs file is enough here, because these records need neither a server nor a vault.
class SignInRecordsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<KeyValueStore> store = KeyValueStore::open(dir.path() + "/prefs.json");
    Prefs prefs{store};
};

} // namespace

TEST_F(SignInRecordsTest, RecordsAreRegionScopedAndRemovable) {
    // This is a view on the same store, not a second file: what is saved through eu can be read
    // back from store under the region's prefix.
    Prefs eu = prefs.forRegion("eu");
    runTask(saveLastEmail(eu, QStringLiteral("ann@example.com")));
    runTask(saveSignInVia(eu, QStringLiteral("google")));
    runTask(saveLastSignInMethod(eu, "phone"));
    // Written through the region's own section of the prefs; pushDevice below has to find it
    // there.
    runTask(eu.server().setString("brenvik.push.device", "push-7"));
    EXPECT_EQ(store->getString("brenvik.server.eu.brenvik.email"), QString("ann@example.com"));
    EXPECT_EQ(store->getString("brenvik.server.eu.brenvik.signin.via"), QString("google"));
    EXPECT_EQ(store->getString("brenvik.server.eu.brenvik.signin.last"), QString("phone"));
    EXPECT_EQ(lastEmail(eu), QString("ann@example.com"));
    EXPECT_EQ(eu.pushDevice(), QString("push-7"));
    // Without a region the records must read as absent. A fallback between regions would offer the
    // address or push device of one server to another.
    EXPECT_FALSE(lastEmail(prefs));
    EXPECT_FALSE(prefs.pushDevice());

    runTask(saveLastEmail(prefs, QStringLiteral("bo@example.com")));
    EXPECT_EQ(store->getString("brenvik.email"), QString("bo@example.com"));

    runTask(saveLastEmail(eu, std::nullopt));
    runTask(saveSignInVia(eu, std::nullopt));
    EXPECT_FALSE(store->containsKey("brenvik.server.eu.brenvik.email"));
    EXPECT_FALSE(store->containsKey("brenvik.server.eu.brenvik.signin.via"));
    // An account without an address leaves no empty one behind.
    runTask(saveLastEmail(prefs, QString()));
    EXPECT_FALSE(store->containsKey("brenvik.email"));
}

TEST(TrustedDeviceKey, SameKeyForTheSameAddressWrittenDifferently) {
    const QString key = AccountStore::trustedDeviceKey("ann@example.com");
    EXPECT_EQ(key, "trusted.ann@example.com");
    for (const char* written : {"  Ann@Example.COM ", "ANN@EXAMPLE.COM", "\tann@example.com\n"})
        EXPECT_EQ(AccountStore::trustedDeviceKey(written), key) << written;
    // The levelling must not go too far: an address one letter shorter is another account.
    EXPECT_NE(AccountStore::trustedDeviceKey("ann@example.co"), key);
}

// The body carries only what is set, so an empty DeviceTrust adds nothing to a request. A
// non-empty list yields two entries, the first token alone and the full list; the device name and
// platform go along only when the device is to be trusted.
TEST(DeviceTrustJson, EntriesOnlyForWhatIsSet) {
    struct Case {
        const char* name;
        DeviceTrust trust;
        const char* json;
    };
    const std::vector<Case> cases = {
        {"nothing", DeviceTrust{}, "{}"},
        {"tokens only", DeviceTrust{.deviceTokens = {"t1", "t2"}},
         R"({"deviceToken":"t1","deviceTokens":["t1","t2"]})"},
        {"trusted only", DeviceTrust{.trustDevice = true},
         R"({"trustDevice":true,"deviceName":"Brenvik on Mac","platform":"macos"})"},
        {"both", DeviceTrust{.deviceTokens = {"t1"}, .trustDevice = true},
         R"({"deviceToken":"t1","deviceTokens":["t1"],"trustDevice":true,"deviceName":"Brenvik on Mac","platform":"macos"})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::dumpJson(c.trust.toJson()), c.json) << c.name;
}

// Spells out the sentence for each code in full, so any change of wording has to be made here as
// well. Codes are matched exactly: "Cancelled" with a capital gets the general sentence, not the
// one for "cancelled".
TEST(SignInErrorText, EveryCodeHasItsSentence) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"apple_not_configured", "Sign in with Apple is not configured yet. Please use your email for now."},
        {"apple_failed", "Apple could not confirm your sign-in. Please try again."},
        {"apple_unavailable", "Apple could not confirm your sign-in. Please try again."},
        {"apple_no_email", "Allow Apple to share your email or a private relay address, then try again."},
        {"cancelled", "Signing in was cancelled."},
        {"google_email_unverified", "Google hasn\u2019t confirmed this Google account\u2019s email address. "
                                    "Sign in with your email first."},
        {"google_no_email",
         "Your Google account has no email address we can use. Please sign in with your email."},
        {"google_failed",
         "Signing in with Google didn\u2019t work. Please try again, or sign in with your email."},
        {"microsoft_failed",
         "Signing in with Microsoft didn\u2019t work. Please try again, or sign in with your email."},
        {"microsoft_email_unverified",
         "Your organisation\u2019s Microsoft account can\u2019t sign in to this "
         "account yet. Sign in with your email first."},
        {"microsoft_no_email",
         "Your Microsoft account has no email address we can use. Please sign in with your email."},
        {"google_unavailable",
         "Google isn\u2019t answering right now. Please try again in a moment, or sign in with your email."},
        {"microsoft_unavailable", "Microsoft isn\u2019t answering right now. Please try again in a moment, "
                                  "or sign in with your email."},
        {"signups_closed", "Sign-ups are closed at the moment."},
        {"invalid_state", "That took too long. Please try again."},
        // Unknown codes, and known ones written differently, name no provider.
        {"state_mismatch", "Signing in didn\u2019t work. Please try again."},
        {"Cancelled", "Signing in didn\u2019t work. Please try again."},
        {"", "Signing in didn\u2019t work. Please try again."},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(signInErrorText(code), text) << code.toStdString();
}

namespace {

// The handler is registered and removed under this name, and appleAuthorize must use the same one,
// or its call would find no handler.
const QString appleChannel = QStringLiteral("com.brenvik/apple_sign_in");

// The channel registry is one object for the whole process, so a handler left in it would still
// answer in later tests.
class AppleSignInTest : public ::testing::Test {
protected:
    // Also needed because AnswersTheNativeTexts registers a handler that refers to a local vector,
    // which is gone once the test body has returned.
    void TearDown() override { platform::MethodChannels::instance().removeHandler(appleChannel); }

    // The code of the platform error appleAuthorize fails with, and its message.
    static std::pair<QString, QString> failure() {
        // Only PlatformException is caught; another type goes on to the test framework and fails
        // the test there. If nothing is thrown, the empty pair returned at the end makes the
        // caller's comparisons fail too.
        try {
            runTask(appleAuthorize("n-1", "s-1"));
        } catch (const platform::PlatformException& error) {
            return {error.code(), error.message()};
        }
        ADD_FAILURE() << "appleAuthorize did not fail with a platform error";
        return {};
    }
};

} // namespace

// Checks both directions of the call: the nonce and state go out as a map under "authorize", and
// the native map comes back as plain texts.
TEST_F(AppleSignInTest, AnswersTheNativeTexts) {
    std::vector<platform::MethodCall> calls;
    platform::MethodChannels::instance().setHandler(appleChannel, [&calls](const platform::MethodCall& call) {
        calls.push_back(call);
        // givenName is a null value here. It must be left out of the result, not turned into an
        // empty text, so two of the three entries remain.
        return platform::MethodAnswer::success(
            QVariantMap{{"identityToken", "id-token"}, {"code", "c-1"}, {"givenName", QVariant()}});
    });
    const QMap<QString, QString> answer = runTask(appleAuthorize("n-1", "s-1"));
    EXPECT_EQ(answer, (QMap<QString, QString>{{"identityToken", "id-token"}, {"code", "c-1"}}));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "authorize");
    EXPECT_EQ(calls[0].arguments.toMap(), (QVariantMap{{"nonce", "n-1"}, {"state", "s-1"}}));
}

// Every way the native side can fail has to surface as a PlatformException. No handler and "not
// implemented" both mean that the feature is not there, hence apple_unavailable; a null answer or
// one that is not a map gives apple_failed.
TEST_F(AppleSignInTest, FailuresArePlatformErrors) {
    const QString appleSentence = "Apple could not confirm your sign-in. Please try again.";
    struct Case {
        const char* name;
        std::optional<platform::MethodAnswer> answer; // none: no handler at all
        QString code;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no handler", std::nullopt, "apple_unavailable", appleSentence},
        {"not implemented", platform::MethodAnswer::notImplemented(), "apple_unavailable", appleSentence},
        {"null answer", platform::MethodAnswer::success(), "apple_failed", appleSentence},
        {"not a map", platform::MethodAnswer::success(QStringLiteral("token")), "apple_failed",
         appleSentence},
        {"the sheet's own error", platform::MethodAnswer::error("CANCELED", "The person closed the sheet."),
         "CANCELED", "The person closed the sheet."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the handler of the case before. Cases without an answer register none, so a
        // leftover would reply in their place.
        platform::MethodChannels::instance().removeHandler(appleChannel);
        if (c.answer) {
            // The handler captures its own copy, so it does not depend on the table of cases.
            const platform::MethodAnswer answer = *c.answer;
            platform::MethodChannels::instance().setHandler(
                appleChannel, [answer](const platform::MethodCall&) { return answer; });
        }
        const auto [code, message] = failure();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(message, c.message);
    }
}
