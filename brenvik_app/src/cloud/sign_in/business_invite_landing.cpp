/*
 * Picks the texts and the two button actions of the invite landing from one question: whether the
 * session is at the businessInvite stage. At any other stage a button only sets flags on the
 * session and moves it to the signed-out stage. At businessInvite it starts a coroutine that works
 * on the session through _runOnSession, for the second button only after a confirmation. Both
 * buttons do nothing without a session or while the screen is busy.
 */
#include "brenvik_app/src/cloud/sign_in/business_invite_landing.h"

#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/dialogs.h"

#include "platform/async/start_guarded.h"

#include <utility>

namespace brenvik {
namespace {

// Adjacent u"" pieces join into one string, so each piece carries its own trailing space. Only the
// comma parts the English wording from the Persian one; without it the two would run together.
const WordTable& landingWords() {
    static const WordTable words{
        {QStringLiteral("titleInvited"),
         {u"You’re invited to Brenvik Business", u"به برنویک بیزینس دعوت شده\u200cاید"}},
        {QStringLiteral("titleHasBusiness"),
         {u"You already have a business account", u"شما از قبل حساب کسب\u200cوکار دارید"}},
        {QStringLiteral("bodyInvited"),
         {u"Already have a business? Sign in first so we can open it. New to Brenvik Business? Start with "
          u"your "
          u"friend’s invite.",
          u"کسب\u200cوکار دارید؟ اول وارد شوید تا آن را باز کنیم. تازه به برنویک بیزینس آمده\u200cاید؟ با "
          u"دعوت "
          u"دوستتان شروع کنید."}},
        {QStringLiteral("bodyHasBusiness"),
         {u"Business referrals are only for brand-new businesses. This invite won’t be applied to your "
          u"business.",
          u"معرفی کسب\u200cوکار فقط برای کسب\u200cوکارهای کاملاً تازه است. این دعوت روی کسب\u200cوکار شما "
          u"اعمال "
          u"نمی\u200cشود."}},
        {QStringLiteral("signIn"), {u"I already have a business — sign in", u"کسب\u200cوکار دارم — ورود"}},
        {QStringLiteral("start"), {u"Start my business", u"شروع کسب\u200cوکار من"}},
        {QStringLiteral("openMine"), {u"Open my business", u"باز کردن کسب\u200cوکار من"}},
        {QStringLiteral("createAnother"), {u"Create another business", u"ساخت کسب\u200cوکار دیگر"}},
        {QStringLiteral("confirmTitle"), {u"Create another business?", u"کسب\u200cوکار دیگری ساخته شود؟"}},
        {QStringLiteral("confirmText"),
         {u"This invite is only for people with no business account. No referral will be applied. The new "
          u"business will use your current account.",
          u"این دعوت فقط برای کسانی است که حساب کسب\u200cوکار ندارند. معرفی اعمال نمی\u200cشود. "
          u"کسب\u200cوکار "
          u"تازه با حساب فعلی شما ساخته می\u200cشود."}},
        {QStringLiteral("cancel"), {u"Cancel", u"انصراف"}},
        {QStringLiteral("continueWithout"), {u"Continue without referral", u"ادامه بدون معرفی"}},
    };
    return words;
}

} // namespace

BusinessInviteLandingState::BusinessInviteLandingState(QObject* parent)
    : OnboardingScreen(parent) {}

void BusinessInviteLandingState::setPageContext(QQuickItem* context) {
    // Writing the same item again sends no signal, so bindings are not evaluated again for
    // nothing.
    if (_pageContext == context)
        return;
    // Held through a QPointer: once the item is destroyed this reads as null, and askConfirm then
    // answers no.
    _pageContext = context;
    Q_EMIT changed();
}

QString BusinessInviteLandingState::word(const QString& name) const {
    return wordIn(landingWords(), name, locale());
}

// Worked out from the stage on each call and not stored, so a button press acts on the stage of
// that moment, even if it changed after the labels were last read.
bool BusinessInviteLandingState::hasBusiness() const {
    return session() && session()->stage() == CloudStage::businessInvite;
}

// A notice of spaces only counts as none, but one that is kept is returned untrimmed, with the
// spaces around it.
std::optional<QString> BusinessInviteLandingState::note() const {
    if (!hasBusiness() || !session()->notice() || session()->notice()->trimmed().isEmpty())
        return std::nullopt;
    return session()->notice();
}

QString BusinessInviteLandingState::title() const {
    return word(hasBusiness() ? QStringLiteral("titleHasBusiness") : QStringLiteral("titleInvited"));
}

QString BusinessInviteLandingState::body() const {
    return word(hasBusiness() ? QStringLiteral("bodyHasBusiness") : QStringLiteral("bodyInvited"));
}

QString BusinessInviteLandingState::primaryLabel() const {
    return word(hasBusiness() ? QStringLiteral("openMine") : QStringLiteral("signIn"));
}

QString BusinessInviteLandingState::secondaryLabel() const {
    return word(hasBusiness() ? QStringLiteral("createAnother") : QStringLiteral("start"));
}

void BusinessInviteLandingState::primary() {
    if (!session() || busy())
        return;
    if (hasBusiness())
        platform::startGuarded(this, _openMine());
    else
        leave(false);
}

void BusinessInviteLandingState::secondary() {
    if (!session() || busy())
        return;
    if (hasBusiness())
        platform::startGuarded(this, _createAnother());
    else
        leave(true);
}

// Needs a session, as it is dereferenced without a test; primary and secondary both check first.
void BusinessInviteLandingState::leave(bool signUp) {
    CloudSession& signedOut = *session();
    // Both flags are written before setStage, so whatever reacts to the new stage already finds
    // the right form chosen.
    signedOut.showSignIn = true;
    signedOut.signUpWanted = signUp;
    signedOut.setStage(CloudStage::signedOut);
}

// A replaced confirmCreateAnother is asked first and needs no page. The dialog needs an item to
// open over; without one the answer is false, so nothing is created unasked.
QCoro::Task<bool> BusinessInviteLandingState::askConfirm() {
    if (confirmCreateAnother) {
        auto asking = confirmCreateAnother();
        co_return co_await std::move(asking);
    }
    if (!_pageContext)
        co_return false;
    ConfirmOptions options;
    options.no = word(QStringLiteral("cancel"));
    options.yesKey = QStringLiteral("business-invite-continue-without");
    // The brenvik:: is needed: inside the class the plain name finds the member function, which
    // takes no arguments.
    auto asking = brenvik::askConfirm(_pageContext, word(QStringLiteral("confirmText")),
                                      word(QStringLiteral("confirmTitle")),
                                      word(QStringLiteral("continueWithout")), options);
    co_return co_await std::move(asking);
}

QCoro::Task<void> BusinessInviteLandingState::_createAnother() {
    if (busy())
        co_return;
    // The question can stay open for long and the screen may be gone when it is answered, so self
    // is tested before setBusy is called again.
    const QPointer<BusinessInviteLandingState> self(this);
    // Busy while asking too: a second press opens no second question.
    setBusy(true);
    auto asking = askConfirm();
    const bool confirmed = co_await std::move(asking);
    if (!self)
        co_return;
    // Cleared for both answers: after a no the buttons work again, and after a yes _runOnSession
    // starts from a screen that is not busy.
    setBusy(false);
    if (!confirmed)
        co_return;
    auto run = _runOnSession([](CloudSession& session) { return session.createAnotherInvitedBusiness(); });
    co_await std::move(run);
}

// Makes no busy test before the run; primary does so before starting it.
QCoro::Task<void> BusinessInviteLandingState::_openMine() {
    auto run = _runOnSession([](CloudSession& session) { return session.openInvitedBusiness(); });
    co_await std::move(run);
}

} // namespace brenvik

#include "moc_business_invite_landing.cpp"
