/*
 * Combines a chosen country with typed text into one full phone number. The chosen code and the
 * controller's text are the only inputs to that number, and it is worked out afresh at each read,
 * so nothing has to be kept in step beyond sending the right signals. start() picks the first
 * country, and choose() is ignored until then. Both go through setCountry(), which announces a
 * real change, and both then report the code to the form. Lookups run over one fixed list, where a
 * null result stands for "no such country".
 */
#include "brenvik_app/src/cloud/ui/contact_phone_field.h"

#include "brenvik_app/src/place/latin_digits.h"
#include "brenvik_environment/server_region.h"

#include <QHash>

#include <algorithm>

namespace brenvik {

namespace {

const QString iranCode = QStringLiteral("IR");

// Persian names of the offered countries, by code.
const QHash<QString, QString>& persianNames() {
    // A code without an entry here gets an empty name from value(), so its Persian label would
    // show the dialling code alone. A country added to the offered list therefore needs a name
    // here too.
    static const QHash<QString, QString> names{
        {QStringLiteral("GB"), QStringLiteral("بریتانیا")},
        {QStringLiteral("US"), QStringLiteral("ایالات متحده")},
        {QStringLiteral("AU"), QStringLiteral("استرالیا")},
        {QStringLiteral("AT"), QStringLiteral("اتریش")},
        {QStringLiteral("BE"), QStringLiteral("بلژیک")},
        {QStringLiteral("CA"), QStringLiteral("کانادا")},
        {QStringLiteral("FR"), QStringLiteral("فرانسه")},
        {QStringLiteral("DE"), QStringLiteral("آلمان")},
        {QStringLiteral("IN"), QStringLiteral("هند")},
        {QStringLiteral("IE"), QStringLiteral("ایرلند")},
        {QStringLiteral("IT"), QStringLiteral("ایتالیا")},
        {QStringLiteral("NL"), QStringLiteral("هلند")},
        {QStringLiteral("NZ"), QStringLiteral("نیوزیلند")},
        {QStringLiteral("ES"), QStringLiteral("اسپانیا")},
        {QStringLiteral("SE"), QStringLiteral("سوئد")},
        {QStringLiteral("CH"), QStringLiteral("سوئیس")},
        {iranCode, QStringLiteral("ایران")},
    };
    return names;
}

// Every ASCII digit as a Persian one. The shared Persian-digit conversion keeps calling codes Latin, but
// the country choice shows its codes in Persian digits.
QString withPersianDigits(QString text) {
    for (QChar& c : text) {
        // The offset from "0" carries over: "7" is 7 above it and becomes U+06F7. Other
        // characters, such as "+", pass through unchanged.
        if (c >= u'0' && c <= u'9')
            c = QChar(char16_t(0x06F0 + (c.unicode() - u'0')));
    }
    return text;
}

} // namespace

ContactPhoneField::ContactPhoneField(QObject* parent)
    : QObject(parent) {}

const std::vector<Country>& ContactPhoneField::offered() {
    // Built on the first call from a copy, so adding Iran leaves the shared list as it was. The
    // vector never changes afterwards, which is what keeps the pointers handed out by countryOf()
    // valid.
    static const std::vector<Country> countries = [] {
        std::vector<Country> all = Countries::all();
        all.push_back({iranCode, QStringLiteral("Iran"), QStringLiteral("+98")});
        return all;
    }();
    return countries;
}

const Country* ContactPhoneField::countryOf(const QString& code) {
    // Codes come from forms and saved records in either case; "ir" is Iran as much as "gb" is the UK.
    const QString wanted = code.trimmed().toUpper();
    // The empty code belongs to "Other", which has no country behind it, so callers must handle
    // null.
    if (wanted.isEmpty())
        return nullptr;
    const auto& countries = offered();
    // Only the wanted code is put in upper case: " gb " is looked up as "GB". An offered country
    // must carry its code in capitals to be found.
    const auto found = std::find_if(countries.begin(), countries.end(),
                                    [&](const Country& country) { return country.code == wanted; });
    return found == countries.end() ? nullptr : &*found;
}

QString ContactPhoneField::startingCountry(const QString& initialCountry) {
    // The list's own spelling is returned, not the caller's, so "ir" is stored as "IR" and matches
    // the values of the drop-down's entries.
    if (const Country* given = countryOf(initialCountry))
        return given->code;
    if (isIrRegion())
        return iranCode;
    return Countries::deviceCountry().code;
}

QString ContactPhoneField::international(const QString& typed, const QString& countryCode) {
    // Digits are converted before the prefix tests below, because those look for ASCII zeros only;
    // a number typed with a Persian zero would otherwise keep it behind the dialling code.
    const QString number = latinDigits(typed.trimmed());
    // A bare dialling code would pass for a number in the form's checks.
    if (number.isEmpty())
        return {};
    // This has to come before the single zero is dropped: "0044..." would otherwise lose one zero
    // and gain a second country code.
    if (number.startsWith(u'+') || number.startsWith(QStringLiteral("00")))
        return number;
    const Country* country = countryOf(countryCode);
    // With "IR", "0912 345" becomes "+98912 345": one zero goes and the inner space stays.
    const QString local = number.startsWith(u'0') ? number.mid(1) : number;
    return (country ? country->dialCode : QString()) + local;
}

void ContactPhoneField::setLocale(const QString& locale) {
    // Setting the same value again stays silent, so bindings are not evaluated for nothing. The
    // other setters keep the same rule.
    if (_locale == locale)
        return;
    _locale = locale;
    emit changed();
}

void ContactPhoneField::setEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    emit changed();
}

