/*
 * Words the connector texts in English, Persian or Persian with Persian digits. say() uses the
 * English sentence as a key into a table built on first use, lets filled() put values in place of
 * their marks, and converts digits last. Two flags select the wording, and the digit flag matters
 * to say() only when the Persian one is set. A sentence used elsewhere must match its table entry
 * character for character, including curly quotes, dashes and marks.
 */
#include "brenvik_app/src/cloud/connectors/connector_words.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_localizations_fa_digits.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/connectors/connectors_log.h"

#include <QHash>

namespace brenvik {

namespace {

// Both pointers refer to string literals, which last as long as the program, so the pairs own
// nothing.
struct ConnectorText {
    const char16_t* english;
    const char16_t* persian;
};

// English | Persian. The assistants' own button and field names stay in English: the person meets them so.
const ConnectorText connectorTexts[] = {
    {u"Show my business in ChatGPT, Claude and other AI assistants",
     u"نمایش کسب\u200cوکار من در ChatGPT، Claude و دیگر دستیارهای هوش مصنوعی"},
    {u"People can find your business and its services through an assistant.",
     u"مردم می\u200cتوانند کسب\u200cوکار و خدمات شما را از راه یک دستیار پیدا کنند."},
    {u"Let my team use ChatGPT, Claude and other AI assistants for the business",
     u"تیمم بتواند برای کسب\u200cوکار از ChatGPT، Claude و دیگر دستیارهای هوش مصنوعی استفاده کند"},
    {u"Assistants can help your team with business tasks, using only the access each team member already "
     u"has.",
     u"دستیارها می\u200cتوانند در کارهای کسب\u200cوکار به تیم شما کمک کنند، فقط با همان دسترسی\u200cای که هر "
     u"عضو "
     u"تیم از پیش دارد."},
    {u"You can change this any time in Settings.",
     u"هر زمان بخواهید می\u200cتوانید این را در تنظیمات تغییر دهید."},
    {u"Connect Brenvik to your AI", u"برنویک را به هوش مصنوعی خود وصل کنید"},
    {u"Run your business by chatting in ChatGPT, Claude or Gemini.",
     u"کسب\u200cوکارتان را با گفت\u200cوگو در ChatGPT، Claude یا Gemini بچرخانید."},
    {u"Press Connect: the address is copied and the assistant opens where it goes.",
     u"«اتصال» را بزنید: نشانی کپی می\u200cشود و دستیار همان جایی باز می\u200cشود که نشانی باید برود."},
    {u"Watch how (1–2 minutes)", u"ببینید چطور (1–2 دقیقه)"},
    {u"A short video of adding Brenvik to ChatGPT, Claude and Gemini.",
     u"ویدیوی کوتاهی از افزودن برنویک به ChatGPT، Claude و Gemini."},
    {u"Brenvik Business connector address", u"نشانی اتصال\u200cدهندهٔ \u2066Brenvik Business\u2069"},
    {u"Copy", u"کپی"},
    {u"Address copied", u"نشانی کپی شد"},
    {u"Coming soon", u"به\u200cزودی"},
    {u"How to add it, with pictures", u"چطور اضافه\u200cاش کنید، با تصویر"},
    {u"Connect", u"اتصال"},
    {u"Opening…", u"در حال باز کردن…"},
    {u"Copied: <value>", u"کپی شد: <value>"},
    {u"See it with pictures", u"با تصویر ببینید"},
    {u"Copy the description", u"کپی توضیح"},
    {u"Description copied", u"توضیح کپی شد"},
    {u"Open in the browser", u"باز کردن در مرورگر"},
    {u"Add <product> to <name>", u"افزودن <product> به <name>"},
    {u"Press Connect first: it copies the address (<address>) and opens <name>.",
     u"اول «اتصال» را بزنید: نشانی (<address>) را کپی می\u200cکند و <name> را باز می\u200cکند."},
    {u"The pictures show <name>’s own pages, which can change; the steps stay the same.",
     u"تصویرها صفحه\u200cهای خود <name> را نشان می\u200cدهند که ممکن است تغییر کنند؛ مرحله\u200cها همان "
     u"می\u200cمانند."},
    {u"Paid plans, on the web", u"طرح\u200cهای پولی، در وب"},
    {u"If the ChatGPT app has no Add there, use the browser.",
     u"اگر برنامهٔ ChatGPT آنجا گزینهٔ Add ندارد، از مرورگر استفاده کنید."},
    {u"All plans", u"همهٔ طرح\u200cها"},
    {u"Free: one custom connector. Team and Enterprise: an owner adds it.",
     u"رایگان: یک اتصال\u200cدهندهٔ سفارشی. Team و Enterprise: یک مالک آن را اضافه می\u200cکند."},
    {u"Personal Google accounts, on the web", u"حساب\u200cهای شخصی Google، در وب"},
    {u"Not for personal accounts yet", u"هنوز برای حساب\u200cهای شخصی نیست"},
    {u"Sign in with your Brenvik account (or Google, Apple or Microsoft) and choose “See and change”.",
     u"با حساب برنویک خود (یا Google، Apple یا Microsoft) وارد شوید و «See and change» را انتخاب کنید."},
    {u"On the Plugins page press Add, then Add custom MCP server.",
     u"در صفحهٔ Plugins دکمهٔ Add و سپس Add custom MCP server را بزنید."},
    {u"Name it {name}, add the description (Copy the description, below), paste the address under Connection "
     u"(Server URL), keep Authentication on OAuth, tick “I understand and want to continue” and press Create "
     u"as a plugin.",
     u"نامش را {name} بگذارید، توضیح را اضافه کنید («کپی توضیح» در پایین)، نشانی را زیر Connection (Server "
     u"URL) بچسبانید، Authentication را روی OAuth نگه دارید، «I understand and want to continue» را تیک "
     u"بزنید و Create as a plugin را بزنید."},
    {u"Search for “{name}” (copied) and open it.", u"«{name}» را (کپی شده) جست\u200cوجو و باز کنید."},
    {u"Press Connect.", u"دکمهٔ Connect را بزنید."},
    {u"On Customize → Connectors press + Add, then Add custom connector.",
     u"در Customize ← Connectors دکمهٔ \u2066+ Add\u2069 و سپس Add custom connector را بزنید."},
    {u"Name it {name}, paste the address in “Remote MCP server URL” and press Add.",
     u"نامش را {name} بگذارید، نشانی را در «Remote MCP server URL» بچسبانید و Add را بزنید."},
    {u"Press Connect next to {name}.", u"دکمهٔ Connect کنار {name} را بزنید."},
    {u"Press Browse connectors and search for “{name}” (copied).",
     u"دکمهٔ Browse connectors را بزنید و «{name}» را (کپی شده) جست\u200cوجو کنید."},
    {u"On Customize → Connectors press + Custom (on a phone: the + at the top right).",
     u"در Customize ← Connectors دکمهٔ \u2066+ Custom\u2069 را بزنید (در گوشی: \u2066+\u2069 بالا سمت راست)."},
    {u"Paste the address in “MCP Server URL” and press Next.",
     u"نشانی را در «MCP Server URL» بچسبانید و Next را بزنید."},
    {u"Run your Brenvik business: orders, bookings, menu, opening hours, team, sales and deliveries, within "
     u"your Team access.",
     u"کسب\u200cوکار برنویک خود را بچرخانید: سفارش\u200cها، رزروها، منو، ساعت\u200cهای کاری، تیم، فروش و "
     u"ارسال\u200cها، در محدودهٔ دسترسی تیمی شما."},
    {u"Could not open the assistant. Try “Open in the browser” below.",
     u"دستیار باز نشد. «باز کردن در مرورگر» را در پایین امتحان کنید."},
    {u"Could not copy. Please try again.", u"کپی نشد. لطفاً دوباره امتحان کنید."},
};

// Built on the first call and kept until the program ends, so references and iterators into it
// stay valid between calls.
const QHash<QString, QString>& persianOfConnectors() {
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> out;
        // A repeated English text would keep only its last Persian twin, because insert()
        // overwrites an existing key.
        for (const ConnectorText& text : connectorTexts)
            out.insert(QString::fromUtf16(text.english), QString::fromUtf16(text.persian));
        return out;
    }();
    return table;
}

// Replaces each mark with its value, wrapped as its Keep demands. `persian` and `digits` describe
// the sentence passed in, not the wording asked for, so an English fallback is filled as English.
QString filled(QString text, std::initializer_list<ConnectorWords::Value> values, bool persian, bool digits) {
    for (const ConnectorWords::Value& value : values) {
        QString shown = value.text;
        // With isolatedInPersian, "A1" stays bare in an English sentence and gains isolates in a
        // Persian one; with isolated it gains them in both, and with asText in neither.
        const bool isolate = value.keep == ConnectorWords::Keep::isolated ||
                             (persian && value.keep == ConnectorWords::Keep::isolatedInPersian);
        if (isolate)
            shown = isolated(shown);
        // A left-to-right value keeps its Latin digits through the Persian-digit step.
        if (digits && value.keep != ConnectorWords::Keep::asText)
            shown = QChar(spanOpen) + shown + QChar(spanClose);
        // Every occurrence of the mark is replaced, and the mark must include its brackets or
        // braces as the table writes them. Values go in one after another, so a value containing a
        // later mark would have that part replaced too.
        text.replace(value.mark, shown);
    }
    return text;
}

} // namespace

