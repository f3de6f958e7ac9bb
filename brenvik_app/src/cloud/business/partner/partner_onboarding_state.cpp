/*
 * Runs the step-by-step partner form: it loads the business's record, moves between steps and
 * sends the record for verification. Record answers from load, profile save and submit go through
 * setPartner, and the getters work out labels, pills and button states afresh from that record,
 * the step index, the busy flag and the error. A move saves the shown step body first, then
 * changes the step, then stores the new step with the service. The object may be destroyed while a
 * request is pending, so the coroutines test a QPointer to it after awaiting, before they touch a
 * member again. The busy flag, set before the first wait, keeps moves and submissions started from
 * the view from overlapping.
 */
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/partner/partner_step_body.h"
#include "brenvik_app/src/cloud/business/partner/partner_steps.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/async/start_guarded.h"

#include <algorithm>

namespace brenvik {

namespace {
namespace onboarding_screen_parts {

const WordTable& screenWords() {
    static const WordTable words = {
        {QStringLiteral("back"), {u"Back", u"قبلی"}},
        {QStringLiteral("saveAndContinue"), {u"Save and continue", u"ذخیره و ادامه"}},
        {QStringLiteral("next"), {u"Next", u"بعدی"}},
        {QStringLiteral("retry"), {u"Try again", u"تلاش دوباره"}},
        {QStringLiteral("loading"), {u"Loading", u"در حال بارگذاری"}},
        {QStringLiteral("productName"), {u"Brenvik", u"برنویک"}},
        {QStringLiteral("approved"), {u"Verified by Brenvik", u"تأییدشده توسط برنویک"}},
        {QStringLiteral("checking"),
         {u"Brenvik is checking your details", u"برنویک در حال بررسی اطلاعات شماست"}},
        {QStringLiteral("moreInformation"),
         {u"Brenvik needs more information", u"برنویک اطلاعات بیشتری لازم دارد"}},
        {QStringLiteral("rejected"), {u"Not verified", u"تأیید نشده"}},
        {QStringLiteral("suspended"), {u"Suspended", u"معلق"}},
        {QStringLiteral("closed"), {u"Closed", u"بسته"}},
        {QStringLiteral("notVerifiedYet"), {u"Not verified yet (optional)", u"هنوز تأیید نشده (اختیاری)"}},
        {QStringLiteral("listed"),
         {u"Listed in the Brenvik Food app", u"در اپ برنویک فود نمایش داده می\u200Cشود"}},
        {QStringLiteral("notListed"), {u"Not listed yet", u"هنوز نمایش داده نمی\u200Cشود"}},
        {QStringLiteral("noteVerification"),
         {u"Verification is optional: verified restaurants get a blue tick next to their name. Accepting the "
          u"partner agreement is needed by everyone to be listed and take cards.",
          u"تأیید اختیاری است: رستوران\u200Cهای تأییدشده تیک آبی کنار نامشان می\u200Cگیرند. پذیرش قرارداد "
          u"همکاری برای همه لازم است تا نمایش داده شوند و کارت بگیرند."}},
        {QStringLiteral("note"),
         {u"Accepting the partner agreement is needed by everyone to be listed and take cards.",
          u"پذیرش قرارداد همکاری برای همه لازم است تا نمایش داده شوند و کارت بگیرند."}},
        {QStringLiteral("stillNeeded"), {u"Still needed for verification: ", u"هنوز برای تأیید لازم است: "}},
        {QStringLiteral("send"), {u"Send for verification", u"ارسال برای تأیید"}},
        {QStringLiteral("sending"), {u"Sending…", u"در حال ارسال…"}},
    };
    return words;
}

QString screenWord(const QString& wording, const char* name) {
    return twinText(screenWords(), QString::fromLatin1(name), wording);
}

// A number inside Persian text keeps its own direction.
QString isolated(int number) {
    return QChar(0x2066) + QString::number(number) + QChar(0x2069);
}

// Built outside the coroutines: g++ 12 mishandles braced JSON initialisers inside them.
Json stepRecord(const QString& stepId) {
    Json body = Json::object();
    body["step"] = stepId.toStdString();
    return body;
}

// A record already waiting for a decision, approved, suspended or closed cannot be sent, while a
// rejected one can be sent again.
bool stateAllowsSubmit(const QString& state) {
    return state == u"draft" || state == u"additional_information_required" || state == u"rejected";
}

} // namespace onboarding_screen_parts
} // namespace

// With verification off, just the two states that stop a business still get a pill: "approved"
// then gives none, "suspended" stays red. With it on there is a pill for any state, because
// "draft", an empty text and unknown states fall through to the neutral one at the end.
std::optional<PartnerStatePill> partnerStatePill(const QString& state, bool verificationEnabled,
                                                 const QString& wording) {
    using onboarding_screen_parts::screenWord;
    if (!verificationEnabled && state != u"suspended" && state != u"closed")
        return std::nullopt;
    const auto pill = [&](const char* name, const char* tone) {
        return PartnerStatePill{screenWord(wording, name), QString::fromLatin1(tone)};
    };
    if (state == u"approved")
        return pill("approved", "blue");
    if (state == u"submitted" || state == u"under_review" || state == u"verified")
        return pill("checking", "amber");
    if (state == u"additional_information_required")
        return pill("moreInformation", "amber");
    if (state == u"rejected")
        return pill("rejected", "red");
    if (state == u"suspended")
        return pill("suspended", "red");
    if (state == u"closed")
        return pill("closed", "red");
    return pill("notVerifiedYet", "neutral");
}

PartnerOnboardingState::PartnerOnboardingState(QObject* parent)
    : SettingSection(parent) {}

PartnerOnboardingState::~PartnerOnboardingState() = default;

QString PartnerOnboardingState::stepId() const {
    // The index has to name an existing step. load and goTo clamp it before storing it, which
    // keeps this true as long as the step list is not empty.
    return partnerSteps().at(static_cast<size_t>(_stepIndex)).id;
}

Json PartnerOnboardingState::profile() const {
    return _answer.profile;
}

bool PartnerOnboardingState::canManage() const {
    return _answer.canManage;
}

bool PartnerOnboardingState::editable() const {
    return partnerEditable(canManage(), _answer.state());
}

QVariantMap PartnerOnboardingState::words() const {
    // These three are handed out under their names; the other words of the table are reached
    // through the getters that choose between them.
    return twinWords(onboarding_screen_parts::screenWords(),
                     {QStringLiteral("back"), QStringLiteral("retry"), QStringLiteral("loading")}, wording());
}

bool PartnerOnboardingState::retryShown() const {
    // An error alone is not enough: once loaded() is true, a failed move or submission also sets
    // _error but offers no retry.
    return !loaded() && _error.has_value();
}

// The index counts from 0 and the heading from 1: index 2 in a list of 7 steps gives "Step 3 of 7:
// " followed by the step's title.
QString PartnerOnboardingState::heading() const {
    const int number = _stepIndex + 1;
    const int count = static_cast<int>(partnerSteps().size());
    const QString english = QStringLiteral("Step %1 of %2: ").arg(number).arg(count);
    const QString persian = QStringLiteral("مرحلهٔ ") + onboarding_screen_parts::isolated(number) +
                            QStringLiteral(" از ") + onboarding_screen_parts::isolated(count) +
                            QStringLiteral(": ");
    return inWording(wording(), persian, english) + partnerSteps().at(size_t(_stepIndex)).title(wording());
}

qreal PartnerOnboardingState::progress() const {
    // Counts the current step as reached, so the first step is already above 0 and the last gives
    // exactly 1; index 2 of 7 steps gives 3/7, about 0.43.
    return qreal(_stepIndex + 1) / qreal(partnerSteps().size());
}

QString PartnerOnboardingState::stepText() const {
    return partnerSteps().at(size_t(_stepIndex)).text(wording());
}

bool PartnerOnboardingState::backShown() const {
    return _stepIndex > 0;
}

bool PartnerOnboardingState::forwardShown() const {
    return _stepIndex + 1 < static_cast<int>(partnerSteps().size());
}

QString PartnerOnboardingState::forwardLabel() const {
    // Uses the same test as goTo, which saves just when the record is editable, so the button does
    // not promise a save that will not happen.
    return onboarding_screen_parts::screenWord(wording(), editable() ? "saveAndContinue" : "next");
}

// The key changes when one of these three texts changes and stays the same through other edits.
// Missing values count as empty, so a blank profile gives "ownership---".
QString PartnerOnboardingState::ownershipKey() const {
    const Json& shown = _answer.profile;
    return QStringLiteral("ownership-") + partnerText(shown, "companyNumber") + u'-' +
           partnerText(shown, "legalName") + u'-' + partnerText(shown, "structure");
}

bool PartnerOnboardingState::verificationOn() const {
    return _answer.capability("verificationEnabled");
}

std::optional<PartnerStatePill> PartnerOnboardingState::statePill() const {
    return partnerStatePill(_answer.state(), verificationOn(), wording());
}

bool PartnerOnboardingState::verifiedTick() const {
    return verificationOn() && _answer.state() == u"approved";
}

bool PartnerOnboardingState::statePillShown() const {
    return statePill().has_value();
}

QString PartnerOnboardingState::statePillLabel() const {
    const auto pill = statePill();
    return pill ? pill->label : QString();
}

QString PartnerOnboardingState::statePillTone() const {
    const auto pill = statePill();
    return pill ? pill->tone : QString();
}

QString PartnerOnboardingState::listingLabel() const {
    return onboarding_screen_parts::screenWord(wording(),
                                               _answer.capability("listingAllowed") ? "listed" : "notListed");
}

QString PartnerOnboardingState::listingTone() const {
    return _answer.capability("listingAllowed") ? QStringLiteral("green") : QStringLiteral("neutral");
}

// The reason goes with the pill: for a "rejected" record with verification off there is no pill,
// and the reason is held back too.
QString PartnerOnboardingState::reasonLine() const {
    const QString reason = partnerText(_answer.profile, "stateReason");
    if (!statePillShown() || reason.isEmpty())
        return QString();
    return onboarding_screen_parts::screenWord(wording(), "productName") + QStringLiteral(": ") + reason;
}

QStringList PartnerOnboardingState::blockerLines() const {
    QStringList lines;
    for (const QString& blocker : _answer.blockers)
        lines << QStringLiteral("• ") + blocker;
    return lines;
}

QString PartnerOnboardingState::statusNote() const {
    return onboarding_screen_parts::screenWord(wording(), verificationOn() ? "noteVerification" : "note");
}

bool PartnerOnboardingState::submitShown() const {
    return verificationOn() && onboarding_screen_parts::stateAllowsSubmit(_answer.state());
}

// Missing items "A" and "B" give "Still needed for verification: A, B." in English; Persian
// wording joins them with its own comma.
QString PartnerOnboardingState::missingLine() const {
    if (_answer.verificationMissing.isEmpty())
        return QString();
    const bool persian = persianWording(wording());
    return onboarding_screen_parts::screenWord(wording(), "stillNeeded") +
           _answer.verificationMissing.join(persian ? QStringLiteral("، ") : QStringLiteral(", ")) +
           QStringLiteral(".");
}

QString PartnerOnboardingState::submitLabel() const {
    return onboarding_screen_parts::screenWord(wording(), _busy ? "sending" : "send");
}

// Stricter than submitShown: the button can be visible yet disabled while something is missing, a
// request is running or the person may not manage the record.
bool PartnerOnboardingState::submitEnabled() const {
    return submitShown() && !_busy && _answer.verificationMissing.isEmpty() && canManage();
}

// Replaces the parsed and the raw record together, so the two describe the same answer. Parsing
// comes first because the move empties `partner`; if parsing throws, both old values stay.
void PartnerOnboardingState::setPartner(Json partner) {
    _answer = PartnerAnswer::fromJson(partner);
    _partner = std::move(partner);
}

void PartnerOnboardingState::opened() {
    // Until this has run, _api is null, and load, saveProfile, _submit and retry return without
    // doing anything. session() must therefore already give a session here.
    _api = std::make_unique<PartnerApi>(session()->api());
    platform::startGuarded(this, load(true));
}

// With `resume` the form jumps to the step stored in the record; without it the person stays on
// the current step while the record is refreshed.
QCoro::Task<void> PartnerOnboardingState::load(bool resume) {
    if (!_api)
        co_return;
    // Turns null when this object is destroyed. Members may not be touched after a wait until it
    // has been tested, and that includes the catch block, which can also be entered after the
    // object is gone.
    const QPointer<PartnerOnboardingState> self(this);
    try {
        Json answer = co_await _api->load(tenant());
        if (!self)
            co_return;
        setPartner(std::move(answer));
        // Cleared after the record is accepted, so an earlier error stays visible until a load has
        // really succeeded.
        _error.reset();
        if (resume) {
            const int last = static_cast<int>(partnerSteps().size()) - 1;
            // Keeps whatever the lookup of the stored step returns inside the list: -1 would
            // become 0, and an index past the end the last step.
            _stepIndex = std::clamp(partnerStepIndex(_answer.step()), 0, last);
        }
    } catch (...) {
        if (!self)
            co_return;
        _error = apiErrorText(std::current_exception());
    }
    notifyListeners();
}

// Has no catch, unlike load and _submit: a failed update reaches the awaiting caller as an
// exception, and the record, _error and _busy stay as they were.
QCoro::Task<void> PartnerOnboardingState::saveProfile(Json fields) {
    if (!_api)
        co_return;
    const QPointer<PartnerOnboardingState> self(this);
    Json body = std::move(fields);
    // Set last, so the step on screen replaces a "step" the caller may have put into the fields.
    body["step"] = stepId().toStdString();
    Json answer = co_await _api->update(tenant(), std::move(body));
    if (!self)
        co_return;
    setPartner(std::move(answer));
    notifyListeners();
}

// How far a move gets depends on where it fails. If the body refuses or its save throws, the step
// does not change. If storing the new step fails, the form has already moved and shows the error
// there. `index` may lie outside the list, as it is clamped before use.
QCoro::Task<void> PartnerOnboardingState::goTo(int index) {
    if (_busy)
        co_return;
    const QPointer<PartnerOnboardingState> self(this);
    // Set before the first wait, so a second call made while the save is running returns at the
    // check above.
    _busy = true;
    _error.reset();
    notifyListeners();
    try {
        if (editable()) {
            bool saved = true;
            // With no body attached there is nothing to save, and `saved` stays true so that the
            // move goes ahead.
            if (PartnerStepBodyState* shown = _body.data())
                saved = co_await shown->save();
            if (!self)
                co_return;
            // The body shows why it refused; the page adds nothing of its own.
            if (!saved) {
                _busy = false;
                notifyListeners();
                co_return;
            }
        }
        const int last = static_cast<int>(partnerSteps().size()) - 1;
        _stepIndex = std::clamp(index, 0, last);
        // Shows the new step at once instead of waiting for the request that stores it.
        notifyListeners();
        // The save may have changed the record: its state decides again.
        if (editable() && _api)
            co_await _api->update(tenant(), onboarding_screen_parts::stepRecord(stepId()));
    } catch (...) {
        if (!self)
            co_return;
        _error = apiErrorText(std::current_exception());
    }
    if (!self)
        co_return;
    _busy = false;
    notifyListeners();
}

// Does not test _busy or the record's state itself; submit() does that before starting it.
QCoro::Task<void> PartnerOnboardingState::_submit() {
    if (!_api)
        co_return;
    const QPointer<PartnerOnboardingState> self(this);
    // An error already shown stays until the next move or successful load.
    _busy = true;
    notifyListeners();
    try {
        Json answer = co_await _api->submit(tenant());
        if (!self)
            co_return;
        // The answer's state decides what is shown next: once it is "submitted", submitShown turns
        // false and the pill changes to the amber one.
        setPartner(std::move(answer));
    } catch (...) {
        if (!self)
            co_return;
        _error = apiErrorText(std::current_exception());
    }
    // Reached after success and failure alike; without it the submit button and the moves would
    // stay blocked.
    _busy = false;
    notifyListeners();
}

void PartnerOnboardingState::startGuardedMove(int index) {
    if (_busy)
        return;
    platform::startGuarded(this, goTo(index));
}

// On the first step this passes -1, which goTo clamps to 0 after saving the body, so the form
// stays where it is.
void PartnerOnboardingState::back() {
    startGuardedMove(_stepIndex - 1);
}

void PartnerOnboardingState::forward() {
    startGuardedMove(_stepIndex + 1);
}

void PartnerOnboardingState::submit() {
    // Tested again here, so a call that does not come from an enabled button cannot send an
    // incomplete record or a second request.
    if (!submitEnabled())
        return;
    platform::startGuarded(this, _submit());
}

void PartnerOnboardingState::retry() {
    if (loaded() || !_api)
        return;
    // The placeholder shows again while the record is read.
    _error.reset();
    notifyListeners();
    platform::startGuarded(this, load(true));
}

void PartnerOnboardingState::attachBody(PartnerStepBodyState* body) {
    _body = body;
}

// Clears the pointer just when it still names this body. If the next step's body attaches before
// the old one detaches, the late call must not remove the new one, or goTo would move on without
// saving it.
void PartnerOnboardingState::detachBody(PartnerStepBodyState* body) {
    if (_body == body)
        _body = nullptr;
}

} // namespace brenvik

#include "moc_partner_onboarding_state.cpp"
