/*
 * Holds the English and Persian texts for the mode views and picks one by wording. Callers build
 * both language versions, and one shared function returns the English, the Persian, or the Persian
 * with its digits converted. Whole sentences are composed before that choice, so a mode name
 * inside a sentence is converted along with it and must be inserted unconverted.
 */
#include "brenvik_app/src/modes/mode_texts.h"

#include "brenvik_app/l10n/persian_digits.h"

namespace brenvik {

namespace {

// Both Persian wordings count; they differ only in the digit conversion that is applied later.
bool persian(ModeWording wording) {
    return wording != ModeWording::en;
}

// Each composed Persian text passes through the digit conversion in the Persian-digit wording.
QString worded(ModeWording wording, const QString& english, const QString& farsi) {
    switch (wording) {
    case ModeWording::en:
        return english;
    case ModeWording::fa:
        return farsi;
    case ModeWording::faDigits:
        return persianDigits(farsi);
    }
    // Each wording returns inside the switch; this is reached only by a value outside the
    // enumeration.
    return english;
}

QString persianLabel(AppMode mode) {
    switch (mode) {
    case AppMode::local:
        return QStringLiteral("اجرا روی همین رایانه");
    case AppMode::cloud:
        return QStringLiteral("فضای ابری برنویک");
    case AppMode::pair:
        return QStringLiteral("جفت شدن با رایانه\u200Cام");
    }
    return {};
}

// The first-run chooser shows these too, and in English only, so they must make sense without the
// panel around them.
QString englishDescription(AppMode mode) {
    switch (mode) {
    case AppMode::local:
        return QStringLiteral("Free. The AI, hearing and voices run on this computer; nothing leaves it.");
    case AppMode::cloud:
        return QStringLiteral(
            "Your Brenvik account. Calls are answered in the cloud, even when this device is off.");
    case AppMode::pair:
        return QStringLiteral(
            "Use this phone with Brenvik running on your computer: answer and manage calls here.");
    }
    return {};
}

QString persianDescription(AppMode mode) {
    switch (mode) {
    case AppMode::local:
        return QStringLiteral("رایگان. هوش مصنوعی، شنیدن و صداها روی همین رایانه اجرا می\u200Cشوند؛ چیزی از "
                              "آن بیرون نمی\u200Cرود.");
    case AppMode::cloud:
        return QStringLiteral("حساب برنویک شما. تماس\u200Cها در فضای ابری پاسخ داده می\u200Cشوند، حتی وقتی "
                              "این دستگاه خاموش است.");
    case AppMode::pair:
        return QStringLiteral("این گوشی را با برنویک روی رایانه\u200Cتان به کار ببرید: تماس\u200Cها را اینجا "
                              "پاسخ دهید و مدیریت کنید.");
    }
    return {};
}

} // namespace

// The match is exact and case-sensitive: "fa" and "faDigits" give Persian, while "FA", an empty
// string or anything else gives English.
ModeWording modeWordingNamed(const QString& wording) {
    if (wording == QStringLiteral("fa"))
        return ModeWording::fa;
    if (wording == QStringLiteral("faDigits"))
        return ModeWording::faDigits;
    return ModeWording::en;
}

QString modeLabel(AppMode mode, ModeWording wording) {
    return worded(wording, label(mode), persianLabel(mode));
}

QString modeDescription(AppMode mode, ModeWording wording) {
    return worded(wording, englishDescription(mode), persianDescription(mode));
}

ModePanelTexts modePanelTexts(ModeWording wording, bool severalModes) {
    ModePanelTexts texts;
    // Only the title depends on the number of modes. With one mode the panel has no tiles, so the
    // title leads into the remaining entry instead of announcing a choice.
    texts.title = severalModes
                      ? worded(wording, QStringLiteral("How Brenvik runs here"),
                               QStringLiteral("برنویک اینجا چطور اجرا می\u200Cشود"))
                      : worded(wording, QStringLiteral("Use Brenvik to"), QStringLiteral("با برنویک"));
    texts.inUse = worded(wording, QStringLiteral("In use"), QStringLiteral("در حال استفاده"));
    texts.switchLabel = worded(wording, QStringLiteral("Switch"), QStringLiteral("تغییر"));
    texts.orderTitle = worded(wording, QStringLiteral("Order food"), QStringLiteral("سفارش غذا"));
    texts.orderText =
        worded(wording, QStringLiteral("Find restaurants near you, order and book a table."),
               QStringLiteral("رستوران\u200Cهای نزدیکتان را پیدا کنید، سفارش دهید و میز رزرو کنید."));
    return texts;
}

ModeConfirmation modeConfirmation(AppMode target, std::optional<AppMode> current, ModeWording wording) {
    // The label goes in unconverted; the whole sentence is converted once.
    const QString name = persian(wording) ? persianLabel(target) : label(target);
    // Leaving local mode ends the application, so the question has to say so. Only the current
    // mode decides this, not the target; with no current mode the comparison is false and the
    // plain wording is used.
    const bool closes = current == AppMode::local;
    ModeConfirmation asked;
    // The name is already in the chosen language. In the English wording the Persian sentence is
    // therefore built around an English label, but worded() discards it.
    asked.title = worded(wording, QStringLiteral("Switch to “") + name + QStringLiteral("”?"),
                         QStringLiteral("به «") + name + QStringLiteral("» تغییر کند؟"));
    asked.text =
        closes
            ? worded(
                  wording,
                  QStringLiteral(
                      "Brenvik stops the AI on this computer and closes. Open it again to continue with ") +
                      name + QStringLiteral("."),
                  QStringLiteral("برنویک هوش مصنوعی را روی این رایانه متوقف می\u200Cکند و بسته می\u200Cشود. "
                                 "برای ادامه با ") +
                      name + QStringLiteral(" دوباره بازش کنید."))
            : worded(wording, QStringLiteral("Brenvik switches to ") + name + QStringLiteral(" now."),
                     QStringLiteral("برنویک اکنون به ") + name + QStringLiteral(" تغییر می\u200Cکند."));
    asked.cancel = worded(wording, QStringLiteral("Cancel"), QStringLiteral("انصراف"));
    // Must follow the same condition as the text: from local to cloud the button reads "Switch and
    // close", from pair to cloud just "Switch".
    asked.confirm = closes
                        ? worded(wording, QStringLiteral("Switch and close"), QStringLiteral("تغییر و بستن"))
                        : worded(wording, QStringLiteral("Switch"), QStringLiteral("تغییر"));
    return asked;
}

LoadFailureTexts loadFailureTexts(ModeWording wording) {
    // Filled by position, the failure sentence first and the retry label second; both are strings,
    // so swapping them would still compile.
    return {
        worded(wording,
               QStringLiteral("Couldn’t load this part of Brenvik. Check your connection and try again."),
               QStringLiteral("این بخش از برنویک بارگیری نشد. اتصالتان را بررسی کنید و دوباره امتحان کنید.")),
        worded(wording, QStringLiteral("Try again"), QStringLiteral("تلاش دوباره"))};
}

} // namespace brenvik