// The two added characters are invisible but count as text: a five-character value comes back with
// seven. The result is meant for display; a copied address should be the plain value.
QString isolated(const QString& value) {
    return QChar(u'\u2066') + value + QChar(u'\u2069');
}

ConnectorWords::ConnectorWords() = default;

// A null wording leaves both flags false, since the cast of a null pointer yields null. The digit
// variant is recognised by its type, while isPersian() answers for Persian in general.
ConnectorWords::ConnectorWords(std::shared_ptr<const AppLocalizations> wording)
    : _persian(wording && wording->isPersian())
    , _digits(dynamic_cast<const AppLocalizationsFaDigits*>(wording.get()) != nullptr) {}

// The match is exact and case-sensitive: "FA" or "fa_IR" gives English. "faDigits" sets both
// flags, as say() needs the Persian flag before it looks at the digit one.
ConnectorWords ConnectorWords::forLocale(const QString& locale) {
    ConnectorWords words;
    words._persian = locale == u"fa" || locale == u"faDigits";
    words._digits = locale == u"faDigits";
    return words;
}

QString ConnectorWords::languageCode() const {
    return _persian ? QStringLiteral("fa") : QStringLiteral("en");
}

bool ConnectorWords::known(const QString& english) {
    return persianOfConnectors().contains(english);
}

