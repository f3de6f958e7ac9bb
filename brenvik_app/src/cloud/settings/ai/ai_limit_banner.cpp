/*
 * Works out from a billing record whether the AI limit warning is shown, in which form and with
 * what sentence. The choices run through one chain: billing picks the record, notice filters it,
 * and shown, reached and text all ask notice, so they agree with one another.
 */
#include "brenvik_app/src/cloud/settings/ai/ai_limit_banner.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/ai/ai_words.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_app/src/workspace.h"

namespace brenvik {

AiLimitBannerState::AiLimitBannerState(QObject* parent)
    : SessionView(parent) {}

void AiLimitBannerState::setBilling(std::optional<Billing> billing) {
    // Passing none goes back to the session's billing. The pointers handed out by billing and
    // notice may point into this field, so they are not to be kept across a call.
    _given = std::move(billing);
    emit changed();
}

const Billing* AiLimitBannerState::billing() const {
    if (_given)
        return &*_given;
    const CloudSession* on = session();
    return on && on->billing() ? &*on->billing() : nullptr;
}

const AiNotice* AiLimitBannerState::notice() const {
    const Billing* shownBilling = billing();
    if (!shownBilling || !shownBilling->aiNotice)
        return nullptr;
    // A billing without a plan passes this test, so its notice is still shown.
    if (shownBilling->plan && shownBilling->plan->catalogVersion == kCurrentCatalogue)
        return nullptr;
    return &*shownBilling->aiNotice;
}

bool AiLimitBannerState::shown() const {
    return notice() != nullptr;
}

bool AiLimitBannerState::reached() const {
    const AiNotice* aiNotice = notice();
    // Any level other than "reached" gets the milder sentence about what has been used so far.
    return aiNotice && aiNotice->level == u"reached";
}

QString AiLimitBannerState::text() const {
    const AiNotice* aiNotice = notice();
    if (!aiNotice)
        return {};
    const QString limit = pencePerUnitText(wording(), double(aiNotice->limitPence));
    // Named slots: the Persian-digits wording would turn the digit of "%1" into a Persian one.
    if (reached())
        return inWording(
                   wording(),
                   QStringLiteral("هوش مصنوعی شما تا ماه بعد متوقف است: سقف {limit} این ماه مصرف شده است."),
                   QStringLiteral("Your AI is paused until next month: this month\u2019s {limit} is used."))
            .replace(QStringLiteral("{limit}"), limit);
    QString sentence =
        inWording(wording(),
                  QStringLiteral("هوش مصنوعی شما {charges} از سقف {limit} این ماه را مصرف کرده است."),
                  QStringLiteral("Your AI has used {charges} of this month\u2019s {limit}."))
            .replace(QStringLiteral("{charges}"), pencePerUnitText(wording(), aiNotice->chargedPence))
            .replace(QStringLiteral("{limit}"), limit);
    // The pointer to the billing page is added only for someone whose workspace role can open
    // billing; without a session or workspace it is left out.
    const CloudSession* on = session();
    if (on && on->workspace() && on->workspace()->can(QStringLiteral("billing")))
        sentence +=
            u' ' + inWording(wording(), QStringLiteral("ببینید: طرح و صورت\u200cحساب ← مصرف هوش مصنوعی."),
                             QStringLiteral("See Plan & billing \u2192 AI usage."));
    return sentence;
}

} // namespace brenvik

#include "moc_ai_limit_banner.cpp"
