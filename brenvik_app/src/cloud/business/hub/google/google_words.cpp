/*
 * Supplies the English and Persian texts of the Google guides: fixed ones from a single table, and
 * sentences put together from a GoogleProfile or the analysis JSON. Fixed texts go out one at a
 * time through word() or all together through words(). The sentence builders pick their language
 * with english() or in(), and use word() where the sentence is already in the table. Nothing is
 * kept between calls except the table, which is built on first use and never changed, so a result
 * depends on the arguments alone.
 */
#include "brenvik_app/src/cloud/business/hub/google/google_words.h"

#include "brenvik_app/src/cloud/purchase/link_texts.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/views/wordmark.h"
#include "platform/json/json_fields.h"

#include <QStringList>

namespace brenvik::google_words {

namespace {

// Each entry holds its English text first and its Persian text second, the reverse of the argument
// order of in(). word() called with a misspelt name still compiles and returns the raw name, so a
// name has to match its key exactly.
const WordTable& table() {
    static const WordTable words{
        {QStringLiteral("title"), {u"Show on Google Maps", u"نمایش در نقشه\u200Cهای گوگل"}},
        {QStringLiteral("manualGuide"),
         {u"Brenvik makes your live website discoverable by search engines automatically. Search engines "
          u"decide when and whether to list it. To appear on Google Maps, create or claim your free Google "
          u"Business Profile. Use your business name, address, phone, hours and Brenvik website address. "
          u"Google will ask you to verify that you run the business; only you can do this. Check for an "
          u"existing profile first to avoid a duplicate.",
          u"برنویک وب\u200Cسایت فعال شما را خودکار برای موتورهای جست\u200Cوجو قابل پیدا شدن می\u200Cکند. "
          u"زمان نمایش، و اینکه اصلاً نمایش داده شود یا نه، با موتورهای جستوجوست. برای دیده شدن در "
          u"نقشه\u200Cهای گوگل، نمایهٔ رایگان کسب\u200Cوکار گوگل را بسازید یا مالکیت آن را ثبت کنید. نام، "
          u"نشانی، تلفن، ساعت\u200Cهای کاری و نشانی وب\u200Cسایت برنویک بیزینستان را وارد کنید. گوگل از شما "
          u"می\u200Cخواهد تأیید کنید که صاحب کسب\u200Cوکار هستید؛ این کار را فقط خودتان می\u200Cتوانید انجام "
          u"دهید. اول بررسی کنید نمایه\u200Cای از قبل وجود نداشته باشد تا تکراری نسازید."}},
        {QStringLiteral("manualLinkHeading"),
         {u"Your 'Order online' link for Google", u"لینک «سفارش آنلاین» شما برای گوگل"}},
        {QStringLiteral("copy"), {u"Copy", u"کپی"}},
        {QStringLiteral("manualSteps"),
         {u"1. Open your Google Business Profile.\n2. Choose Edit profile.\n3. Paste this into Order online "
          u"/ Menu link.",
          u"۱. نمایهٔ کسب\u200Cوکار گوگل خود را باز کنید.\n۲. ویرایش نمایه را انتخاب کنید.\n۳. این لینک را در "
          u"بخش «سفارش آنلاین» یا «لینک منو» بچسبانید."}},
        {QStringLiteral("profileButton"),
         {u"Create or claim your free profile", u"ساخت نمایهٔ رایگان یا ثبت مالکیت آن"}},
        {QStringLiteral("reviewLinkButton"),
         {u"Set Google Maps / review link", u"تنظیم لینک نقشهٔ گوگل / نظرات"}},
        {QStringLiteral("analysisHeading"),
         {u"Google listing analysis", u"بررسی صفحهٔ کسب\u200Cوکار در گوگل"}},
        {QStringLiteral("rowHours"), {u"Opening hours", u"ساعت کاری"}},
        {QStringLiteral("rowPhotos"), {u"Photos", u"عکس\u200Cها"}},
        {QStringLiteral("rowMenu"), {u"Menu", u"منو"}},
        {QStringLiteral("rowWebsite"), {u"Website", u"سایت"}},
        {QStringLiteral("rowOrderLink"), {u"Order link", u"لینک سفارش"}},
        {QStringLiteral("missing"), {u"Missing on Google", u"در گوگل نیست"}},
        {QStringLiteral("present"), {u"Present on Google", u"در گوگل هست"}},
        {QStringLiteral("noRating"), {u"No rating yet", u"هنوز امتیازی ثبت نشده"}},
        {QStringLiteral("disconnect"), {u"Disconnect Google", u"قطع اتصال گوگل"}},
        {QStringLiteral("connectText"),
         {u"Connect your Google Business Profile and Brenvik puts your website and “Order online” link on "
          u"Google Maps, and keeps them up to date. You choose your listing and confirm before anything "
          u"changes.",
          u"نمایهٔ کسب\u200Cوکار گوگل خود را وصل کنید تا برنویک وب\u200Cسایت و لینک «سفارش آنلاین» شما را در "
          u"نقشه\u200Cهای گوگل قرار دهد و به\u200Cروز نگه دارد. پیش از هر تغییری، خودتان صفحه را انتخاب و "
          u"تأیید می\u200Cکنید."}},
        {QStringLiteral("reconnectText"),
         {u"Google asks you to connect again.", u"گوگل از شما می\u200Cخواهد دوباره وصل شوید."}},
        {QStringLiteral("connect"), {u"Connect Google", u"اتصال به گوگل"}},
        {QStringLiteral("connectAgain"), {u"Connect again", u"اتصال دوباره"}},
        {QStringLiteral("managerButton"), {u"Add Brenvik as manager", u"افزودن برنویک به\u200Cعنوان مدیر"}},
        {QStringLiteral("noProfile"),
         {u"No Google Business Profile yet? Create or claim it first; Google checks that you run the "
          u"business.",
          u"هنوز نمایهٔ کسب\u200Cوکار گوگل ندارید؟ اول آن را بسازید یا مالکیتش را ثبت کنید؛ گوگل بررسی "
          u"می\u200Cکند که شما صاحب این کسب\u200Cوکار هستید."}},
        {QStringLiteral("chooseListing"),
         {u"Choose your listing:", u"صفحهٔ کسب\u200Cوکارتان را انتخاب کنید:"}},
        {QStringLiteral("noListings"),
         {u"This Google account manages no listings. Connect the account that runs your Business Profile.",
          u"این حساب گوگل هیچ صفحهٔ کسب\u200Cوکاری را مدیریت نمی\u200Cکند. حسابی را وصل کنید که نمایهٔ "
          u"کسب\u200Cوکار شما را مدیریت می\u200Cکند."}},
        {QStringLiteral("optionsHeading"),
         {u"What Brenvik puts on Google", u"آنچه برنویک در گوگل قرار می\u200Cدهد"}},
        {QStringLiteral("websiteSwitch"), {u"Website address", u"نشانی وب\u200Cسایت"}},
        {QStringLiteral("websiteSwitchText"),
         {u"Choose which address Google shows: your own domain, your Brenvik website, or your page in "
          u"Brenvik Food.",
          u"انتخاب کنید گوگل کدام نشانی را نشان دهد: دامنهٔ اختصاصی، وب\u200Cسایت برنویک یا صفحهٔ شما در "
          u"برنویک فود."}},
        {QStringLiteral("orderingSwitch"), {u"Ordering links", u"لینک\u200Cهای سفارش"}},
        {QStringLiteral("orderingOff"),
         {u"Ordering and payments are off in Brenvik, so there’s no ordering link to put on Google yet.",
          u"سفارش و پرداخت در برنویک خاموش است، پس هنوز لینک سفارشی برای قرار دادن در گوگل وجود ندارد."}},
        {QStringLiteral("turnOnOrdering"), {u"Turn on ordering", u"روشن کردن سفارش"}},
        {QStringLiteral("publish"), {u"Put it on Google", u"قرار دادن در گوگل"}},
        {QStringLiteral("updateNow"), {u"Update now", u"همین حالا به\u200Cروز کن"}},
        {QStringLiteral("change"), {u"Change listing", u"تغییر صفحهٔ کسب\u200Cوکار"}},
        {QStringLiteral("waitingAccess"),
         {u"We’ll finish this as soon as Google enables our access.",
          u"به\u200Cمحض اینکه گوگل دسترسی ما را فعال کند، این کار را تمام می\u200Cکنیم."}},
        {QStringLiteral("waitingInvitation"),
         {u"Waiting for your Google invitation. Brenvik checks it automatically.",
          u"در انتظار دعوت\u200Cنامهٔ گوگل شما. برنویک خودکار بررسی می\u200Cکند."}},
        {QStringLiteral("check"), {u"Check connection", u"بررسی اتصال"}},
        {QStringLiteral("disconnectTitle"), {u"Disconnect Google?", u"اتصال گوگل قطع شود؟"}},
        {QStringLiteral("disconnectBody"),
         {u"Brenvik stops updating your listing and gives up its access. What’s on your listing now stays; "
          u"change it on Google if you like.",
          u"برنویک دیگر صفحهٔ کسب\u200Cوکارتان را به\u200Cروز نمی\u200Cکند و دسترسیاش را واگذار می\u200Cکند. "
          u"آنچه الان در صفحه هست می\u200Cماند؛ اگر خواستید در خود گوگل تغییرش دهید."}},
        {QStringLiteral("disconnectYes"), {u"Disconnect", u"قطع اتصال"}},
        {QStringLiteral("disconnectNo"), {u"Keep connected", u"متصل بماند"}},
        {QStringLiteral("publishTitle"),
         {u"Put this on Google Maps?", u"این در نقشه\u200Cهای گوگل قرار بگیرد؟"}},
        {QStringLiteral("publishNo"), {u"Not now", u"فعلاً نه"}},
        {QStringLiteral("reviewTitle"), {u"Google review link", u"لینک نظرات گوگل"}},
        {QStringLiteral("reviewHint"),
         {u"Paste your Google Maps link or Place ID. No paid lookup is used.",
          u"لینک نقشه\u200Cهای گوگل یا Place ID خود را بچسبانید. از جست\u200Cوجوی پولی استفاده "
          u"نمی\u200Cشود."}},
        {QStringLiteral("save"), {u"Save", u"ذخیره"}},
        {QStringLiteral("badConsentLink"),
         {u"Google’s sign-in page didn’t come as a secure link, so it wasn’t opened.",
          u"صفحهٔ ورود گوگل با لینک امن نیامد، برای همین باز نشد."}},
        // The manager guide.
        {QStringLiteral("managerTitle"), {u"Add Brenvik as manager", u"افزودن برنویک به\u200Cعنوان مدیر"}},
        {QStringLiteral("copyManagerEmail"), {u"Copy manager email", u"کپی ایمیل مدیر"}},
        {QStringLiteral("watchGuide"), {u"Watch the short guide", u"دیدن راهنمای کوتاه"}},
        {QStringLiteral("invited"), {u"I’ve sent the invitation", u"دعوت\u200Cنامه را فرستادم"}},
        {QStringLiteral("stepHeading1"),
         {u"1. Open your Business Profile", u"۱. نمایهٔ کسب\u200Cوکارتان را باز کنید"}},
        {QStringLiteral("stepText1"),
         {u"Sign in to Google with the account that owns this restaurant. Search for your business.",
          u"با حسابی که مالک این رستوران است وارد گوگل شوید و کسب\u200Cوکارتان را جست\u200Cوجو کنید."}},
        {QStringLiteral("stepHeading2"),
         {u"2. Business Profile settings", u"۲. تنظیمات نمایهٔ کسب\u200Cوکار"}},
        {QStringLiteral("stepText2"),
         {u"Tap the three dots ⋮, then Business Profile settings.",
          u"روی سهنقطهٔ ⋮ بزنید، سپس تنظیمات نمایهٔ کسب\u200Cوکار را انتخاب کنید."}},
        {QStringLiteral("stepHeading3"), {u"3. People and access", u"۳. افراد و دسترسی"}},
        {QStringLiteral("stepText3"),
         {u"Open People and access, then tap Add.", u"افراد و دسترسی را باز کنید، سپس روی افزودن بزنید."}},
        {QStringLiteral("stepHeading4"),
         {u"4. Add Brenvik as Manager", u"۴. برنویک را به\u200Cعنوان مدیر اضافه کنید"}},
        {QStringLiteral("yourRestaurant"), {u"Your restaurant", u"رستوران شما"}},
        {QStringLiteral("line1a"), {u"Your business on Google", u"کسب\u200Cوکار شما در گوگل"}},
        {QStringLiteral("line1b"), {u"Manage your Business Profile", u"مدیریت نمایهٔ کسب\u200Cوکار"}},
        {QStringLiteral("line2a"), {u"Business Profile menu  ⋮", u"منوی نمایهٔ کسب\u200Cوکار  ⋮"}},
        {QStringLiteral("line2b"), {u"Business Profile settings", u"تنظیمات نمایهٔ کسب\u200Cوکار"}},
        {QStringLiteral("line2c"),
         {u"Notifications    •    Help and support", u"اعلان\u200Cها    •    راهنما و پشتیبانی"}},
        {QStringLiteral("line3a"), {u"Business Profile settings", u"تنظیمات نمایهٔ کسب\u200Cوکار"}},
        {QStringLiteral("line3b"), {u"People and access", u"افراد و دسترسی"}},
        {QStringLiteral("line3c"), {u"+ Add a person", u"+ افزودن فرد"}},
        {QStringLiteral("line4a"), {u"Add a person", u"افزودن فرد"}},
        {QStringLiteral("line4c"), {u"○ Owner", u"○ مالک"}},
        {QStringLiteral("line4d"), {u"● Manager", u"● مدیر"}},
        {QStringLiteral("line4e"), {u"Invite", u"دعوت"}},
        {QStringLiteral("illustration"),
         {u"Illustration — Google may change its menus",
          u"تصویر نمونه — گوگل ممکن است منوهایش را تغییر دهد"}},
    };
    return words;
}

// Takes Persian before English, while table() lists English first; swapping the two compiles and
// shows the wrong language. Functions that have already returned for English pass {} as the
// English text, since they get this far only with a Persian wording.
QString in(const QString& wording, const QString& persian, const QString& english) {
    return inWording(wording, persian, english);
}

// An exact, case-sensitive match: "en" alone counts as English, and "fa", "faDigits" or an empty
// wording take the Persian branch wherever this is the test.
bool english(const QString& wording) {
    return wording == u"en";
}

} // namespace

// statusText() and ratingLine() come here too, so the sentences for "needs_reconnect" and for a
// missing rating are worded in one place.
QString word(const QString& wording, const QString& name) {
    return twinText(table(), name, wording);
}

// The map holds one wording only, so a caller that keeps it has to fetch it again when the wording
// changes.
QVariantMap words(const QString& wording) {
    return twinWords(table(), wording);
}

// Compares the status with the known values exactly and returns at the first match. An empty or
// unfamiliar status falls through to "Not connected.", so a new status needs its own branch here.
QString statusText(const QString& wording, const GoogleProfile& profile) {
    const QString& status = profile.status;
    if (status == u"choose_listing")
        return in(wording, QStringLiteral("متصل شد. صفحهٔ کسب\u200Cوکارتان را انتخاب کنید."),
                  QStringLiteral("Connected. Choose your listing."));
    if (status == u"ready")
        return in(wording, QStringLiteral("آمادهٔ قرار گرفتن در گوگل."),
                  QStringLiteral("Ready to put on Google."));
    if (status == u"up_to_date")
        return in(wording, QStringLiteral("در نقشه\u200Cهای گوگل است و به\u200Cروز نگه داشته می\u200Cشود."),
                  QStringLiteral("On Google Maps and kept up to date."));
    if (status == u"waiting_for_google")
        return in(wording, QStringLiteral("گوگل مشغول است. برنویک ظرف یک ساعت دوباره تلاش می\u200Cکند."),
                  QStringLiteral("Google is busy. Brenvik tries again within the hour."));
    if (status == u"needs_reconnect")
        return word(wording, QStringLiteral("reconnectText"));
    if (status == u"error") {
        // Trimming serves the test alone. A lastError of three spaces counts as none and gives the
        // standard refusal, while any other text is returned exactly as received, outer spaces
        // included and untranslated, whatever the wording.
        if (!platform::fields::trimmed(profile.lastError).isEmpty())
            return profile.lastError;
        return in(wording, QStringLiteral("گوگل این تغییر را نپذیرفت."),
                  QStringLiteral("Google refused the change."));
    }
    return in(wording, QStringLiteral("متصل نیست."), QStringLiteral("Not connected."));
}

// Joins the quoted title with either the plain status text or a shorter hours form. The hours
// warning leaves through `warning` so that it can be drawn differently from the line; a caller
// passing null gets the same line without it.
QString statusLine(const QString& wording, const GoogleProfile& profile, const QString& hoursStatus,
                   QString* warning) {
    // Cleared before any branch, so a string reused from an earlier call can't keep an old warning
    // when this call has none.
    if (warning)
        warning->clear();
    // English uses curly quotes and Persian guillemets. Both end in a colon and a space, so the
    // parts added below start without one.
    const QString title = english(wording)
                              ? QStringLiteral("“") + profile.listingTitle + QStringLiteral("”: ")
                              : QStringLiteral("«") + profile.listingTitle + QStringLiteral("»: ");
    // All three must hold; with the status "ready" or the hours sync off, the hours status has no
    // say. An empty hoursStatus also differs from "up_to_date", so hours that have not reported
    // land here too, and the line doesn't claim that everything is kept up to date.
    if (profile.status == u"up_to_date" && profile.hoursSyncOn() && hoursStatus != u"up_to_date") {
        const QString onMaps =
            in(wording, QStringLiteral("در نقشه\u200Cهای گوگل"), QStringLiteral("On Google Maps"));
        // On a conflict the line has no full stop, since the warning continues it: "On Google
        // Maps" and then " · opening hours need your check", which brings its own separator. Any
        // other hours status gives the same line closed with a full stop and leaves the warning
        // empty.
        if (hoursStatus == u"conflict") {
            if (warning)
                *warning = in(wording, QStringLiteral(" ، ساعت\u200Cهای کاری نیاز به بررسی شما دارد"),
                              QStringLiteral(" · opening hours need your check"));
            return title + onMaps;
        }
        return title + onMaps + u'.';
    }
    return title + statusText(wording, profile);
}

// Walks a fixed list of actions and asks previewHas() about each, so the sentence follows the
// list's order, not the preview's, and a preview type outside the list goes unnamed. A preview
// holding FOOD_TAKEOUT and FOOD_ORDERING ends in "order online, collection."
QString orderingOnText(const QString& wording, const GoogleProfile& profile) {
    // `type` is a plain char string because previewHas() takes one. The two wordings are UTF-16
    // literals, which fromUtf16() reads up to their terminating zero.
    struct Action {
        const char* type;
        const char16_t* english;
        const char16_t* persian;
    };
    static constexpr Action actions[] = {{"FOOD_ORDERING", u"order online", u"سفارش آنلاین"},
                                         {"FOOD_DELIVERY", u"delivery", u"ارسال"},
                                         {"FOOD_TAKEOUT", u"collection", u"تحویل حضوری"},
                                         {"DINING_RESERVATION", u"table bookings", u"رزرو میز"}};
    QStringList named;
    for (const Action& action : actions) {
        if (profile.previewHas(action.type))
            named << (english(wording) ? QString::fromUtf16(action.english)
                                       : QString::fromUtf16(action.persian));
    }
    // Each language has its own list separator, a comma or the Persian "،", so the names are
    // joined per branch instead of once above.
    if (english(wording))
        return QStringLiteral("Customers can order from your Google listing: ") +
               named.join(QStringLiteral(", ")) + u'.';
    return in(wording,
              QStringLiteral("مشتریان می\u200Cتوانند از صفحهٔ گوگل شما سفارش دهند: ") +
                  named.join(QStringLiteral("، ")) + u'.',
              {});
}

// The first test takes the case of both switches on, so the second can look at the website alone,
// and the last return is left with the website on and ordering off. The phrase has no capital and
// no full stop because publishBody() sets it inside a sentence.
QString publishWhat(const QString& wording, const GoogleProfile& profile) {
    if (profile.publishWebsite && profile.publishOrdering)
        return in(wording, QStringLiteral("نشانی وب\u200Cسایت و لینک\u200Cهای سفارش شما"),
                  QStringLiteral("your website address and ordering links"));
    if (!profile.publishWebsite)
        return in(wording, QStringLiteral("لینک\u200Cهای سفارش شما"), QStringLiteral("your ordering links"));
    return in(wording, QStringLiteral("نشانی وب\u200Cسایت شما"), QStringLiteral("your website address"));
}

// With the website on and ordering off, the text for "Olivia's Bakery" starts "Brenvik changes
// only your website address on “Olivia's Bakery”". It promises that nothing else is touched, so it
// has to be reworded if publishing ever changes more.
QString publishBody(const QString& wording, const GoogleProfile& profile) {
    const QString what = publishWhat(wording, profile);
    if (english(wording))
        return QStringLiteral("Brenvik changes only ") + what + QStringLiteral(" on “") +
               profile.listingTitle +
               QStringLiteral("”, and keeps them up to date. Nothing else on your listing changes.");
    // Persian puts the verb after the phrase and the title, so the fixed pieces are cut at other
    // places than in English and the two can't share one template.
    return in(wording,
              QStringLiteral("برنویک فقط ") + what + QStringLiteral(" را در «") + profile.listingTitle +
                  QStringLiteral("» تغییر می\u200Cدهد و به\u200Cروز نگه می\u200Cدارد. چیز دیگری در صفحهٔ "
                                 "کسب\u200Cوکارتان تغییر نمی\u200Cکند."),
              {});
}

// Reads the raw analysis JSON, so it has to cope with members that are null or of another type. A
// null rating ends the work at once, whatever the count says.
QString ratingLine(const QString& wording, const Json& analysis) {
    const Json& rating = platform::fields::member(analysis, "rating");
    if (rating.is_null())
        return word(wording, QStringLiteral("noRating"));
    const Json& countValue = platform::fields::member(analysis, "rating_count");
    // A count that is no number is taken as 0, so a listing with a rating still gets its line,
    // ending in "(0 reviews)", and the conversion is only asked to handle numbers.
    const qint64 count = countValue.is_number() ? platform::fields::truncatedInteger(countValue) : 0;
    // No rounding happens here: the rating goes out in its text form, passed through
    // isolatedNumber() as the Persian count is below.
    const QString shown = isolatedNumber(wording, platform::fields::textForm(rating));
    if (english(wording)) {
        // Singular for exactly 1: a count of 0 gives "0 reviews" and 12 gives "12 reviews". The
        // Persian line needs no such case, as a noun after a number stays singular there.
        const QString reviews =
            count == 1 ? QStringLiteral("1 review") : QString::number(count) + QStringLiteral(" reviews");
        return QStringLiteral("Google rating: ") + shown + QStringLiteral(" (") + reviews + u')';
    }
    return QStringLiteral("امتیاز گوگل: ") + shown + QStringLiteral(" (") + isolatedNumber(wording, count) +
           QStringLiteral(" نظر)");
}

// English names the address after "Enter ", while Persian opens the sentence with it. There the
// address is joined outside in(), so that call handles the fixed tail alone.
QString managerStepFour(const QString& wording, const QString& email) {
    const QString address = isolatedNumber(wording, email);
    if (english(wording))
        return QStringLiteral("Enter ") + address +
               QStringLiteral(". Choose Manager, then Invite. Keep your own account as owner.");
    return address +
           in(wording,
              QStringLiteral(" را وارد کنید. مدیر را انتخاب کنید، سپس دعوت. حساب خودتان مالک باقی بماند."),
              {});
}

// Isolates the address the same way as managerStepFour(), so the guide shows it alike in both
// places; english() decides the label only.
QString managerEmailLine(const QString& wording, const QString& email) {
    const QString address = isolatedNumber(wording, email);
    return (english(wording) ? QStringLiteral("Email: ") : QStringLiteral("ایمیل: ")) + address;
}

} // namespace brenvik::google_words
