/*
 * Loads the AI usage of the current workspace and turns it into texts, numbers and colours that
 * QML can bind to. A first session, a move to another business and a new reload count all lead to
 * startLoad, which notes the tenant and starts _load. _load awaits aiUsage and stores the result
 * in _usage only if no later load has begun and the tenant is still the same. The getters work out
 * their values from _usage and the wording at each read, so one changed signal is enough to renew
 * them all.
 */
#include "brenvik_app/src/cloud/settings/ai/ai_usage_section.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/workspace.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcAiUsageSection, "brenvik.settings.ai")

const WordTable& aiUsageTexts() {
    // Each entry holds the English text first, then the Persian one. The names in braces are
    // filled in by plain text replacement in the getters, so both texts must spell them exactly as
    // the getter does; a misspelt one would stay visible on the page.
    static const WordTable texts = {
        {"title", {u"AI usage \u00b7 {month}", u"مصرف هوش مصنوعی، {month}"}},
        {"used", {u"{charged} used this month", u"{charged} مصرف در این ماه"}},
        {"noAllowance",
         {u"No AI allowance is available. Top up or change plan to use AI.",
          u"سهمیهٔ هوش مصنوعی ندارید. برای استفاده از هوش مصنوعی، اعتبار بخرید یا طرح خود را تغییر دهید."}},
        {"paused",
         {u"Your AI is paused until next month: it reached {limit}.",
          u"هوش مصنوعی شما تا ماه بعد متوقف است: به {limit} رسید."}},
        {"freeFirst",
         {u"The first {allowance} each month is free. After that you pay for what you use, up to your limit. "
          u"The "
          u"AI "
          u"stops at {limit}.",
          u"{allowance} اول هر ماه رایگان است. پس از آن هزینهٔ مصرف خود را تا سقفتان می\u200cپردازید. هوش "
          u"مصنوعی "
          u"در "
          u"{limit} متوقف می\u200cشود."}},
        {"freeEachMonth", {u"Free each month", u"رایگان در هر ماه"}},
        {"monthlyLimit", {u"Your monthly limit", u"سقف ماهانهٔ شما"}},
        {"capAbove", {u"{cap} above the free amount", u"{cap} بیشتر از مقدار رایگان"}},
        {"freeOnly", {u"Free amount only", u"فقط مقدار رایگان"}},
        {"toPay", {u"To pay so far", u"قابل پرداخت تا اینجا"}},
        {"overCharged",
         {u"{over}, charged after the month ends", u"{over}، پس از پایان ماه دریافت می\u200cشود"}},
        {"nothing", {u"Nothing", u"هیچ"}},
        {"usedFor", {u"What the AI was used for", u"هوش مصنوعی برای چه کارهایی استفاده شد"}},
        {"earlier", {u"Earlier months", u"ماه\u200cهای قبل"}},
        {"pastDetail", {u"{charged} used, {allowance} free", u"{charged} مصرف، {allowance} رایگان"}},
        {"inclVat", {u"{amount} incl. VAT", u"{amount} با مالیات"}},
        {"nothingToPay", {u"Nothing to pay", u"پرداختی ندارد"}},
    };
    return texts;
}

} // namespace

AiUsageSectionState::AiUsageSectionState(QObject* parent)
    : SessionView(parent) {}

QString AiUsageSectionState::word(const char* name) const {
    return twinText(aiUsageTexts(), QString::fromLatin1(name), wording(), {});
}

QVariantMap AiUsageSectionState::words() const {
    return twinWords(aiUsageTexts(), wording());
}

QString AiUsageSectionState::money(double pence) const {
    return pencePerUnitText(wording(), pence);
}

// Empty without a session or a workspace, so sessionMoved sees signing out as a change of tenant
// too.
QString AiUsageSectionState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

// Asked before each request and again by shown(), so a record that is already loaded is not shown
// once the permission is gone.
bool AiUsageSectionState::allowed() const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->can(QStringLiteral("billing"));
}

void AiUsageSectionState::setReloadCount(int count) {
    // Setting the same count again neither signals nor loads.
    if (count == _reloadCount)
        return;
    _reloadCount = count;
    emit changed();
    // Before the first session the count is only remembered; sessionSet then makes the first load.
    if (_started)
        startLoad();
}

void AiUsageSectionState::sessionSet() {
    // Only the first call loads. Later changes of business are handled by sessionMoved.
    if (_started)
        return;
    _started = true;
    startLoad();
}

void AiUsageSectionState::sessionMoved() {
    // Another business, or the permission came or went: its own figures or none.
    if (_started && tenant() != _loadedTenant) {
        // A running load leaves _usage alone until its answer arrives, so without this reset the
        // former business's figures would stay up under the new one.
        _usage.reset();
        startLoad();
    }
}

void AiUsageSectionState::startLoad() {
    // Noted before the load begins, so sessionMoved compares against the tenant of the newest load
    // even while that load is waiting or when it ended early for lack of permission.
    _loadedTenant = tenant();
    platform::startGuarded(this, _load());
}

