#include "brenvik_app/src/cloud/sign_in/business_agreement_screen.h"

#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/l10n/two_wordings.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/server_region.h"

#include "platform/async/start_guarded.h"

#include <QStringList>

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
        {QStringLiteral("readLead"), {u"Read Brenvik’s", u"شرایط برنویک را بخوانید:"}},
        {QStringLiteral("terms"), {u"Terms of Service", u"شرایط استفاده"}},
        {QStringLiteral("andThe"), {u" and the ", u" و "}},
        {QStringLiteral("partnerTerms"), {u"Partner terms", u"شرایط همکاری"}},
        {QStringLiteral("withFees"), {u" with their fees", u" همراه با کارمزدهای آن"}},
        {QStringLiteral("confirmRead"), {u", and confirm you’ve read our ", u"، و تأیید می\u200cکنید که "}},
        {QStringLiteral("privacy"), {u"Privacy Policy", u"سیاست حریم خصوصی"}},
        {QStringLiteral("abuse"),
         {u". Brenvik has zero tolerance for abusive content and abusive users. Report abuse or block a "
          u"person "
          u"from their content menu. We remove abusive content and suspend abusive accounts.",
          u" ما را خوانده\u200cاید. برنویک هیچ محتوای آزارنده و کاربر آزارگری را نمی\u200cپذیرد. از منوی هر "
          u"محتوا می\u200cتوانید آن را گزارش کنید یا فرستنده\u200cاش را مسدود کنید. ما محتوای آزارنده را حذف "
          u"و حساب\u200cهای آزارگر را تعلیق می\u200cکنیم."}},
    };
    return words;
}

// The legal pages the sentence links to, by the site's paths.
const QStringList& legalPaths() {
    static const QStringList paths{QStringLiteral("/terms/"), QStringLiteral("/partner-terms/"),
                                   QStringLiteral("/privacy/")};
    return paths;
}

QString linkTo(const QUrl& address, const QString& label) {
    return QStringLiteral("<a href=\"") + address.toString(QUrl::FullyEncoded).toHtmlEscaped() +
           QStringLiteral("\">") + label.toHtmlEscaped() + QStringLiteral("</a>");
}

} // namespace

QString BusinessAgreementScreenState::word(const QString& name) const {
    return wordIn(agreementWords(), name, locale());
}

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

QUrl BusinessAgreementScreenState::legalAddress(const QString& path) const {
    return QUrl(siteBaseUrl() + path);
}

QString BusinessAgreementScreenState::agreementText() const {
    const QString lead =
        mayAccept() ? message(QStringLiteral("agreementAccepts"), name()) : word(QStringLiteral("readLead"));
    return lead.toHtmlEscaped() + u' ' +
           linkTo(legalAddress(legalPaths()[0]), word(QStringLiteral("terms"))) +
           word(QStringLiteral("andThe")).toHtmlEscaped() +
           linkTo(legalAddress(legalPaths()[1]), word(QStringLiteral("partnerTerms"))) +
           word(QStringLiteral("withFees")).toHtmlEscaped() +
           word(QStringLiteral("confirmRead")).toHtmlEscaped() +
           linkTo(legalAddress(legalPaths()[2]), word(QStringLiteral("privacy"))) +
           word(QStringLiteral("abuse")).toHtmlEscaped();
}

QString BusinessAgreementScreenState::agreeLabel() const {
    return word(busy() && !_signingOut ? QStringLiteral("saving") : QStringLiteral("agree"));
}

QString BusinessAgreementScreenState::signOutLabel() const {
    return word(_signingOut ? QStringLiteral("signingOut") : QStringLiteral("signOut"));
}

void BusinessAgreementScreenState::accept() {
    if (mayAccept())
        platform::startGuarded(this, _run(false));
}

void BusinessAgreementScreenState::signOut() {
    platform::startGuarded(this, _run(true));
}

void BusinessAgreementScreenState::openLink(const QString& address) {
    const QUrl url(address);
    bool own = false;
    for (const QString& path : legalPaths())
        own = own || url == legalAddress(path);
    if (!own)
        return;
    const std::function<bool(const QUrl&)> open = openUrl ? openUrl : platform::systemUrlOpener();
    open(url);
}

QCoro::Task<void> BusinessAgreementScreenState::_run(bool signOut) {
    if (busy() || !session())
        co_return;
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
    const Workspace workspace = *session.workspace();
    const int generation = session.generation();
    std::optional<QString> version;
    if (session.terms)
        version = session.terms->version;
    auto request = session.api().acceptBusinessTerms(workspace.id, version);
    BusinessTermsStatus status = co_await std::move(request);
    if (!self || self->disposed() || self->generation() != generation || !self->workspace() ||
        self->workspace()->id != workspace.id)
        co_return;
    const bool accepted = status.accepted;
    self->terms = std::move(status);
    if (!accepted) {
        self->notifyChanged();
        co_return;
    }
    auto enter = self->enterWorkspace(*self->workspace(), true);
    co_await std::move(enter);
}

} // namespace brenvik
