/*
 * Keeps a draft of the kitchen's allergen procedures and promise between the stored partner
 * profile and the screen. started() fills the draft from the profile, the setters change it and
 * announce real changes, and save() hands it to the onboarding screen, which does the storing.
 * Until save() runs, edits live only in this object. Labels come from a two-language table, chosen
 * by the current wording at each read.
 */
#include "brenvik_app/src/cloud/business/partner/allergens_body.h"

#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/business/partner/partner_onboarding_state.h"
#include "brenvik_app/src/views/word_twins.h"

#include <QPointer>

namespace brenvik {

namespace {
namespace allergens_words {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The keys are the names that words() exposes to the view.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("note"),
         {u"The 14 allergens: celery, cereals with gluten, crustaceans, eggs, fish, lupin, milk, molluscs, "
          u"mustard, tree nuts, peanuts, sesame, soya, sulphites. Brenvik’s assistant only repeats what you "
          u"list for each dish; when a dish has none listed it tells customers to ask you.",
          u"۱۴ آلرژن: کرفس، غلات دارای گلوتن، سختپوستان، تخممرغ، ماهی، لوپین، شیر، نرمتنان، خردل، مغزهای "
          u"درختی، بادامزمینی، کنجد، سویا، سولفیت\u200Cها. دستیار برنویک فقط همان چیزی را تکرار می\u200Cکند "
          u"که برای هر غذا ثبت کرده\u200Cاید؛ اگر برای غذایی چیزی ثبت نشده باشد، به مشتری می\u200Cگوید از "
          u"شما بپرسد."}},
        {QStringLiteral("procedures"),
         {u"How your kitchen handles allergens", u"آشپزخانهٔ شما چطور با آلرژن\u200Cها رفتار می\u200Cکند"}},
        {QStringLiteral("hint"),
         {u"e.g. We record allergens for every dish, keep separate boards for gluten-free, and staff check "
          u"with the chef before answering.",
          u"مثلاً آلرژن\u200Cهای هر غذا را ثبت می\u200Cکنیم، برای غذای بدون گلوتن تختهٔ جدا داریم و کارکنان "
          u"پیش از پاسخ با سرآشپز چک می\u200Cکنند."}},
        {QStringLiteral("confirm"),
         {u"I’ll keep each dish’s allergens up to date in my menu, and answer customers who ask.",
          u"آلرژن\u200Cهای هر غذا را در منو به\u200Cروز نگه می\u200Cدارم و به پرسش مشتریان پاسخ "
          u"می\u200Cدهم."}},
    };
    return words;
}

// Built outside the coroutine: g++ 12 mishandles braced JSON initialisers inside them.
Json allergenFields(const QString& text, bool confirmed) {
    Json fields = Json::object();
    // Trimming happens only on the way out: a typed "  ask the chef " is sent as "ask the chef",
    // while the field keeps its spaces.
    fields["allergenProcedures"] = text.trimmed().toStdString();
    fields["allergenConfirmed"] = confirmed;
    return fields;
}

} // namespace allergens_words
} // namespace

AllergensBodyState::AllergensBodyState(QObject* parent)
    : PartnerStepBodyState(parent) {}

void AllergensBodyState::started() {
    // A named copy keeps the iterator found below valid and comparable with end() of the same
    // object.
    const Json person = profile();
    _text = partnerText(person, "allergenProcedures");
    const auto found = person.find("allergenConfirmed");
    // The type is tested before the value is read, so a missing entry, a null or a text such as
    // "yes" all count as not confirmed.
    _confirmed = found != person.end() && found->is_boolean() && found->get<bool>();
}

void AllergensBodyState::setText(const QString& text) {
    if (_text == text)
        return;
    _text = text;
    notifyListeners();
}

void AllergensBodyState::setConfirmed(bool confirmed) {
    if (_confirmed == confirmed)
        return;
    _confirmed = confirmed;
    notifyListeners();
}

QVariantMap AllergensBodyState::words() const {
    return twinWords(allergens_words::table(), wording());
}

QCoro::Task<bool> AllergensBodyState::save() {
    const QPointer<PartnerOnboardingState> onboarding(screen());
    if (!onboarding)
        co_return true;
    // The fields are built before the wait, so typing during the request does not change what is
    // sent. Nothing after the wait touches this body.
    co_await onboarding->saveProfile(allergens_words::allergenFields(_text, _confirmed));
    co_return true;
}

} // namespace brenvik

#include "moc_allergens_body.cpp"