QCoro::Task<void> AiUsageSectionState::_load() {
    CloudSession* on = session();
    // Counted before the permission check, so that an early exit also overtakes a load still
    // waiting. If load 1 is waiting and load 2 finds no permission, _run is 2 and the record is
    // cleared; when the answer to load 1 arrives, 1 differs from 2 and it is dropped.
    const int run = ++_run;
    if (!on || !allowed()) {
        _usage.reset();
        _loading = false;
        emit changed();
        co_return;
    }
    // Kept as a local copy because the workspace can change during the await; the check afterwards
    // compares the two.
    const QString tenantId = tenant();
    _loading = true;
    emit changed();
    // This object can be destroyed while the request is under way. The pointer then becomes null,
    // which is the only way to tell after the await.
    const QPointer<AiUsageSectionState> self(this);
    std::optional<AiUsage> loaded;
    try {
        QCoro::Task<AiUsage> loading = aiUsage(on->api(), tenantId);
        loaded = co_await std::move(loading);
    } catch (const ApiException&) {
        // Refused or unreadable: the section stays empty and the billing page says the rest.
    } catch (...) {
        qCWarning(lcAiUsageSection).noquote()
            << "The AI usage could not be loaded:" << platform::failureMessage(std::current_exception());
    }
    // The pointer must be tested first, since the other two tests read members of this object. An
    // overtaken load leaves _loading alone because the newer one looks after it.
    if (!self || run != _run || tenantId != tenant())
        co_return;
    _loading = false;
    // After a failure this is empty, so a failed reload also removes the figures of an earlier
    // successful one and hides the section.
    _usage = std::move(loaded);
    emit changed();
}

QString AiUsageSectionState::title() const {
    if (!_usage)
        return {};
    return word("title").replace(QStringLiteral("{month}"), monthText(wording(), _usage->month));
}

QString AiUsageSectionState::used() const {
    if (!_usage)
        return {};
    return word("used").replace(QStringLiteral("{charged}"), money(_usage->chargedPence));
}

double AiUsageSectionState::meterValue() const {
    // Without a positive limit there is nothing to divide by, so the meter stays empty.
    if (!_usage || _usage->limitPence <= 0)
        return 0;
    // 750 pence of a 1000 pence limit gives 0.75; 1200 pence would give 1.2 and is held at 1.
    return std::clamp(_usage->chargedPence / double(_usage->limitPence), 0.0, 1.0);
}

QString AiUsageSectionState::meterColor() const {
    if (!_usage || _usage->limitPence <= 0)
        return QStringLiteral("#22406A");
    // The order ranks the states: a reached limit wins over the "near" warning. An answer without
    // a warning compares unequal to "near" and falls through to the last colour.
    if (_usage->reached)
        return QStringLiteral("#E5484D");
    if (_usage->warning == QStringLiteral("near"))
        return QStringLiteral("#F2A93B");
    return QStringLiteral("#2BB673");
}

QString AiUsageSectionState::line() const {
    if (!_usage)
        return {};
    const QString limit = money(double(_usage->limitPence));
    // Tested before reached, so a limit of 0 reads as having no allowance even when reached is
    // set, not as a pause at £0.00.
    if (_usage->limitPence <= 0)
        return word("noAllowance");
    if (_usage->reached)
        return word("paused").replace(QStringLiteral("{limit}"), limit);
    return word("freeFirst")
        .replace(QStringLiteral("{allowance}"), money(double(_usage->allowancePence)))
        .replace(QStringLiteral("{limit}"), limit);
}

QVariantList AiUsageSectionState::rows() const {
    if (!_usage)
        return {};
    // The cap is shown only with a card on file; without one the row says free amount only,
    // whatever capPence holds.
    const QString cap =
        _usage->cardOnFile
            ? word("capAbove").replace(QStringLiteral("{cap}"), money(double(_usage->capPence)))
            : word("freeOnly");
    const QString over =
        _usage->overPence != 0
            ? word("overCharged").replace(QStringLiteral("{over}"), money(double(_usage->overPence)))
            : word("nothing");
    // The keys are the same in every wording, while labels and values change with it.
    return {QVariantMap{{"key", QStringLiteral("ai-free")},
                        {"label", word("freeEachMonth")},
                        {"value", money(double(_usage->allowancePence))}},
            QVariantMap{{"key", QStringLiteral("ai-cap")}, {"label", word("monthlyLimit")}, {"value", cap}},
            QVariantMap{{"key", QStringLiteral("ai-over")}, {"label", word("toPay")}, {"value", over}}};
}

QVariantList AiUsageSectionState::purposes() const {
    if (!_usage)
        return {};
    return purposeRowTexts(wording(), _usage->byPurpose);
}

QVariantList AiUsageSectionState::past() const {
    QVariantList rows;
    if (!_usage)
        return rows;
    for (const AiPastMonth& month : _usage->past) {
        QString end;
        // The billed amount decides first: a month billed at 0 says there is nothing to pay and
        // its status text is not used. In English, billedPence 1200 with vatPence 240 and status
        // "paid" gives "£14.40 incl. VAT · Paid"; with vatPence 0 it gives "£12 · Paid".
        if (month.billedPence != 0) {
            const QString amount =
                month.vatPence < 1
                    ? money(double(month.billedPence))
                    : word("inclVat").replace(QStringLiteral("{amount}"),
                                              money(double(month.billedPence + month.vatPence)));
            end =
                amount + u' ' + aiListSeparator(wording()) + u' ' + aiBillStatusText(wording(), month.status);
        } else {
            end = word("nothingToPay");
        }
        // The failed flag comes from the raw status, not from the translated text, so it holds in
        // every wording.
        rows.append(QVariantMap{
            {"month", monthText(wording(), month.month)},
            {"detail", word("pastDetail")
                           .replace(QStringLiteral("{charged}"), money(double(month.chargedPence)))
                           .replace(QStringLiteral("{allowance}"), money(double(month.allowancePence)))},
            {"end", end},
            {"failed", month.status == u"failed"}});
    }
    return rows;
}

} // namespace brenvik

#include "moc_ai_usage_section.cpp"
