/*
 * Builds the agreement sentence shown under a form as a list of runs, then renders that list as
 * plain text or as markup with anchors. legalAgreementParts picks the runs from the options, and
 * their fixed wordings come from one table through legalWord. Both renderings walk the same list,
 * so they can't differ in wording. The table is the only state here, built on first use and
 * constant afterwards.
 */
#include "brenvik_agreements/legal_agreement.h"

#include <QHash>

#include <utility>

namespace brenvik {
namespace {

// The Persian view wordings are "fa" and "faDigits".
bool persianForm(const QString& wording) {
    // A prefix test, so every wording that doesn't start with "fa", an empty one included, reads
    // in English.
    return wording.startsWith(QStringLiteral("fa"));
}

// Both pointers refer to string literals, which live as long as the program, so nothing here is
// owned or freed.
struct TwoWordings {
    const char16_t* english;
    const char16_t* persian;
};

const QHash<QString, TwoWordings>& words() {
    // Entries carry their own outer spaces because the runs are later joined without a separator:
    // "andThe" has one on both sides, "withFees" only in front. Changing a space here changes the
    // sentence.
    static const QHash<QString, TwoWordings> table{
        {QStringLiteral("openContinue"),
         {u"By continuing you agree to Brenvik’s", u"با ادامه، این شرایط برنویک را می\u200cپذیرید:"}},
        {QStringLiteral("openCreate"),
         {u"By creating your account you agree to Brenvik’s",
          u"با ساخت حساب، این شرایط برنویک را می\u200cپذیرید:"}},
        {QStringLiteral("openRead"), {u"Read Brenvik’s", u"شرایط برنویک را بخوانید:"}},
        {QStringLiteral("termsLink"), {u"Terms of Service", u"شرایط استفاده"}},
        {QStringLiteral("customerTermsLink"), {u"Terms for customers", u"شرایط استفاده مشتریان"}},
        {QStringLiteral("andThe"), {u" and the ", u" و "}},
        {QStringLiteral("partnerTermsLink"), {u"Partner terms", u"شرایط همکاری"}},
        {QStringLiteral("withFees"), {u" with their fees", u" همراه با هزینه\u200cهای آن"}},
        {QStringLiteral("confirmRead"),
         {u", and confirm you’ve read our ", u" و تأیید می\u200cکنید که این سند را خوانده\u200cاید: "}},
        {QStringLiteral("privacyLink"), {u"Privacy Policy", u"سیاست حفظ حریم خصوصی"}},
        {QStringLiteral("closing"),
         {u". Brenvik has zero tolerance for abusive content and abusive users. Report abuse or block a "
          u"person "
          u"from their content menu. We remove abusive content and suspend abusive accounts.",
          u". برنویک هیچ\u200cگونه محتوای توهین\u200cآمیز یا رفتار آزاردهنده را نمی\u200cپذیرد. از منوی "
          u"محتوا، "
          u"تخلف را گزارش کنید یا فرد را مسدود کنید. محتوای توهین\u200cآمیز حذف و حساب\u200cهای متخلف تعلیق "
          u"می\u200cشوند."}},
        {QStringLiteral("listSeparator"), {u"·", u"،"}},
        {QStringLiteral("aiTitle"), {u"Help improve Brenvik’s AI", u"کمک به بهبود هوش مصنوعی برنویک"}},
        {QStringLiteral("aiOwnersOnly"),
         {u"Only the business’s owners and admins can change this.",
          u"فقط مالک و مدیران کسب\u200cوکار می\u200cتوانند این گزینه را تغییر دهند."}},
        {QStringLiteral("aiHow"),
         {u"How Brenvik uses data", u"برنویک چگونه از اطلاعات استفاده می\u200cکند؟"}},
        {QStringLiteral("aiSaving"), {u"Saving…", u"در حال ذخیره…"}},
        {QStringLiteral("aiRetry"), {u"Try again", u"تلاش دوباره"}},
        {QStringLiteral("aiNotLoaded"),
         {u"This setting could not be loaded. Try again.", u"این تنظیم دریافت نشد. دوباره تلاش کنید."}},
        {QStringLiteral("aiNotSaved"),
         {u"This setting could not be saved. Try again.", u"این تنظیم ذخیره نشد. دوباره تلاش کنید."}},
    };
    return table;
}

// The opening derived from the form's action; an action outside the table reads in English.
QString openingFor(const QString& action, const QString& wording) {
    // The match is exact and always against the English words, also when the wording is Persian.
    // One different letter or a trailing space sends the action to the last line.
    if (action == u"By continuing you agree to")
        return legalWord(QStringLiteral("openContinue"), wording);
    if (action == u"By creating your account you agree to")
        return legalWord(QStringLiteral("openCreate"), wording);
    if (action == u"Read")
        return legalWord(QStringLiteral("openRead"), wording);
    // "By signing in you agree to" becomes "By signing in you agree to Brenvik’s", in a Persian
    // sentence too.
    return action + QStringLiteral(" Brenvik’s");
}

// Customer forms are decided first, so a lead has no effect on them. Their action, unless it is
// the "continuing" one, is returned bare: the caller must supply any linking word, as in "By
// ordering you agree to the".
QString opening(const LegalAgreementOptions& options, const QString& wording) {
    if (options.customer) {
        return options.action == u"By continuing you agree to" ? openingFor(options.action, wording)
                                                               : options.action;
    }
    // Tests for presence, not content: a lead that is set but empty would still win over the
    // action.
    if (options.lead)
        return *options.lead;
    return openingFor(options.action, wording);
}

} // namespace

QString legalWord(const QString& name, const QString& wording) {
    const auto found = words().constFind(name);
    if (found == words().constEnd())
        return name;
    return QString::fromUtf16(persianForm(wording) ? found->persian : found->english);
}

QList<AgreementPart> legalAgreementParts(const LegalAgreementOptions& options, const QString& wording) {
    const auto word = [&wording](const char* name) { return legalWord(QString::fromLatin1(name), wording); };
    QList<AgreementPart> parts;
    // The table's openings and a caller's lead end without a space, so the one before the first
    // link is added here.
    parts.append({opening(options, wording) + u' ', std::nullopt, QString()});
    // Both branches use the key "legal-terms", so a view finds the first link the same way for
    // either audience; only the page tells them apart.
    if (options.customer)
        parts.append({word("customerTermsLink"), LegalPage::customerTerms, QStringLiteral("legal-terms")});
    else
        parts.append({word("termsLink"), LegalPage::terms, QStringLiteral("legal-terms")});
    // Independent of the customer choice. It adds three runs, so the list has five runs without
    // the partner terms and eight with them.
    if (options.partner) {
        parts.append({word("andThe"), std::nullopt, QString()});
        parts.append(
            {word("partnerTermsLink"), LegalPage::partnerTerms, QStringLiteral("legal-partner-terms")});
        parts.append({word("withFees"), std::nullopt, QString()});
    }
    parts.append({word("confirmRead"), std::nullopt, QString()});
    parts.append({word("privacyLink"), LegalPage::privacy, QStringLiteral("legal-privacy")});
    parts.append({word("closing"), std::nullopt, QString()});
    return parts;
}

QString legalAgreementText(const QList<AgreementPart>& parts) {
    QString text;
    for (const AgreementPart& part : parts)
        text += part.text;
    return text;
}

QString legalAgreementMarkup(const QList<AgreementPart>& parts) {
    QString markup;
    for (const AgreementPart& part : parts) {
        // Plain runs are escaped because the opening can hold a caller's text: "<b>" comes out as
        // "&lt;b&gt;" and shows as typed.
        if (!part.page) {
            markup += part.text.toHtmlEscaped();
            continue;
        }
        // The address is fixed at this moment, from the region current now; markup kept across a
        // region change still points to the earlier site.
        markup += QStringLiteral("<a href=\"") + legalAddress(*part.page).toHtmlEscaped() +
                  QStringLiteral("\">") + part.text.toHtmlEscaped() + QStringLiteral("</a>");
    }
    return markup;
}

} // namespace brenvik
