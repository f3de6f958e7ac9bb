/*
 * Drives the Android and iOS Tap to Pay classes against a scripted native side, with no phone or
 * service. A payment goes out on the native registry as "pay", and the native side comes back on
 * the app registry for connection tokens, which are the first one given and then those of the
 * refresh script. The tests hold to one payment at a time for the whole program, to a clean state
 * after success or failure, and to secrets staying out of logs and messages. Progress events and
 * the log capture have their own tests and helpers.
 */
#include "brenvik_app/src/cloud/pay_in_person/android_tap_to_pay.h"
#include "brenvik_app/src/cloud/pay_in_person/ios_tap_to_pay.h"
#include "brenvik_app/src/cloud/pay_in_person/native_tap_to_pay.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/scripted_tap_to_pay_native.h"
#include "brenvik_environment/api_exception.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace brenvik {
namespace {

using platform::MethodAnswer;
using platform::testing::runTask;
using tap_to_pay_testing::ScriptedTapToPayNative;

// Distinct texts, because the last test searches the log and the messages for each of them.
const QString kClientSecret = QStringLiteral("pi_3Kx_secret_Zq81");
const QString kFirstToken = QStringLiteral("pst_test_first_77");

// The refresh the tests hand to pay: each call takes a turn of the event loop, as a fetch does, then gives
// the next scripted token or throws the scripted failure.
struct TapToPayRefreshScript {
    QStringList tokens{};
    // Checked before the tokens, so a set failure wins even when tokens are left.
    std::optional<ApiException> failure{};
    int calls = 0;
};

// The script is taken by value as a shared pointer, so the suspended coroutine keeps it alive. The
// call is counted before the wait, which means failed fetches count too.
QCoro::Task<QString> scriptedTapToPayRefresh(std::shared_ptr<TapToPayRefreshScript> script) {
    ++script->calls;
    // Even a zero wait suspends, so a refresh cannot finish inside the call that started it and
    // needs a running event loop.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (script->failure)
        throw *script->failure;
    // takeFirst needs a list that is not empty. A refresh the test did not plan for therefore
    // shows up as an error with its own code.
    if (script->tokens.isEmpty())
        throw ApiException(500, QStringLiteral("script_empty"),
                           QStringLiteral("No token left in the script."));
    co_return script->tokens.takeFirst();
}

ConnectionToken tapToPayConnection(const Json& json) {
    return ConnectionToken::fromJson(json);
}

// Goes through JSON like a service answer, so the tests use the same parsing as the app.
ConnectionToken tapToPayConnectionWithSecret(const QString& secret = kFirstToken) {
    return tapToPayConnection(
        Json{{"secret", platform::toStdString(secret)}, {"location", "tml_front"}, {"test", true}});
}

// Runs the task and returns its ApiException for closer checks. Another exception type passes
// through to the test. If nothing is thrown, the test is marked as failed and the status 0
// returned here matches none of the expected ones.
ApiException tapToPayRefusal(QCoro::Task<void> task) {
    try {
        runTask(std::move(task));
    } catch (const ApiException& error) {
        return error;
    }
    ADD_FAILURE() << "the task did not fail with ApiException";
    return ApiException(0, {}, {});
}

// An Android phone's Tap to Pay on private registries, with the scripted native side on its channel.
class TapToPayTest : public ::testing::Test {
protected:
    // The running flag is shared by the whole program, so one left set would make payments in
    // later tests fail. The token handler must be gone as well, whether the payment succeeded or
    // not.
    void TearDown() override {
        EXPECT_FALSE(ChannelTapToPay::running());
        EXPECT_FALSE(appSide.hasHandler(NativeAndroidTapToPay::channelName()));
    }

    // The lambda holds the same script object as the fixture, so a test can change tokens or
    // failure and read the call count while a payment uses it.
    ConnectionTokenRefresh refresher() {
        return [script = refresh] { return scriptedTapToPayRefresh(script); };
    }
    QCoro::Task<void> payNow(const ConnectionToken& connection = tapToPayConnectionWithSecret()) {
        return android.pay(kClientSecret, connection, refresher());
    }

