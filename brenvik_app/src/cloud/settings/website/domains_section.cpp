/*
 * Shows the domains of a workspace with their dates, prices and transfer state, and lets the
 * person ask to move one elsewhere or withdraw that request. A reload replaces the kept list, and
 * the rows are worked out from it afresh at each read, with the current time and wording. Moving
 * and withdrawing are coroutines that wait for a confirmation, check after it that the section
 * still exists, and reload on success so that the rows show what the service holds. `_run`
 * discards answers of overtaken loads, and `_askingId` keeps a second move request from starting
 * while one is under way.
 */
#include "brenvik_app/src/cloud/settings/website/domains_section.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/website/website_log.h"
#include "brenvik_app/src/cloud/settings/website/website_words.h"
#include "brenvik_app/src/cloud/settings/website/withdraw_handover.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/clock.h"
#include "platform/async/run_showing_error.h"
#include "platform/async/start_guarded.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>

namespace brenvik {

namespace {

// A value from the service inside a Persian-digits sentence keeps its own digits.
QString kept(const QString& value, const QString& wording) {
    if (wording != u"faDigits")
        return value;
    return latinSpan(value);
}

QString moneyOf(qint64 pence, const QString& currency, const QString& wording) {
    // An amount reads left to right and is isolated so that a Persian sentence around it does not
    // reorder its parts.
    return isolateLtrWhenRtl(money(pence, currency), wording);
}

// The order of the tests matters: "buying" and "moved" win over the dates, then "expired", and
// what remains is described by its renewal. A renewing domain with an expiry of 3 May 2030 gives
// "Renews on 3 May 2030", followed by "for", the price and "a year" if a price is known; one that
// does not renew gives "Runs out on 3 May 2030 (it doesn’t renew)".
QString firstFact(const Domain& domain, const QString& wording) {
    // Empty without an expiry date; the branches that put it in a sentence are reached only when
    // there is one.
    const QString date = domain.expiresAt ? domainDate(*domain.expiresAt, wording) : QString();
    if (domain.status == u"buying")
        return websiteWord(QStringLiteral("facts.buying"), wording);
    if (domain.status == u"moved")
        return websiteWord(QStringLiteral("facts.moved"), wording);
    if (domain.status == u"expired" && !domain.expiresAt)
        return websiteWord(QStringLiteral("facts.ranOutNoDate"), wording);
    if (domain.status == u"expired")
        return websiteText(wording, QStringLiteral("در ") + date + QStringLiteral(" تمام شد."),
                           QStringLiteral("Ran out on ") + date + u'.');
    if (!domain.expiresAt)
        return websiteWord(
            domain.renews ? QStringLiteral("facts.renewsYearly") : QStringLiteral("facts.noRenew"), wording);
    if (!domain.renews)
        return websiteText(wording,
                           QStringLiteral("در ") + date +
                               QStringLiteral(" تمام می‌شود (تمدید نمی‌شود)"),
                           QStringLiteral("Runs out on ") + date + QStringLiteral(" (it doesn’t renew)"));
    if (!domain.renewalPriceCents)
        return websiteText(wording,
                           QStringLiteral("در ") + date + QStringLiteral(" تمدید می‌شود"),
                           QStringLiteral("Renews on ") + date);
    const QString price = moneyOf(*domain.renewalPriceCents, domain.currency, wording);
    return websiteText(wording,
                       QStringLiteral("در ") + date + QStringLiteral(" با سالی ") + price +
                           QStringLiteral(" تمدید می‌شود"),
                       QStringLiteral("Renews on ") + date + QStringLiteral(" for ") + price +
                           QStringLiteral(" a year"));
}

// Reads `boughtAt` without a test, so the caller must have made sure it is set.
QString boughtFact(const Domain& domain, const QString& wording) {
    const QString date = domainDate(*domain.boughtAt, wording);
    if (!domain.priceCents)
        return websiteText(wording, QStringLiteral("خریده‌شده در ") + date,
                           QStringLiteral("Bought on ") + date);
    const QString price = moneyOf(*domain.priceCents, domain.currency, wording);
    return websiteText(
        wording, QStringLiteral("خریده‌شده در ") + date + QStringLiteral(" به بهای ") + price,
        QStringLiteral("Bought on ") + date + QStringLiteral(" for ") + price);
}

// `row` must come from `domainRow` for the same domain: the handover is read wherever
// `requestOpen` is true, and only `domainRow` guarantees that there is one then.
QVariantMap rowMap(const Domain& domain, const DomainRow& row, const std::optional<QString>& askingId) {
    const std::optional<Handover>& handover = domain.handover;
    return QVariantMap{
        {"id", domain.id},
        {"domain", domain.domain},
        {"pill", row.pill},
        {"tone", row.tone},
        {"test", domain.test},
        {"facts", row.facts},
        {"movableLine", row.movableLine},
        {"movable", row.movable},
        {"canMove", row.canMove},
        {"asking", askingId && *askingId == domain.id},
        {"requestOpen", row.requestOpen},
        {"requestTitle", row.requestTitle},
        {"hasCode", row.requestOpen && handover->code.has_value()},
        // The transfer code is shown to the person (selectable); it is never logged.
        {"code", row.requestOpen ? handover->code.value_or(QString()) : QString()},
        {"note", row.requestOpen ? handover->note.value_or(QString()) : QString()},
        {"stoppedLine", row.stoppedLine},
    };
}

} // namespace

QString domainDate(const QDateTime& date, const QString& wording) {
    if (persianWording(wording))
        return AccountDates::format(date, QStringLiteral("fa"));
    // The day is taken after the change to local time: 23:30 UTC on 3 May is "4 May" for a person
    // two hours ahead. The locale is fixed to English so that month names do not follow the
    // system's language.
    return QLocale(QLocale::English).toString(date.toLocalTime().date(), QStringLiteral("d MMMM yyyy"));
}

DomainRow domainRow(const Domain& domain, const QDateTime& now, const QString& wording) {
    DomainRow row;
    const DomainPill pill = domainPill(domain, now);
    // A known pill carries a key of the word table, an unknown one the text itself, shown as it
    // stands.
    row.pill = pill.known ? websiteWord(pill.word, wording) : pill.word;
    row.tone = pill.tone;
    row.facts << firstFact(domain, wording);
    if (domain.boughtAt && domain.status != u"moved")
        row.facts << boughtFact(domain, wording);
    row.requestOpen = domain.handover && handoverOpen(*domain.handover);
    // Says that a move is possible in principle; `canMove` also weighs the time. A domain with an
    // open request is not movable, so its row does not offer a second one.
    row.movable = domain.status == u"active" && !row.requestOpen;
    row.canMove = canMoveNow(domain, now);
    if (row.movable && !row.canMove) {
        // The date is read without a test. This holds as long as `canMoveNow` turns down an active
        // domain with no open request only when `movableFrom` is set, so a new reason to refuse
        // there needs a branch here.
        const QString date = domainDate(*domain.movableFrom, wording);
        row.movableLine = websiteText(wording,
                                      QStringLiteral("از ") + date +
                                          QStringLiteral(" می‌توانید منتقلش کنید"),
                                      QStringLiteral("Can move from ") + date);
    }
    if (row.requestOpen) {
        const Handover& handover = *domain.handover;
        // The code outranks the date: once it has arrived, the title is about the code, and the
        // day of the request is shown only while the code is awaited.
        if (handover.code) {
            row.requestTitle = websiteWord(QStringLiteral("codeTitle"), wording);
        } else if (handover.createdAt) {
            const QString date = domainDate(*handover.createdAt, wording);
            row.requestTitle =
                websiteText(wording, QStringLiteral("انتقال در ") + date + QStringLiteral(" درخواست شد"),
                            QStringLiteral("Move asked for on ") + date);
        } else {
            row.requestTitle = websiteWord(QStringLiteral("moveAsked"), wording);
        }
    }
    // A cancelled request gets a line only when its note gives a reason to show. Notes beginning
    // with "Withdrawn" are passed over; the comparison is case-sensitive and rests on the
    // service's own wording.
    if (domain.handover && domain.handover->status == u"cancelled" && domain.handover->note &&
        !domain.handover->note->startsWith(QStringLiteral("Withdrawn"))) {
        const QString note = kept(*domain.handover->note, wording);
        row.stoppedLine = websiteText(wording, QStringLiteral("آخرین درخواست انتقال شما متوقف شد: ") + note,
                                      QStringLiteral("Your last request to move it was stopped: ") + note);
    }
    return row;
}

DomainsSectionState::DomainsSectionState(QObject* parent)
    : SessionView(parent) {}

// The clock is borrowed and has to outlive its use here; null goes back to the system clock. The
// signal is needed because the rows depend on the time.
void DomainsSectionState::useClock(const platform::Clock* clock) {
    _clock = clock;
    emit changed();
}

QDateTime DomainsSectionState::now() const {
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs());
}

