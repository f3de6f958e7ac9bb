/*
 * Signs a person in by a code sent to their phone. showPhoneSignIn opens the panel page, and
 * runStart then asks the cloud for a code, shows the verification screen and waits for it to
 * close. The closures of the verification flow and runStart share one PhoneRun, through which a
 * resend hands its new token to the next confirmation and the confirmed SignedIn comes back. The
 * result goes through onSignedIn into a value that showPhoneSignIn returns once the panel has
 * closed. Because each wait can outlast the panel, the code checks both a QPointer and _gone
 * before going on.
 */
#include "brenvik_app/src/cloud/sign_in/phone_sign_in_panel.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/auth_error_text.h"
#include "brenvik_app/src/cloud/sign_in/sign_in_pages.h"
#include "brenvik_app/src/cloud/sign_in/sms_code_autofill.h"
#include "brenvik_app/src/cloud/sign_in/verification_screen.h"
#include "brenvik_app/src/cloud/sign_in/verification_texts.h"
#include "brenvik_app/src/place/latin_digits.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"
#include "platform/json/json_fields.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace brenvik {
namespace {

// What one run keeps while its verification screen is open: the latest start answer, whose challenge token
// the next confirmation sends, and the SignedIn of the confirmed code.
struct PhoneRun {
    QString phone{};
    QString challengeToken{};
    std::optional<SignedIn> signedIn{};
};

// The start answer's own wait before the next code, when it names a whole number of seconds.
std::optional<int> resendAfter(const Json& answer) {
    // A missing or non-numeric value gives nullopt, and the flow keeps its own default wait.
    // Numbers are held between 0 and one day: -5 becomes 0, 30 stays 30 and 100000 becomes 86400.
    const Json& seconds = platform::fields::member(answer, "resend_after_seconds");
    if (!seconds.is_number())
        return std::nullopt;
    return static_cast<int>(std::clamp<qint64>(platform::fields::truncatedInteger(seconds), 0, 24 * 3600));
}

// Keeps a start answer; the number the code went to is the cloud's own form of it (the typed one when the
// answer names none). Without a challenge token no code could ever be confirmed.
void keepAnswer(PhoneRun& run, const Json& answer, const QString& sent) {
    // The token is checked before `run` is changed, so an unusable answer to a resend leaves the
    // previous number and token in place.
    const QString token = platform::stringOf(platform::fields::member(answer, "challenge_token"));
    if (token.isEmpty())
        throw SignedIn::invalidAnswer();
    const QString phone = platform::stringOf(platform::fields::member(answer, "phone"));
    run.phone = phone.isEmpty() ? sent : phone;
    run.challengeToken = token;
}

// The token is read from the run at the moment of confirming, so after a resend the newest one is
// used. If confirming throws, signedIn stays empty.
QCoro::Task<void> confirmCode(ControlApi* api, std::shared_ptr<PhoneRun> run, QString code,
                              std::optional<QString> authenticatorCode) {
    auto confirming = api->confirmPhone(run->challengeToken, std::move(code), std::move(authenticatorCode));
    SignedIn signedIn = co_await std::move(confirming);
    run->signedIn = std::move(signedIn);
}

QCoro::Task<std::optional<int>> sendAgain(ControlApi* api, std::shared_ptr<PhoneRun> run) {
    // Asks again with the number stored from the last answer, not with the text field. The copy
    // also serves as the fallback if the new answer names no number.
    const QString phone = run->phone;
    auto starting = api->startPhoneSignIn(phone);
    const Json answer = co_await std::move(starting);
    keepAnswer(*run, answer, phone);
    co_return resendAfter(answer);
}

// Stores the result before asking the panel to close, because closing ends the wait in
// showPhoneSignIn, which then reads `kept`. The value is kept even when the panel is already gone.
QCoro::Task<void> keepAndClose(std::shared_ptr<std::optional<SignedIn>> kept,
                               QPointer<PhoneSignInPanelState> panel, SignedIn signedIn) {
    *kept = std::move(signedIn);
    if (panel)
        panel->requestClose();
    co_return;
}

} // namespace