// With no values to insert, marks stay in the result as written, so a text with marks needs the
// other overload.
QString ConnectorWords::say(const QString& english) const {
    return say(english, {});
}

// Example: "Copied: <value>" with "A1" for <value> as isolatedInPersian gives "Copied: A1" in
// English. Both Persian wordings put A1 in isolates and keep its Latin 1. As asText, the digit
// wording would show a Persian 1 instead.
QString ConnectorWords::say(const QString& english, std::initializer_list<Value> values) const {
    if (!_persian)
        return filled(english, values, false, false);
    const auto found = persianOfConnectors().constFind(english);
    if (found == persianOfConnectors().constEnd()) {
        qCWarning(lcConnectors) << "no Persian for" << english;
        // The sentence stays English here, so its values get no Persian isolates and its digits
        // are not converted.
        return filled(english, values, false, false);
    }
    if (!_digits)
        return filled(found.value(), values, true, false);
    // Conversion comes after filling, so digits in asText values change together with those of the
    // sentence, while the spans set by filled() shield the rest. The namespace is spelled out
    // because the member persianDigits() would otherwise hide the function.
    return brenvik::persianDigits(filled(found.value(), values, true, true));
}

QString ConnectorWords::listSeparator() const {
    return _persian ? QStringLiteral("\u060C") : QStringLiteral("\u00B7");
}

// Looks at the Persian flag alone, unlike say(): under "fa", number(12) has Persian digits
// although digits within sentences stay Latin.
QString ConnectorWords::number(int value) const {
    const QString latin = QString::number(value);
    return _persian ? brenvik::persianDigits(latin) : latin;
}

QString ConnectorWords::line(const QString& text) const {
    // U+200F is an invisible right-to-left mark. Standing first, it sets the direction where that
    // is taken from the first strong character, which would otherwise be the Latin letter of a
    // name.
    return _persian ? QChar(u'\u200F') + text : text;
}

// Adds isolates only, without the digit spans that filled() sets around a value.
QString ConnectorWords::isolatedInPersian(const QString& value) const {
    return _persian ? isolated(value) : value;
}

} // namespace brenvik