QVariantMap DomainsSectionState::words() const {
    return websiteWords(
        {QStringLiteral("domainsTitle"), QStringLiteral("domainsExplain"), QStringLiteral("domainsFailed"),
         QStringLiteral("tryAgain"), QStringLiteral("pill.test"), QStringLiteral("move"),
         QStringLiteral("asking"), QStringLiteral("moveWaiting"), QStringLiteral("copyCode"),
         QStringLiteral("codeWarning"), QStringLiteral("codeHelp"), QStringLiteral("withdrawRequest")},
        wording());
}

QVariantList DomainsSectionState::rows() const {
    QVariantList rows;
    if (!_domains)
        return rows;
    // Read once, so that all rows are judged at the same moment.
    const QDateTime at = now();
    for (const Domain& domain : *_domains)
        rows.append(rowMap(domain, domainRow(domain, at, wording()), _askingId));
    return rows;
}

// The pointer leads into `_domains` and dies when a reload replaces the list. A coroutine has to
// copy what it needs before it waits.
const Domain* DomainsSectionState::domainOf(const QString& id) const {
    if (!_domains)
        return nullptr;
    for (const Domain& domain : *_domains) {
        if (domain.id == id)
            return &domain;
    }
    return nullptr;
}

// Only the first session starts a load by itself; being given another one later does not.
void DomainsSectionState::sessionSet() {
    if (_started)
        return;
    _started = true;
    reload();
}

