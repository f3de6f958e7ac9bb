/*
 * Supplies the texts of the terms screen from the session's workspace and terms status, and runs
 * its two actions. The getters store nothing and work out their text on each read. Accepting and
 * signing out both go through _run, which lets one of them in at a time and notes in _signingOut
 * which one it is, so the labels can tell a save from a sign-out. acceptFor makes the service call
 * and writes to the session only after checking that it still stands where it stood when the call
 * began.
 */
#include "brenvik_app/src/cloud/sign_in/business_agreement_screen.h"

#include "brenvik_agreements/legal_agreement.h"
#include "brenvik_agreements/legal_pages.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/session.h"

#include "platform/async/start_guarded.h"

#include <utility>

namespace brenvik {
namespace {

const WordTable& agreementWords() {
    static const WordTable words{
        {QStringLiteral("sideLine"),
         {u"Read and accept the terms to open your business in Brenvik.",
          u"برای ورود به کسب\u200cوکارتان در برنویک، شرایط استفاده را بخوانید و بپذیرید."}},
        {QStringLiteral("yourBusiness"), {u"your business", u"کسب\u200cوکار شما"}},
        {QStringLiteral("agree"), {u"Agree and continue", u"می\u200cپذیرم، ادامه"}},
        {QStringLiteral("saving"), {u"Saving…", u"در حال ذخیره…"}},
        {QStringLiteral("signOut"), {u"Sign out", u"خروج از حساب"}},
        {QStringLiteral("signingOut"), {u"Signing out…", u"در حال خروج…"}},
    };
    return words;
}

// The legal pages the sentence links to.
constexpr LegalPage kSentencePages[] = {LegalPage::terms, LegalPage::partnerTerms, LegalPage::privacy};

} // namespace

QString BusinessAgreementScreenState::word(const QString& name) const {
    return wordIn(agreementWords(), name, locale());
}

// Passes the value under both x and name, so app texts written with either placeholder can go
// through this one helper.
QString BusinessAgreementScreenState::message(const QString& name, const QString& value) const {
    // The service's name keeps its own digits inside a Persian sentence.
    const QString shown = locale() == u"fa" ? latinSpan(value) : value;
    return appWordsFor(locale())->text(name, {{QStringLiteral("x"), shown}, {QStringLiteral("name"), shown}});
}

QString BusinessAgreementScreenState::name() const {
    const QString given =
        session() && session()->workspace() ? session()->workspace()->name.trimmed() : QString();
    return given.isEmpty() ? word(QStringLiteral("yourBusiness")) : given;
}

// The order of the tests matters: session, workspace and terms are each checked before anything is
// read through them.
bool BusinessAgreementScreenState::mayAccept() const {
    return session() && session()->workspace() && session()->terms && session()->terms->canAccept;
}

QString BusinessAgreementScreenState::sideLine() const {
    return word(QStringLiteral("sideLine"));
}

QString BusinessAgreementScreenState::title() const {
    return message(QStringLiteral("agreementTermsFor"), name());
}

QString BusinessAgreementScreenState::explanation() const {
    return message(mayAccept() ? QStringLiteral("agreementBeforeUse")
                               : QStringLiteral("agreementNotAcceptedYet"),
                   name());
}

QString BusinessAgreementScreenState::agreementText() const {
    // Whoever may accept reads what accepting means for the business; everybody else is asked to read.
    LegalAgreementOptions options;
    options.partner = true;
    options.action = QStringLiteral("Read");
    if (mayAccept())
        options.lead = message(QStringLiteral("agreementAccepts"), name());
    return legalAgreementMarkup(legalAgreementParts(options, locale()));
}

// busy() alone does not say which action runs, so _signingOut keeps "Saving…" off the accept
// button during a sign-out.
QString BusinessAgreementScreenState::agreeLabel() const {
    return word(busy() && !_signingOut ? QStringLiteral("saving") : QStringLiteral("agree"));
}

QString BusinessAgreementScreenState::signOutLabel() const {
    return word(_signingOut ? QStringLiteral("signingOut") : QStringLiteral("signOut"));
}

// The permission is tested here because QML can call this whatever the button shows, and _run does
// not test it.
void BusinessAgreementScreenState::accept() {
    if (mayAccept())
        platform::startGuarded(this, _run(false));
}

void BusinessAgreementScreenState::signOut() {
    platform::startGuarded(this, _run(true));
}

// Compares whole addresses, so one that only begins like a legal page falls through the loop and
// nothing opens.
void BusinessAgreementScreenState::openLink(const QString& address) {
    for (const LegalPage page : kSentencePages) {
        if (address == legalAddress(page)) {
            openLegalPage(address);
            return;
        }
    }
}

QCoro::Task<void> BusinessAgreementScreenState::_run(bool signOut) {
    // A second press ends here, before _signingOut is written, so the label of the running action
    // stays right.
    if (busy() || !session())
        co_return;
    // The screen may be destroyed while the coroutine waits. The pointer then turns null, and no
    // member may be touched after the wait until it has been tested.
    const QPointer<BusinessAgreementScreenState> self(this);
    _signingOut = signOut;
    auto run = _runOnSession(
        [signOut](CloudSession& session) { return signOut ? session.signOut() : acceptFor(session); });
    co_await std::move(run);
    if (!self)
        co_return;
    _signingOut = false;
    notify();
}

QCoro::Task<void> BusinessAgreementScreenState::acceptFor(CloudSession& session) {
    if (!session.workspace())
        throw SessionStateError();
    const QPointer<CloudSession> self(&session);
    // Workspace, generation and terms version are copied before the wait, since the session may
    // replace its own meanwhile.
    const Workspace workspace = *session.workspace();
    const int generation = session.generation();
    std::optional<QString> version;
    if (session.terms)
        version = session.terms->version;
    auto request = session.api().acceptBusinessTerms(workspace.id, version);
    BusinessTermsStatus status = co_await std::move(request);
    // The same generation and the same workspace id are both required. If the call began in
    // workspace A and B is current when the answer comes, the id test drops it and B's terms stay
    // as they are.
    if (!self || self->disposed() || self->generation() != generation || !self->workspace() ||
        self->workspace()->id != workspace.id)
        co_return;
    // Read before the move on the next line, after which status must not be relied on.
    const bool accepted = status.accepted;
    self->terms = std::move(status);
    // A refusal still leaves the new status in the session, so the screens are told to read it,
    // but the workspace is not entered.
    if (!accepted) {
        self->notifyChanged();
        co_return;
    }
    auto enter = self->enterWorkspace(*self->workspace(), true);
    co_await std::move(enter);
}

} // namespace brenvik

#include "moc_business_agreement_screen.cpp"