void ContactPhoneField::setRequired(bool required) {
    if (_required == required)
        return;
    _required = required;
    emit changed();
}

void ContactPhoneField::setInitialCountry(const QString& code) {
    if (_initialCountry == code)
        return;
    _initialCountry = code;
    emit changed();
}

void ContactPhoneField::setController(harlune::ui::TextController* controller) {
    if (_controller == controller)
        return;
    // The old link goes first, or edits in the previous controller would still announce a new
    // number here. On the first call the connection is empty and disconnecting it does nothing.
    disconnect(_controllerConnection);
    _controller = controller;
    if (controller) {
        _controllerConnection = connect(controller, &harlune::ui::TextController::textChanged, this,
                                        &ContactPhoneField::numberChanged);
    }
    emit changed();
    // The number now comes from another text, so it may differ although nobody typed.
    emit numberChanged();
}

QString ContactPhoneField::dialCode() const {
    const Country* country = countryOf(_country);
    return country ? country->dialCode : QString();
}

QVariantList ContactPhoneField::countries() const {
    QVariantList entries;
    for (const Country& country : offered()) {
        // The code is isolated so that "+" stays in front of its digits inside a right-to-left line.
        const QString label = persian() ? persianNames().value(country.code) + u' ' + QChar(0x2066) +
                                              withPersianDigits(country.dialCode) + QChar(0x2069)
                                        : country.name + u' ' + country.dialCode;
        entries.append(
            QVariantMap{{QStringLiteral("value"), country.code}, {QStringLiteral("label"), label}});
    }
    const QString other = persian() ? QStringLiteral("سایر (با + و کد کشور وارد کنید)")
                                    : QStringLiteral("Other (enter + country code)");
    // The empty value is the same one that choose() accepts and _country holds for "Other", so the
    // entry can be matched both ways.
    entries.append(QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("label"), other}});
    return entries;
}

QString ContactPhoneField::countryLabel() const {
    return persian() ? QStringLiteral("کشور") : QStringLiteral("Country");
}

QString ContactPhoneField::numberLabel() const {
    if (persian())
        return _required ? QStringLiteral("شماره تلفن (الزامی)") : QStringLiteral("شماره تلفن");
    return _required ? QStringLiteral("Phone number (required)") : QStringLiteral("Phone number");
}

QString ContactPhoneField::number() const {
    // The guarded pointer turns null when the controller is destroyed, and the number is then
    // empty.
    return fullNumber(_controller ? _controller->text() : QString());
}

std::function<QString()> ContactPhoneField::reader() const {
    // The form may outlive the field: a gone field reads as nothing typed.
    return [field = QPointer<const ContactPhoneField>(this)] { return field ? field->number() : QString(); };
}

void ContactPhoneField::start() {
    if (_started)
        return;
    // Set before the signals, so a handler may already call choose(), and a nested start() returns
    // at once. The country is also in place before readerReady(), so a reader used in that handler
    // gives the number with its dialling code.
    _started = true;
    setCountry(startingCountry(_initialCountry));
    emit readerReady();
    emit countryChosen(reported());
}

void ContactPhoneField::choose(const QString& code) {
    if (!_enabled || !_started)
        return;
    const Country* country = countryOf(code);
    // No country and a code that isn't empty means something not offered, such as "XX": the
    // current choice stays. An empty code goes on as "Other".
    if (!country && !code.isEmpty())
        return;
    setCountry(country ? country->code : QString());
    // Sent even when the same entry is chosen again, a case in which setCountry() emits nothing.
    emit countryChosen(reported());
}

QString ContactPhoneField::fullNumber(const QString& typed) const {
    return international(typed, _country);
}

void ContactPhoneField::complete() {
    // Safe to repeat: with Iran chosen, "0912" becomes "+98912", which the next call keeps because
    // it starts with "+".
    if (_controller)
        _controller->setText(number());
}

void ContactPhoneField::setCountry(const QString& code) {
    if (_country == code)
        return;
    _country = code;
    emit changed();
    // The number depends on the country as well, so it changes here without any edit to the text.
    emit numberChanged();
}

QVariant ContactPhoneField::reported() const {
    // A null, not an empty, value: QML reads it as null.
    return _country.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(_country);
}

} // namespace brenvik

#include "moc_contact_phone_field.cpp"