void DomainsSectionState::reload() {
    platform::startGuarded(this, _reload());
}

void DomainsSectionState::askMove(const QString& domainId, QQuickItem* context) {
    platform::startGuarded(this, _askMove(domainId, context));
}

void DomainsSectionState::withdrawMove(const QString& domainId, QQuickItem* context) {
    platform::startGuarded(this, _withdrawMove(domainId, context));
}

void DomainsSectionState::copyCode(const QString& domainId, QQuickItem* context) {
    const Domain* domain = domainOf(domainId);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Without an item to show the confirmation on, the code is not copied either.
    if (!domain || !domain->handover || !domain->handover->code || !clipboard || !context)
        return;
    clipboard->setText(*domain->handover->code);
    harlune::ui::showSnack(context, websiteWord(QStringLiteral("codeCopied"), wording()));
}

QCoro::Task<void> DomainsSectionState::_reload() {
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    // Numbers this load. If a second starts while the first waits, `_run` is 2 when answer 1
    // arrives, and that answer is dropped without touching the list, the error or the loading
    // flag.
    const int run = ++_run;
    _loading = true;
    emit changed();
    const QPointer<DomainsSectionState> self(this);
    std::optional<std::vector<Domain>> loaded;
    QString failure;
    bool hidden = false;
    try {
        QCoro::Task<std::vector<Domain>> loading = loadDomains(on->api(), on->workspace()->id);
        loaded = co_await std::move(loading);
    } catch (const ApiException& refused) {
        // These two statuses end as an empty list without an error, as if the workspace had no
        // domains. Other refusals show the service's message.
        hidden = refused.status() == 403 || refused.status() == 404;
        failure = refused.message();
    } catch (const std::exception& broken) {
        qCWarning(lcWebsiteSettings) << "The domains did not load:" << broken.what();
        // The load is cancelled when the section goes: then there is no wording to read.
        if (self)
            failure = genericFailureText(wording());
    }
    // `self` has to be tested first, since `_run` is a member and cannot be read once the section
    // is gone.
    if (!self || run != _run)
        co_return;
    _loading = false;
    if (loaded) {
        _domains = std::move(loaded);
        _error.clear();
    } else if (hidden) {
        _domains = std::vector<Domain>();
        _error.clear();
    } else {
        // A failed reload also drops the rows of the last good one, leaving the error in their
        // place.
        _domains.reset();
        _error = failure;
    }
    emit changed();
}

