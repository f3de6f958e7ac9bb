#pragma once

#include "platform/core/user_error.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QObject;

namespace brenvik {

class AppLocalizationsDelegate;

// Every text of the cloud client, in one wording: English, Persian, or Persian with Persian digits.
// Fixed texts are read by name with word(); texts with values by name with text() and the values by
// parameter name, for example text("chatuiSeconds", {{"n", 12}}).
class AppLocalizations : public std::enable_shared_from_this<AppLocalizations> {
public:
    virtual ~AppLocalizations() = default;

    // "en" or "fa".
    const QString& localeName() const { return _localeName; }
    // Persian-only behaviour (Solar Hijri dates, Persian times and counters) follows this.
    bool isPersian() const { return _localeName == u"fa"; }

    // A fixed text; an unknown name gives the name itself (and a warning), never an empty text.
    virtual QString word(const QString& name) const = 0;
    // A message filled with its values; an unknown name gives the name itself, a missing value is left
    // out (and warned about), an empty Persian template falls back to the English one.
    virtual QString text(const QString& name, const QVariantMap& values = {}) const = 0;

    QString add() const { return word(QStringLiteral("add")); }

    // Printing problems. Drivers and the print station raise them from the English wording; screens
    // translate them with PrinterWords.
    QString printerAddressWrong() const { return word(QStringLiteral("printerAddressWrong")); }
    QString printerStoppedAnswering() const { return word(QStringLiteral("printerStoppedAnswering")); }
    QString bluetoothOffToFind() const { return word(QStringLiteral("bluetoothOffToFind")); }
    QString bluetoothOffToPrint() const { return word(QStringLiteral("bluetoothOffToPrint")); }
    QString bluetoothPrinterNoAnswer() const { return word(QStringLiteral("bluetoothPrinterNoAnswer")); }
    QString bluetoothNotPrinter() const { return word(QStringLiteral("bluetoothNotPrinter")); }
    QString bluetoothPrinterStopped() const { return word(QStringLiteral("bluetoothPrinterStopped")); }
    QString bluetoothUnavailable() const { return word(QStringLiteral("bluetoothUnavailable")); }
    QString bluetoothPrinterNotPaired() const { return word(QStringLiteral("bluetoothPrinterNotPaired")); }
    QString printerKindUnreachable() const { return word(QStringLiteral("printerKindUnreachable")); }
    QString printerOutOfPaper() const { return word(QStringLiteral("printerOutOfPaper")); }
    // The ticket may have gone out: never resent by itself.
    QString printerUnconfirmed() const { return word(QStringLiteral("printerUnconfirmed")); }
    // The host keeps its Latin digits in the Persian-digit wording.
    QString printerNoAnswer(const QString& host) const {
        return text(QStringLiteral("printerNoAnswer"), {{QStringLiteral("host"), host}});
    }
    QString couldNotPrint(const QString& reason) const {
        return text(QStringLiteral("couldNotPrint"), {{QStringLiteral("reason"), reason}});
    }
    // Words of the printer kinds; brand labels are not translated.
    QString printerKindOffice() const { return word(QStringLiteral("printerKindOffice")); }
    QString printerKindReceipt() const { return word(QStringLiteral("printerKindReceipt")); }
    QString printerKindStarNote() const { return word(QStringLiteral("printerKindStarNote")); }
    QString printerKindOfficeNote() const { return word(QStringLiteral("printerKindOfficeNote")); }

    // A message of one value as a function bound to this wording, for code that words texts later.
    std::function<QString(const QVariant&)> bind(const QString& name) const;

    // The localisation installed above context (see LocalizationScope); English when none is.
    static std::shared_ptr<const AppLocalizations> of(const QObject* context);
    // Answers which locales exist; it loads the wordings without the Persian-digit step.
    static const AppLocalizationsDelegate& delegate();

protected:
    explicit AppLocalizations(QString localeName)
        : _localeName(std::move(localeName)) {}
    virtual std::shared_ptr<const AppLocalizations> clone() const = 0;

    enum class Language { English, Persian };
    // The message formed from one template; protectedValues wraps the protected values in protected spans.
    QString formMessage(const QString& name, const QVariantMap& values, Language language,
                        bool protectedValues) const;
    QString fixedText(const QString& name, Language language) const;

private:
    QString _localeName;
};

// Raised for a locale whose language has no wording.
class UnsupportedLocaleError : public platform::UserError {
public:
    explicit UnsupportedLocaleError(const QString& locale);
};

// The language code of a locale name such as "fa", "fa_IR", "fa-AF" or "en_GB.UTF-8", lower-cased.
QString languageCode(const QString& locale);

// "en": English; "fa": Persian without the Persian-digit step; anything else: UnsupportedLocaleError.
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const QString& locale);

// The generated delegate: supports "en" and "fa", loads lookupAppLocalizations, never reloads.
class AppLocalizationsDelegate {
public:
    virtual ~AppLocalizationsDelegate() = default;
    virtual bool isSupported(const QString& locale) const;
    virtual std::shared_ptr<const AppLocalizations> load(const QString& locale) const;
    bool shouldReload(const AppLocalizationsDelegate&) const { return false; }
};

// The supported locales, in order.
QStringList supportedLocales();

} // namespace brenvik