PhoneSignInPanelState::PhoneSignInPanelState(ControlApi& api, QString locale, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _locale(std::move(locale))
    , _phoneInput(new harlune::ui::TextController(this)) {}

PhoneSignInPanelState::~PhoneSignInPanelState() {
    dispose();
}

QString PhoneSignInPanelState::sendLabel() const {
    return word(_busy ? QStringLiteral("sending") : QStringLiteral("send"));
}

QString PhoneSignInPanelState::word(const QString& name) const {
    return verification_texts::phoneWord(name, _locale);
}

void PhoneSignInPanelState::start() {
    _work.start(runStart());
}

// Marks the panel as finished without deleting it. A runStart still waiting stops at its next
// check and leaves the error and busy state untouched.
void PhoneSignInPanelState::dispose() {
    _gone = true;
}

QCoro::Task<void> PhoneSignInPanelState::runStart() {
    if (_busy || _gone)
        co_return;
    // Set before the first wait, so a second start() while this run is going returns at once. It
    // stays set while the verification screen is open.
    _busy = true;
    _error.reset();
    Q_EMIT changed();

    const QPointer<PhoneSignInPanelState> self(this);
    ControlApi* api = &_api;
    std::exception_ptr failure;
    try {
        // Listening begins before the code is requested, so a quick message cannot arrive ahead of
        // the listener. Being inside the try, a failure here is shown like one of the request.
        auto listening = SmsCodeAutofill::startListening();
        co_await std::move(listening);
        // A Persian keyboard types its own digits; the number is otherwise sent as typed.
        const QString phone = latinDigits(platform::fields::trimmed(_phoneInput->text()));
        auto starting = api->startPhoneSignIn(phone);
        const Json answer = co_await std::move(starting);
        if (!self || _gone)
            co_return;
        auto run = std::make_shared<PhoneRun>();
        keepAnswer(*run, answer, phone);

        // The panel is the parent and deletes the screen along with itself, which is why the
        // closures and the code after the wait go through the QPointer `shown`.
        auto* screen = new VerificationScreenState(this);
        const QPointer<VerificationScreenState> shown(screen);
        VerificationFlow flow;
        flow.destination = run->phone;
        flow.byPhone = true;
        flow.resendSeconds = resendAfter(answer).value_or(flow.resendSeconds);
        flow.serverMessages = false;
        flow.onConfirm = [api, run](QString code, std::optional<QString> authenticatorCode) {
            return confirmCode(api, run, std::move(code), std::move(authenticatorCode));
        };
        flow.onResend = [api, run] { return sendAgain(api, run); };
        flow.onVerified = [shown] {
            if (shown)
                shown->requestClose();
        };
        // Confirming and choosing another number both just close the screen. What tells them apart
        // afterwards is run->signedIn, which is empty unless a code was confirmed.
        flow.onChange = flow.onVerified;
        screen->start(std::move(flow), _locale, timers);
        if (showVerification) {
            // A local copy keeps the callable and what it captured alive through the wait, even if
            // the panel and its member are destroyed meanwhile. The same goes for `handler` below.
            const auto show = showVerification;
            auto showing = show(screen);
            co_await std::move(showing);
        }
        if (shown) {
            // Disposed and deleted after each run, as otherwise every attempt would leave one more
            // screen under the panel. deleteLater() waits for the event loop, so a call still
            // running in the screen can finish first.
            shown->dispose();
            shown->deleteLater();
        }
        if (!self || _gone)
            co_return;
        // Empty when the verification screen was closed without a confirmed code; the run then
        // ends without an error and the panel can be used again.
        if (run->signedIn && onSignedIn) {
            const auto handler = onSignedIn;
            auto handing = handler(*run->signedIn);
            co_await std::move(handing);
            if (!self || _gone)
                co_return;
            Q_EMIT autofillFinished();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || _gone)
        co_return;
    // The error and the end of busy are published by the one signal below, so the page never shows
    // the message with the button still blocked.
    if (failure)
        _error = authErrorText(failure, _locale);
    _busy = false;
    Q_EMIT changed();
}

// Gives nullopt when the page is closed without a sign-in. `api` is kept by reference in the panel
// and must outlive it.
QCoro::Task<std::optional<SignedIn>> showPhoneSignIn(QQuickItem* context, ControlApi& api, QString locale) {
    auto kept = std::make_shared<std::optional<SignedIn>>();
    auto* panel = new PhoneSignInPanelState(api, std::move(locale));
    const QPointer<PhoneSignInPanelState> shown(panel);
    // The verification page opens over the same item, which may be gone by then; data() then gives
    // null instead of a dangling pointer.
    const QPointer<QQuickItem> over(context);
    panel->onSignedIn = [kept, shown](SignedIn signedIn) {
        return keepAndClose(kept, shown, std::move(signedIn));
    };
    panel->showVerification = [over](VerificationScreenState* screen) {
        return showVerificationPage(over.data(), screen);
    };
    auto page = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/SignIn/PhoneSignInPage.qml")),
        {{QStringLiteral("model"), QVariant::fromValue<QObject*>(panel)}}, panel);
    co_await std::move(page);
    // Closing the page may leave the panel alive for a while, so it is told to stop any run that
    // is still waiting.
    if (shown)
        shown->dispose();
    co_return *kept;
}

} // namespace brenvik

#include "moc_phone_sign_in_panel.cpp"