QCoro::Task<void> DomainsSectionState::_askMove(QString domainId, QPointer<QQuickItem> context) {
    const Domain* found = domainOf(domainId);
    CloudSession* on = session();
    // Whether the domain can move is asked again here, because the row that was pressed may have
    // been worked out some time ago.
    if (_askingId || !context || !on || !on->workspace() || !found || !canMoveNow(*found, now()))
        co_return;
    // Copied because a reload during the dialog may replace the list `found` points into. The
    // wording is copied too, so the closing sentence matches the question.
    const QString name = found->domain;
    const QString wording = this->wording();
    const QString shownName = isolateLtrWhenRtl(kept(name, wording), wording);
    ConfirmOptions options;
    options.no = websiteWord(QStringLiteral("notNow"), wording);
    options.yesKey = QStringLiteral("domain-move-yes");
    const QString body = websiteWord(QStringLiteral("moveBody1"), wording) + QStringLiteral("\n\n") +
                         websiteWord(QStringLiteral("moveBody2"), wording) + QStringLiteral("\n\n") +
                         websiteWord(QStringLiteral("moveBody3"), wording);
    const QString title = websiteText(
        wording,
        QStringLiteral("انتقال ") + shownName + QStringLiteral(" به ثبت‌کنندهٔ دیگر؟"),
        QStringLiteral("Move ") + name + QStringLiteral(" to another registrar?"));
    const QPointer<DomainsSectionState> self(this);
    const QPointer<CloudSession> cloud(on);
    QCoro::Task<bool> asking =
        askConfirm(context, body, title, websiteWord(QStringLiteral("yesMove"), wording), options);
    const bool yes = co_await std::move(asking);
    // The dialog may stay open for long: meanwhile the section or session may go, the workspace
    // may be unset, or another move may have begun. Hence the checks are repeated and the
    // workspace's id is read anew below.
    if (!yes || !self || !cloud || !cloud->workspace() || _askingId)
        co_return;
    // Set only after the yes, so the row shows the request as running while the service is asked,
    // not while the dialog is open.
    _askingId = domainId;
    emit changed();
    // Holds the item by a guarded pointer, since it may vanish before the answer comes. It serves
    // both the error and the success sentence.
    auto show = [context](const QString& text) {
        if (context)
            harlune::ui::showSnack(context, text);
    };
    QCoro::Task<Handover> moving = requestDomainMove(cloud->api(), cloud->workspace()->id, domainId);
    QCoro::Task<std::optional<Handover>> guarded = platform::runShowingError(std::move(moving), show);
    const std::optional<Handover> handover = co_await std::move(guarded);
    if (!self)
        co_return;
    // Cleared before the result is looked at, so a failed request also leaves the domain free for
    // another try.
    _askingId.reset();
    emit changed();
    if (!handover)
        co_return;
    const QString isolated = isolateLtrWhenRtl(name, wording);
    show(websiteText(
        wording,
        QStringLiteral("درخواست شد. کد انتقال ") + isolated +
            QStringLiteral(
                " را معمولاً تا یک روز کاری با ایمیل و همین‌جا "
                "می‌فرستیم."),
        QStringLiteral("Asked. We’ll send the transfer code for ") + isolated +
            QStringLiteral(" by email and here, usually within one working day.")));
    // Only the presence of the answer is used above; the request's details reach the row through
    // this load.
    reload();
}

QCoro::Task<void> DomainsSectionState::_withdrawMove(QString domainId, QPointer<QQuickItem> context) {
    const Domain* found = domainOf(domainId);
    // Withdrawing waits for a running move request to finish and needs a request that is still
    // open.
    if (_askingId || !found || !found->handover || !handoverOpen(*found->handover))
        co_return;
    const QPointer<DomainsSectionState> self(this);
    QCoro::Task<bool> asking = confirmWithdrawHandover(context, session(), *found->handover,
                                                       websiteWord(QStringLiteral("staysText"), wording()));
    const bool withdrawn = co_await std::move(asking);
    // The list is fetched again only after a real withdrawal; a "no" leaves it as it is.
    if (withdrawn && self)
        reload();
}

} // namespace brenvik

#include "moc_domains_section.cpp"
