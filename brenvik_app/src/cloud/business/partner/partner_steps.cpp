/*
 * Holds the fixed list of onboarding steps, their words in English and Persian, and the rule for
 * when the partner details may be changed. A step carries only its id, which gives its place in
 * the list and, with a suffix, the keys of its title and text. The rule comes in two forms: the
 * one over a whole answer takes out the right and the state and hands them to the other.
 */
#include "brenvik_app/src/cloud/business/partner/partner_steps.h"

#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/views/word_twins.h"

namespace brenvik {

namespace {

// The keys are a step's id plus ".title" or ".text", so each id in partnerSteps() needs both
// entries here. The table is built on the first call and kept, so the returned reference stays
// valid.
const WordTable& partnerStepWords() {
    static const WordTable words = {
        {QStringLiteral("identity.title"), {u"Who sells", u"فروشنده کیست"}},
        {QStringLiteral("identity.text"),
         {u"Customers buy from your business, not from Brenvik: its legal name and address go on your page, "
          u"checkout and receipts.",
          u"مشتریان از کسب\u200Cوکار شما خرید می\u200Cکنند، نه از برنویک: نام و نشانی رسمی آن در صفحه، "
          u"پرداخت و رسیدهای شما می\u200Cآید."}},
        {QStringLiteral("branches.title"),
         {u"Your premises and food registration", u"محل کسب\u200Cوکار و ثبت مواد غذایی"}},
        {QStringLiteral("branches.text"),
         {u"Each place you cook or sell from, registered with its council. Pick its food hygiene rating if "
          u"it has one.",
          u"هر جایی که در آن غذا می\u200Cپزید یا می\u200Cفروشید و نزد شهرداریاش ثبت شده است. اگر رتبهٔ بهداشت "
          u"غذا دارد، آن را انتخاب کنید."}},
        {QStringLiteral("allergens.title"), {u"Allergens", u"مواد حساسیتزا"}},
        {QStringLiteral("allergens.text"),
         {u"How you handle the 14 allergens, and who customers can ask.",
          u"چطور با ۱۴ آلرژن رفتار می\u200Cکنید و مشتریان از چه کسی می\u200Cتوانند بپرسند."}},
        {QStringLiteral("agreement.title"), {u"The partner agreement", u"قرارداد همکاری"}},
        {QStringLiteral("agreement.text"),
         {u"Your agreement with Brenvik, with your own fees in it. Needed to be listed and take cards.",
          u"قرارداد شما با برنویک، با کارمزدهای خودتان. برای نمایش داده شدن و گرفتن کارت لازم است."}},
        {QStringLiteral("payments.title"), {u"Card payments", u"پرداخت کارتی"}},
        {QStringLiteral("payments.text"),
         {u"Get paid by card, straight to your bank, through Stripe.",
          u"پول کارتی را از طریق Stripe مستقیم در حساب بانکی\u200Cتان بگیرید."}},
    };
    return words;
}

} // namespace

QString PartnerStep::title(const QString& wording) const {
    return twinText(partnerStepWords(), id + QStringLiteral(".title"), wording);
}

QString PartnerStep::text(const QString& wording) const {
    return twinText(partnerStepWords(), id + QStringLiteral(".text"), wording);
}

const std::vector<PartnerStep>& partnerSteps() {
    static const std::vector<PartnerStep> steps = {
        {QStringLiteral("identity")},  {QStringLiteral("branches")}, {QStringLiteral("allergens")},
        {QStringLiteral("agreement")}, {QStringLiteral("payments")},
    };
    return steps;
}

int partnerStepIndex(const QString& id) {
    const std::vector<PartnerStep>& steps = partnerSteps();
    // The position in the list is the index: "allergens" stands third and gives 2.
    for (std::size_t index = 0; index < steps.size(); ++index) {
        if (steps[index].id == id)
            return int(index);
    }
    return -1;
}

bool partnerEditable(bool canManage, const QString& state) {
    // Without the right to manage, no state makes the details editable.
    if (!canManage)
        return false;
    // The match is exact and a state not listed is read-only: "submitted" gives false even for a
    // manager, and so does an empty state.
    return state == u"draft" || state == u"additional_information_required" || state == u"rejected" ||
           state == u"approved" || state == u"suspended";
}

bool partnerEditable(const Json& partnerAnswer) {
    const PartnerAnswer answer = PartnerAnswer::fromJson(partnerAnswer);
    return partnerEditable(answer.canManage, answer.state());
}

} // namespace brenvik
