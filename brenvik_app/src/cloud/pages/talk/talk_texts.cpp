/*
 * Supplies the talk page's sentences in English and Persian and chooses which one fits. One table
 * holds both languages; `word` looks a name up in it and `fill` also puts a value into the
 * sentence. The functions for status, explanation, role and microphone errors pick a name and then
 * go through these two. A wording that starts with "fa" means Persian, and "faDigits" also passes
 * the text through `persianDigits`. Nothing changes after the tables are built at their first use.
 */
#include "brenvik_app/src/cloud/pages/talk/talk_texts.h"

#include "brenvik_app/l10n/persian_digits.h"

#include <QHash>

namespace brenvik::talk_texts {

namespace {

// Both pointers refer to string literals, which last as long as the program, so nothing here is
// owned or freed.
struct TalkTwin {
    const char16_t* english;
    const char16_t* persian;
};

// A sentence with "%1" has to be read through `fill`, and both languages need the mark: `word`
// would show it as it stands. Role labels are stored under "role." plus the role's value.
const QHash<QString, TalkTwin>& texts() {
    static const QHash<QString, TalkTwin> table{
        {QStringLiteral("heading"), {u"Talk to your assistant", u"با دستیارتان صحبت کنید"}},
        {QStringLiteral("intro"),
         {u"A live conversation, hands-free. Just talk; it answers when you stop.",
          u"گفت‌وگوی زنده، بدون نیاز به دست. فقط حرف بزنید؛ وقتی "
          u"ساکت "
          u"شوید "
          u"پاسخ "
          u"می‌دهد."}},
        {QStringLiteral("modeTeam"),
         {u"As someone on the team", u"به‌عنوان یکی از اعضای تیم"}},
        {QStringLiteral("modeCaller"),
         {u"Test as a caller", u"آزمایش به‌عنوان تماس‌گیرنده"}},
        {QStringLiteral("modeLabel"), {u"Talk as", u"صحبت به‌عنوان"}},
        {QStringLiteral("callingFrom"), {u"Calling from (optional)", u"تماس از (اختیاری)"}},
        {QStringLiteral("callingFromHint"), {u"+447700900123", u"+447700900123"}},
        {QStringLiteral("roleLabel"), {u"Role", u"نقش"}},
        {QStringLiteral("role.kitchen"), {u"Chef", u"آشپز"}},
        {QStringLiteral("role.counter"), {u"Counter", u"پیشخوان"}},
        {QStringLiteral("role.waiter"), {u"Waiter", u"گارسون"}},
        {QStringLiteral("role.driver"), {u"Driver", u"راننده"}},
        {QStringLiteral("role.accountant"), {u"Accountant", u"حسابدار"}},
        {QStringLiteral("callerExplain"),
         {u"It answers exactly as a real caller would hear: only what callers may use.",
          u"دقیقاً همان‌طور پاسخ می‌دهد که یک تماس‌گیرندهٔ "
          u"واقعی "
          u"می‌شنود: "
          u"فقط "
          u"با "
          u"آنچه "
          u"تماس‌گیرندگان "
          u"اجازهٔ "
          u"استفاده از آن را دارند."}},
        {QStringLiteral("callerNumberExplain"),
         {u"Give a number to call from it: bookings made on it are found again, as for a real caller.",
          u"شماره‌ای بدهید تا از آن تماس گرفته شود: رزروهایی که "
          u"با "
          u"آن "
          u"انجام "
          u"می‌شود، "
          u"مانند "
          u"یک "
          u"تماس‌گیرندهٔ واقعی دوباره پیدا می‌شوند."}},
        {QStringLiteral("accountantExplain"),
         {u"Duz answers as she would an accountant, with only what that role can see.",
          u"دوز همان‌طور پاسخ می‌دهد که به یک حسابدار، فقط با "
          u"آنچه "
          u"آن "
          u"نقش "
          u"می‌بیند."}},
        {QStringLiteral("teamExplain"),
         {u"Duz answers as she would your %1, with only what that role can see.",
          u"دوز همان‌طور پاسخ می‌دهد که به %1 شما، فقط با آنچه آن "
          u"نقش "
          u"می‌بیند."}},
        {QStringLiteral("ownerAdminExplain"),
         {u"Everything you have: your connected tools, skills and documents. Ask anything, or ask it to make "
          u"a call.",
          u"همهٔ آنچه دارید: ابزارهای وصل‌شده، مهارت‌ها و "
          u"اسنادتان. "
          u"هر "
          u"چیزی "
          u"بپرسید، "
          u"یا "
          u"بخواهید "
          u"تماسی "
          u"بگیرد."}},
        {QStringLiteral("ownerExplain"),
         {u"Ask about what you have access to, like today’s bookings or orders. By voice you can ask; to "
          u"change something, use Chat.",
          u"دربارهٔ آنچه به آن دسترسی دارید بپرسید، مثل رزروها یا "
          u"سفارش‌های "
          u"امروز. "
          u"با "
          u"صدا "
          u"می‌توانید "
          u"بپرسید؛ برای تغییر چیزی از گفت‌وگوی نوشتاری استفاده "
          u"کنید."}},
        {QStringLiteral("start"), {u"Start live conversation", u"شروع گفت‌وگوی زنده"}},
        {QStringLiteral("end"), {u"End conversation", u"پایان گفت‌وگو"}},
        {QStringLiteral("mute"), {u"Mute", u"بی‌صدا"}},
        {QStringLiteral("unmute"), {u"Unmute", u"باصدا"}},
        {QStringLiteral("interrupt"), {u"Interrupt", u"قطع صحبت"}},
        {QStringLiteral("endShort"), {u"End", u"پایان"}},
        {QStringLiteral("transcript"), {u"Conversation", u"گفت‌وگو"}},
        {QStringLiteral("idle"),
         {u"Tap to start a live conversation", u"برای شروع گفت‌وگوی زنده بزنید"}},
        {QStringLiteral("connecting"), {u"Connecting…", u"در حال اتصال…"}},
        {QStringLiteral("speaking"),
         {u"Your assistant is speaking — just talk to cut in",
          u"دستیارتان در حال صحبت است — برای قطع حرفش فقط صحبت کنید"}},
        {QStringLiteral("thinking"), {u"Your assistant is thinking…", u"دستیارتان در حال فکر کردن است…"}},
        {QStringLiteral("joining"), {u"Your assistant is joining…", u"دستیارتان در حال پیوستن است…"}},
        {QStringLiteral("micOff"), {u"Microphone off", u"میکروفون خاموش"}},
        {QStringLiteral("listening"), {u"Listening — go ahead", u"در حال شنیدن — بفرمایید"}},
        {QStringLiteral("micDenied"),
         {u"Your browser didn’t let Brenvik use the microphone. On an iPhone: Settings → Safari (or Chrome) "
          u"→ "
          u"Microphone → Allow, and in Safari tap aA → Website Settings → Microphone → Allow. On a computer: "
          u"click the lock by the address and allow the microphone. Then reload this page and tap again.",
          u"مرورگرتان اجازه نداد \u2066Brenvik\u2069 از میکروفون استفاده کند. در آیفون: تنظیمات ← سافاری (یا "
          u"کروم) ← میکروفون ← اجازه، و در سافاری روی \u2066aA\u2069 بزنید ← تنظیمات "
          u"وب‌سایت "
          u"← "
          u"میکروفون "
          u"← "
          u"اجازه. در رایانه: روی قفل کنار نشانی بزنید و به میکروفون اجازه دهید. سپس این صفحه را دوباره "
          u"بارگیری کنید و دوباره بزنید."}},
        {QStringLiteral("micMissing"),
         {u"No microphone was found. Connect one (or use your phone) and tap again.",
          u"میکروفونی پیدا نشد. یکی وصل کنید (یا از گوشی‌تان "
          u"استفاده "
          u"کنید) "
          u"و "
          u"دوباره "
          u"بزنید."}},
        {QStringLiteral("micBusy"),
         {u"The microphone is busy: another app (a call, or another tab) is using it. Close that and tap "
          u"again.",
          u"میکروفون مشغول است: برنامهٔ دیگری (یک تماس، یا زبانهٔ دیگری) از آن استفاده "
          u"می‌کند. "
          u"آن "
          u"را "
          u"ببندید "
          u"و دوباره بزنید."}},
        {QStringLiteral("micFailed"), {u"Couldn’t open the microphone: %1", u"میکروفون باز نشد: %1"}},
        {QStringLiteral("startFailed"),
         {u"Couldn’t start the conversation: %1", u"گفت‌وگو شروع نشد: %1"}},
    };
    return table;
}

// True for "fa" and "faDigits"; a wording without that start, the empty one included, is shown in
// English.
bool isPersian(const QString& wording) {
    return wording.startsWith(u"fa");
}

} // namespace

QString word(const QString& wording, const QString& name) {
    const auto found = texts().constFind(name);
    // An unknown name comes back unchanged, so a missing entry shows up on the page as its key and
    // not as a blank.
    if (found == texts().constEnd())
        return name;
    if (!isPersian(wording))
        return QString::fromUtf16(found->english);
    const QString persian = QString::fromUtf16(found->persian);
    // Converts the whole sentence, including the 1 of a "%1", which is why `fill` does not search
    // in this result.
    return wording == u"faDigits" ? persianDigits(persian) : persian;
}

QString fill(const QString& wording, const QString& name, const QString& value) {
    // One pass: a "%1" inside the value stays as it is, and so do its digits.
    const QString text = word(isPersian(wording) ? QStringLiteral("fa") : wording, name);
    // Searched in the plain "fa" text, where the mark is still intact. With "faDigits" its digit
    // would already be converted and the mark not found.
    const qsizetype at = text.indexOf(QStringLiteral("%1"));
    // A sentence without a mark is returned whole in the wording asked for, and the value is
    // dropped.
    if (at < 0)
        return word(wording, name);
    const auto digits = [&](const QString& part) {
        return wording == u"faDigits" ? persianDigits(part) : part;
    };
    // The 2 skips the length of "%1". In "Couldn’t open the microphone: %1" the mark is at 30, so
    // the first 30 characters, the value and the empty rest after 32 are joined.
    return digits(text.left(at)) + value + digits(text.mid(at + 2));
}

// These are the values `chooseRole` accepts, and the page lists its role choices in this order. A
// new one needs its "role." entry in the table, or its key is shown as the label.
const QStringList& roles() {
    static const QStringList values{QStringLiteral("kitchen"), QStringLiteral("counter"),
                                    QStringLiteral("waiter"), QStringLiteral("driver"),
                                    QStringLiteral("accountant")};
    return values;
}

QString roleLabel(const QString& wording, const QString& role) {
    // "kitchen" is looked up as "role.kitchen" and gives "Chef". The check keeps an unknown role
    // from showing with the prefix: it comes back as it is.
    return roles().contains(role) ? word(wording, QStringLiteral("role.") + role) : role;
}

QString microphoneErrorText(const QString& wording, const QString& error) {
    // The comparison minds upper and lower case: "denied" is found, "Denied" is not.
    const auto has = [&](const char* needle) { return error.contains(QLatin1String(needle)); };
    // The error is known only by its text, and the first match wins. One that holds both "denied"
    // and "NotReadableError" gets the sentence about permission.
    if (has("NotAllowedError") || has("Permission") || has("denied"))
        return word(wording, QStringLiteral("micDenied"));
    if (has("NotFoundError") || has("DevicesNotFound"))
        return word(wording, QStringLiteral("micMissing"));
    if (has("NotReadableError") || has("TrackStartError"))
        return word(wording, QStringLiteral("micBusy"));
    // An error that matches none of the names is shown itself, inside the general sentence.
    return fill(wording, QStringLiteral("micFailed"), error);
}

// The checks go from the outside in: first the talk, then the agent, and the microphone last. Each
// later line can rely on the earlier cases being settled.
QString statusText(const QString& wording, const QString& status, const QString& agentState, bool muted) {
    if (status.isEmpty())
        return word(wording, QStringLiteral("idle"));
    // Every status other than "live" reads as connecting, not just the one the page uses.
    if (status != u"live")
        return word(wording, QStringLiteral("connecting"));
    // The agent's speaking and thinking come before the mute, so a muted person still reads that
    // the assistant is speaking.
    if (agentState == u"speaking")
        return word(wording, QStringLiteral("speaking"));
    if (agentState == u"thinking")
        return word(wording, QStringLiteral("thinking"));
    // The page can be live before the agent has reported a state; until then the person is told
    // that it is joining.
    if (agentState.isEmpty() || agentState == u"initializing")
        return word(wording, QStringLiteral("joining"));
    // Any other agent state counts as ready to listen, and only here does the mute decide the
    // sentence.
    return word(wording, muted ? QStringLiteral("micOff") : QStringLiteral("listening"));
}

QString explanation(const QString& wording, const QString& mode, const QString& role, bool isAdmin) {
    if (mode == u"caller") {
        QString text = word(wording, QStringLiteral("callerExplain"));
        // The advice about giving a number goes below the caller text after an empty line, and
        // only for admins.
        if (isAdmin)
            text += QStringLiteral("\n\n") + word(wording, QStringLiteral("callerNumberExplain"));
        return text;
    }
    if (mode == u"team") {
        // The accountant has a sentence of its own, without a mark to fill, so it is taken before
        // the general one.
        if (role == u"accountant")
            return word(wording, QStringLiteral("accountantExplain"));
        // Lowered because the label stands inside the sentence: "Chef" gives "as she would your
        // chef". Persian letters have no case and stay as they are.
        return fill(wording, QStringLiteral("teamExplain"), roleLabel(wording, role).toLower());
    }
    // Reached for "owner" and for a mode not named above. An admin gets here on the embedded page,
    // where the mode is "owner" for everyone.
    return word(wording, isAdmin ? QStringLiteral("ownerAdminExplain") : QStringLiteral("ownerExplain"));
}

} // namespace brenvik::talk_texts