    // The order of these members matters. The phone and the scripted side are built on the two
    // registries, and members are destroyed in reverse, so the scripted side can still remove its
    // handler from nativeSide.
    platform::MethodChannels nativeSide;
    platform::MethodChannels appSide;
    NativeAndroidTapToPay android{PhonePlatform::android, nativeSide, appSide};
    ScriptedTapToPayNative native{NativeAndroidTapToPay::channelName(), nativeSide, appSide};
    std::shared_ptr<TapToPayRefreshScript> refresh = std::make_shared<TapToPayRefreshScript>();
};

TEST(TapToPayPlatform, TheDesktopSupportsNeitherPhone) {
#if defined(Q_OS_LINUX) || defined(Q_OS_MACOS) || defined(Q_OS_WIN)
    EXPECT_EQ(hostPhonePlatform(), PhonePlatform::desktop);
#endif
    // Built without arguments, both take the platform the program runs on, which on a desktop is
    // neither phone.
    const NativeAndroidTapToPay android;
    const NativeIosTapToPay ios;
    EXPECT_FALSE(android.supported());
    EXPECT_FALSE(ios.supported());
    EXPECT_EQ(android.channel().name, "brenvik/android-tap-to-pay");
    EXPECT_EQ(ios.channel().name, "brenvik/ios-tap-to-pay");
    EXPECT_EQ(NativeIosTapToPay::progressChannelName(), "brenvik/ios-tap-to-pay/progress");
    // platform() names the phone a class is made for, not the host, so it stays android here even
    // though supported() is false.
    EXPECT_EQ(android.platform(), PhonePlatform::android);
    EXPECT_EQ(ios.platform(), PhonePlatform::ios);
}

// The host is passed in, which lets the phone cases run on a desktop.
TEST(TapToPayPlatform, SupportedOnlyOnItsOwnPhone) {
    struct Case {
        const char* name;
        PhonePlatform host;
        bool android;
        bool ios;
    };
    const Case cases[] = {
        {"android phone", PhonePlatform::android, true, false},
        {"iPhone", PhonePlatform::ios, false, true},
        {"desktop", PhonePlatform::desktop, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NativeAndroidTapToPay(c.host).supported(), c.android);
        EXPECT_EQ(NativeIosTapToPay(c.host).supported(), c.ios);
    }
}

// Covers a desktop host and the wrong phone: the iOS class on an Android host. Each has a scripted
// native side listening on its channel, so a call that slipped through would be recorded.
TEST_F(TapToPayTest, UnsupportedImplementationsNeverTouchTheChannel) {
    const NativeAndroidTapToPay desktopAndroid(PhonePlatform::desktop, nativeSide, appSide);
    const NativeIosTapToPay androidIos(PhonePlatform::android, nativeSide, appSide);
    ScriptedTapToPayNative iosNative(NativeIosTapToPay::channelName(), nativeSide, appSide);
    // The casts give both pointers the common base type, without which the braced list has no
    // single element type.
    for (const ChannelTapToPay* tapToPay : {static_cast<const ChannelTapToPay*>(&desktopAndroid),
                                            static_cast<const ChannelTapToPay*>(&androidIos)}) {
        SCOPED_TRACE(tapToPay->channel().name.toStdString());
        // requirements reports the lack of support as a text to show, while pay throws, and with a
        // different wording.
        EXPECT_EQ(runTask(tapToPay->requirements()),
                  QStringLiteral("Tap to Pay requires a supported phone."));
        try {
            runTask(tapToPay->pay(kClientSecret, tapToPayConnectionWithSecret(), refresher()));
            ADD_FAILURE() << "pay went ahead";
        } catch (const TapToPayUnsupported& error) {
            EXPECT_EQ(error.message(), "Supported phone required.");
        }
        EXPECT_FALSE(ChannelTapToPay::running());
    }
    EXPECT_TRUE(native.state().methods.isEmpty());
    EXPECT_TRUE(iosNative.state().methods.isEmpty());
    EXPECT_FALSE(appSide.hasHandler(NativeIosTapToPay::channelName()));
    EXPECT_EQ(refresh->calls, 0);
}

// No text means ready. A native side that does not know the method gives the fixed sentence
// instead of an exception.
TEST_F(TapToPayTest, RequirementsAreWhatTheNativeSideAnswers) {
    const QString unavailable =
        QStringLiteral("Tap to Pay is unavailable in this app. Use Brenvik Business or Brenvik Delivery.");
    struct Case {
        const char* name;
        MethodAnswer answer;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"ready", MethodAnswer::success(), std::nullopt},
        {"missing", MethodAnswer::success(QStringLiteral("Turn on NFC in Settings.")),
         QStringLiteral("Turn on NFC in Settings.")},
        {"method not implemented", MethodAnswer::notImplemented(), unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        native.state().requirementsAnswer = c.answer;
        EXPECT_EQ(runTask(android.requirements()), c.expected);
    }
    EXPECT_EQ(native.state().methods, QStringList(3, QStringLiteral("requirements")));

    // With no handler at all the answer is the same sentence as for a method that is not
    // implemented.
    nativeSide.removeHandler(NativeAndroidTapToPay::channelName());
    EXPECT_EQ(runTask(android.requirements()), unavailable);
}

// Only a missing implementation is turned into a text. An error answer reaches the caller as
// PlatformException with its code and message unchanged.
TEST_F(TapToPayTest, ARequirementsFailurePassesToTheCaller) {
    native.state().requirementsAnswer =
        MethodAnswer::error(QStringLiteral("sdk_error"), QStringLiteral("The terminal did not start."));
    try {
        runTask(android.requirements());
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const platform::PlatformException& error) {
        EXPECT_EQ(error.code(), "sdk_error");
        EXPECT_EQ(error.message(), "The terminal did not start.");
    }
}

TEST_F(TapToPayTest, PaySendsTheClientSecretAndTheConnectionAnswerAsReceived) {
    struct Case {
        const char* name;
        Json connection;
        QVariantMap expected;
    };
    const Case cases[] = {
        {"every member",
         Json{{"secret", "pst_a"},
              {"location", "tml_front"},
              {"test", true},
              {"on_behalf_of", "acct_9"},
              {"tos_acceptance_permitted", true}},
         {{"client_secret", kClientSecret},
          {"location", QStringLiteral("tml_front")},
          {"test", true},
          {"on_behalf_of", QStringLiteral("acct_9")},
          {"tos_acceptance_permitted", true}}},
        // Flags are true only when JSON true; the rest goes over as it came, null included.
        {"lenient flags, structured location",
         Json{{"location", Json{{"id", "tml_2"}, {"floor", 3}}},
              {"test", "true"},
              {"on_behalf_of", nullptr},
              {"tos_acceptance_permitted", 1}},
         {{"client_secret", kClientSecret},
          {"location", QVariantMap{{"id", QStringLiteral("tml_2")}, {"floor", qint64(3)}}},
          {"test", false},
          {"on_behalf_of", QVariant()},
          {"tos_acceptance_permitted", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runTask(payNow(tapToPayConnection(c.connection)));
        const QVariantMap& sent = native.state().payArguments;
        // Comparing the keys shows that the connection's own secret is not sent along, as "pst_a"
        // has no place in the expected map. It also proves that a null member was really sent,
        // because value() gives an empty QVariant for a missing key too.
        EXPECT_EQ(sent.keys(), c.expected.keys());
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(sent.value(it.key()), it.value());
            // QVariant can call numbers of different types equal, so the type is compared
            // separately.
            EXPECT_EQ(sent.value(it.key()).typeId(), it.value().typeId());
        }
    }
    EXPECT_EQ(native.state().methods, QStringList({"pay", "pay"}));
}

TEST_F(TapToPayTest, TheFirstTokenServesOnceAndEveryLaterAskIsFetchedAfresh) {
    struct Case {
        const char* name;
        std::optional<QString> secret;
        int asks;
        QStringList fresh;
        QStringList expected;
        int refreshes;
    };
    // The secret in the connection answers one ask and the rest are fetched: three asks with a
    // secret make two refreshes. Without a secret the first ask is fetched as well, so two asks
    // make two.
    const Case cases[] = {
        {"two asks", kFirstToken, 2, {"pst_fresh_1"}, {kFirstToken, "pst_fresh_1"}, 1},
        {"three asks",
         kFirstToken,
         3,
         {"pst_fresh_1", "pst_fresh_2"},
         {kFirstToken, "pst_fresh_1", "pst_fresh_2"},
         2},
        {"no secret in the answer",
         std::nullopt,
         2,
         {"pst_fresh_1", "pst_fresh_2"},
         {"pst_fresh_1", "pst_fresh_2"},
         2},
        {"no ask", kFirstToken, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The native side keeps adding to its list from one payment to the next, so it is emptied
        // for each case.
        native.state().tokens.clear();
        native.state().tokenAsks = c.asks;
        *refresh = TapToPayRefreshScript{c.fresh};
        const Json connection =
            c.secret ? Json{{"secret", platform::toStdString(*c.secret)}} : Json::object();
        runTask(payNow(tapToPayConnection(connection)));
        EXPECT_EQ(native.state().tokens, c.expected);
        EXPECT_EQ(refresh->calls, c.refreshes);
    }
}

// The failed refresh goes back to the native side as an error answer and does not end the payment.
// The script then answers success, so runTask must not throw.
TEST_F(TapToPayTest, AFailedRefreshAnswersTheNativeSideWithTheServiceError) {
    native.state().tokenAsks = 2;
    refresh->failure =
        ApiException(503, QStringLiteral("unavailable"), QStringLiteral("The service is busy."));
    runTask(payNow());
    EXPECT_EQ(native.state().tokens, QStringList({kFirstToken, "error:unavailable:The service is busy."}));
}

TEST_F(TapToPayTest, ANativeErrorBecomesAConflictTheStaffCanRead) {
    struct Case {
        const char* name;
        MethodAnswer answer;
        QString code;
        QString message;
    };
    // The native code is kept in both cases. An error without a message gets a fixed sentence, so
    // the staff do not see an empty one.
    const Case cases[] = {
        {"with message",
         MethodAnswer::error(QStringLiteral("card_declined"), QStringLiteral("The card was declined.")),
         "card_declined", "The card was declined."},
        {"without message", MethodAnswer::error(QStringLiteral("canceled")), "canceled",
         "Check this card before retrying."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        native.state().payAnswer = c.answer;
        const ApiException error = tapToPayRefusal(payNow());
        EXPECT_EQ(error.status(), 409);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message);
        EXPECT_EQ(error.details(), Json::object());
        // Checked inside the loop, because TearDown would only see the state after the last case.
        EXPECT_FALSE(ChannelTapToPay::running());
        EXPECT_FALSE(appSide.hasHandler(NativeAndroidTapToPay::channelName()));
    }
}

TEST_F(TapToPayTest, PayWithoutANativeSidePassesTheMissingPluginAndCleansUp) {
    nativeSide.removeHandler(NativeAndroidTapToPay::channelName());
    // Unlike a native error answer, a missing native side is not turned into a conflict with
    // status 409.
    EXPECT_THROW(runTask(payNow()), platform::MissingPluginException);
    // Cleaned up: the next payment goes ahead once a native side is there.
    ScriptedTapToPayNative later(NativeAndroidTapToPay::channelName(), nativeSide, appSide);
    runTask(payNow());
    EXPECT_EQ(later.state().methods, QStringList({"pay"}));
}

TEST_F(TapToPayTest, ASecondPaymentWhileOneRunsIsRefusedAndLeavesTheFirstAlone) {
    const NativeIosTapToPay iphone(PhonePlatform::ios, nativeSide, appSide);
    ScriptedTapToPayNative iosNative(NativeIosTapToPay::channelName(), nativeSide, appSide);
    // With no answer set, the script holds the payment open until finishPay.
    native.state().payAnswer.reset();
    // A QCoro task starts running when it is made, so the call has already reached the native side
    // here, before the event loop turns.
    QCoro::Task<void> first = payNow();
    ASSERT_TRUE(native.payHeld());
    EXPECT_TRUE(ChannelTapToPay::running());

    // The same phone again, and the other platform's implementation: one flag for the program.
    for (const ChannelTapToPay* again :
         {static_cast<const ChannelTapToPay*>(&android), static_cast<const ChannelTapToPay*>(&iphone)}) {
        SCOPED_TRACE(again->channel().name.toStdString());
        const ApiException error = tapToPayRefusal(again->pay(
            QStringLiteral("pi_other_secret"), tapToPayConnectionWithSecret("pst_other"), refresher()));
        EXPECT_EQ(error.status(), 409);
        EXPECT_EQ(error.code(), "card_pending");
        EXPECT_EQ(error.message(), "A card is already being taken.");
        EXPECT_EQ(error.details(), Json::object());
    }
    // A refused payment must not reach either native side, nor replace the arguments or the state
    // of the running one.
    EXPECT_EQ(native.state().methods, QStringList({"pay"}));
    EXPECT_EQ(native.state().payArguments.value("client_secret"), kClientSecret);
    EXPECT_TRUE(iosNative.state().methods.isEmpty());
    EXPECT_TRUE(ChannelTapToPay::running());

    // The running payment's handler is still its own: the first token, then not-implemented for others.
    EXPECT_EQ(appSide.invokeMethod(NativeAndroidTapToPay::channelName(), QStringLiteral("connectionToken")),
              QVariant(kFirstToken));
    EXPECT_THROW(appSide.invokeMethod(NativeAndroidTapToPay::channelName(), QStringLiteral("status")),
                 platform::MissingPluginException);
    EXPECT_FALSE(appSide.hasHandler(NativeIosTapToPay::channelName()));

    native.finishPay(MethodAnswer::success());
    runTask(std::move(first));
    EXPECT_FALSE(ChannelTapToPay::running());
    // Once the payment ends its handler is removed, and a late ask for a token finds nobody to
    // answer it.
    EXPECT_THROW(
        appSide.invokeMethod(NativeAndroidTapToPay::channelName(), QStringLiteral("connectionToken")),
        platform::MissingPluginException);

    // The flag is free again, so the other platform's class can now pay.
    runTask(iphone.pay(kClientSecret, tapToPayConnectionWithSecret(), refresher()));
    EXPECT_EQ(iosNative.state().methods, QStringList({"pay"}));
    EXPECT_FALSE(appSide.hasHandler(NativeIosTapToPay::channelName()));
}

TEST_F(TapToPayTest, CancelAsksTheNativeSideAndPassesItsOutcome) {
    runTask(android.cancel());
    EXPECT_EQ(native.state().methods, QStringList({"cancel"}));

    native.state().cancelAnswer = MethodAnswer::error(QStringLiteral("nothing_running"));
    // cancel leaves a native error as PlatformException, where pay would make an ApiException of
    // it.
    EXPECT_THROW(runTask(android.cancel()), platform::PlatformException);

    nativeSide.removeHandler(NativeAndroidTapToPay::channelName());
    EXPECT_THROW(runTask(android.cancel()), platform::MissingPluginException);
}

// Of the ten events five are heard: 0.5 as it is, 1.4 cut to 1, -0.2 raised to 0, and the whole
// numbers 1 and 0 as doubles. The text "0.7", the bool, NaN, the empty value and the map are
// dropped, not converted.
TEST(TapToPayProgressEvents, NumbersClampedAndEverythingElseDropped) {
    NativeEventChannels events;
    const NativeIosTapToPay iphone(PhonePlatform::ios, platform::MethodChannels::instance(),
                                   appSideMethodChannels(), events);
    // Each call gives a listener of its own, and both must hear the same events.
    std::unique_ptr<TapToPayProgress> listener = iphone.progress();
    std::unique_ptr<TapToPayProgress> second = iphone.progress();
    ASSERT_TRUE(listener);
    QSignalSpy heard(listener.get(), &TapToPayProgress::progressed);
    QSignalSpy heardToo(second.get(), &TapToPayProgress::progressed);

    const QString channel = NativeIosTapToPay::progressChannelName();
    const QVariant sent[] = {0.5,        1.4,
                             -0.2,       QStringLiteral("0.7"),
                             true,       QVariant::fromValue<qint64>(1),
                             0,          std::numeric_limits<double>::quiet_NaN(),
                             QVariant(), QVariantMap{{"progress", 0.3}}};
    for (const QVariant& event : sent)
        events.send(channel, event);
    // An event on another channel must not be heard, so it adds nothing to the counts below.
    events.send(QStringLiteral("brenvik/android-tap-to-pay/progress"), 0.9);

    const std::vector<double> expected{0.5, 1.0, 0.0, 1.0, 0.0};
    ASSERT_EQ(heard.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(heard.at(qsizetype(i)).at(0).toDouble(), expected[i]) << i;
    EXPECT_EQ(heardToo.size(), heard.size());

    // Listening ends with the listener.
    second.reset();
    // The first listener goes on after the second is gone: five events before and this one make
    // six.
    events.send(channel, 0.25);
    EXPECT_EQ(heard.size(), qsizetype(expected.size() + 1));

    // Android has no progress to report and returns null, so callers must check the pointer.
    EXPECT_FALSE(NativeAndroidTapToPay(PhonePlatform::android).progress());
}

// Every message logged while it lives, whatever its category.
class TapToPayLogCapture {
public:
    // The pointer is set before the handler is installed, so the first message already finds its
    // capture. While it lives, messages are kept here and not passed on to the earlier handler.
    TapToPayLogCapture() {
        current() = this;
        _previous = qInstallMessageHandler(&TapToPayLogCapture::keep);
    }
    // Undone in reverse: the earlier handler is put back first, and then the pointer is cleared.
    // Only one capture may live at a time, since they share this pointer.
    ~TapToPayLogCapture() {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    TapToPayLogCapture(const TapToPayLogCapture&) = delete;
    TapToPayLogCapture& operator=(const TapToPayLogCapture&) = delete;

    QStringList lines;

private:
    // Qt takes a plain function as message handler, so this is static and finds the object through
    // current(). The category may be null, and a null is written as empty text.
    static void keep(QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (current())
            current()->lines.append(QString::fromUtf8(context.category ? context.category : "") + u' ' +
                                    text);
    }
    // Returns a reference to the one static pointer, so that the constructor and destructor can
    // assign to it.
    static TapToPayLogCapture*& current() {
        static TapToPayLogCapture* capture = nullptr;
        return capture;
    }

    QtMessageHandler _previous = nullptr;
};

TEST_F(TapToPayTest, SecretsReachNeitherTheLogNorAnyMessage) {
    const QString fresh = QStringLiteral("pst_test_fresh_31");
    const QStringList secrets{kClientSecret, kFirstToken, fresh};
    QStringList messages;
    TapToPayLogCapture log;

    // A payment that asks three tokens, of which the third cannot be fetched, then is declined.
    native.state().tokenAsks = 3;
    // Has no message, so the text the staff would see comes from the app itself.
    native.state().payAnswer = MethodAnswer::error(QStringLiteral("card_declined"));
    // A single fresh token serves the second ask. The third finds the list empty and fails with
    // "script_empty".
    refresh->tokens = {fresh};
    messages << tapToPayRefusal(payNow()).message();
    // Only the first two entries are tokens; the third is the error text of the failed fetch.
    EXPECT_EQ(native.state().tokens.mid(0, 2), QStringList({kFirstToken, fresh}));
    // A refresh that fails outright.
    native.state().tokens.clear();
    native.state().tokenAsks = 1;
    native.state().payAnswer = MethodAnswer::success();
    refresh->failure = ApiException(401, QStringLiteral("token_expired"), QStringLiteral("Sign in again."));
    // The connection has no secret, so the single ask goes straight to the refresh and gets the
    // 401. The token list then holds only that error text and can join the messages to search.
    runTask(payNow(tapToPayConnection(Json::object())));
    messages << native.state().tokens;
    // A second payment refused while one is held.
    native.state().payAnswer.reset();
    QCoro::Task<void> held = payNow();
    messages << tapToPayRefusal(payNow()).message();
    // Ends the held payment with a native error, so the message of a failure that comes late is
    // searched too.
    native.finishPay(
        MethodAnswer::error(QStringLiteral("timed_out"), QStringLiteral("No card was presented.")));
    messages << tapToPayRefusal(std::move(held)).message();

    // The capture works: the failed fetches were logged, by code.
    EXPECT_TRUE(log.lines.filter(QStringLiteral("token_expired")).size() >= 1)
        << log.lines.join('\n').toStdString();
    for (const QString& secret : secrets) {
        SCOPED_TRACE(secret.toStdString());
        for (const QString& line : log.lines)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        for (const QString& message : messages)
            EXPECT_FALSE(message.contains(secret)) << message.toStdString();
    }
}

} // namespace
} // namespace brenvik
