#pragma once

#include "brenvik_app/src/place/countries.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace brenvik {

// The phone-number input of the cloud side: a country choice above a number field. It turns what the person
// typed into one full international number, which the form around it reads. The typed text lives in the
// form's controller; this object keeps only the chosen country.
class ContactPhoneField : public QObject {
    Q_OBJECT
    // ContactPhoneField is the view's own name in QML.
    QML_NAMED_ELEMENT(ContactPhoneFieldModel)
    // "en" or "fa" (either Persian wording).
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(bool rtl READ persian NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool required READ required WRITE setRequired NOTIFY changed)
    // Read once, when the field starts.
    Q_PROPERTY(QString initialCountry READ initialCountry WRITE setInitialCountry NOTIFY changed)
    Q_PROPERTY(harlune::ui::TextController* controller READ controller WRITE setController NOTIFY changed)
    // The chosen code; empty for "Other (enter + country code)".
    Q_PROPERTY(QString country READ country NOTIFY changed)
    Q_PROPERTY(QString dialCode READ dialCode NOTIFY changed)
    // The drop-down's entries: [{value: code, label}], the "Other" entry last with the empty code.
    Q_PROPERTY(QVariantList countries READ countries NOTIFY changed)
    Q_PROPERTY(QString countryLabel READ countryLabel NOTIFY changed)
    Q_PROPERTY(QString numberLabel READ numberLabel NOTIFY changed)
    // The full number of the controller's text and the chosen country.
    Q_PROPERTY(QString number READ number NOTIFY numberChanged)

public:
    explicit ContactPhoneField(QObject* parent = nullptr);

    // The countries offered, in order: the shared list, then Iran. "Other" is not among them.
    static const std::vector<Country>& offered();
    // The offered country of that code, compared case-insensitively; null for any other code.
    static const Country* countryOf(const QString& code);
    // The country the field starts with: the initial country when it is offered, else Iran in the ir
    // region, else the device's country.
    static QString startingCountry(const QString& initialCountry);
    // The typed text as one full number: trimmed, Persian and Arabic-Indic digits made ASCII, kept as it is
    // when it starts with "+" or "00", else the country's dialling code in front with one leading "0"
    // dropped. Nothing else is removed and nothing is checked. Nothing typed gives the empty text.
    static QString international(const QString& typed, const QString& countryCode);

    QString locale() const { return _locale; }
    void setLocale(const QString& locale);
    bool persian() const { return _locale.startsWith(u"fa"); }
    bool enabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool required() const { return _required; }
    void setRequired(bool required);
    QString initialCountry() const { return _initialCountry; }
    void setInitialCountry(const QString& code);
    harlune::ui::TextController* controller() const { return _controller; }
    void setController(harlune::ui::TextController* controller);

    QString country() const { return _country; }
    QString dialCode() const;
    QVariantList countries() const;
    QString countryLabel() const;
    QString numberLabel() const;
    QString number() const;
    // The reader the form keeps: the full number at the time it is called.
    std::function<QString()> reader() const;

    // Chooses the starting country, hands the reader out and reports the country; later calls do nothing.
    Q_INVOKABLE void start();
    // The person chose an entry ("" for "Other"); ignored while disabled or for a code not offered.
    Q_INVOKABLE void choose(const QString& code);
    // The full number of another text with the chosen country.
    Q_INVOKABLE QString fullNumber(const QString& typed) const;
    // Editing is done: the controller's text becomes the full number.
    Q_INVOKABLE void complete();

signals:
    void changed();
    void numberChanged();
    // Once, at start: the reader is ready to be handed to the form.
    void readerReady();
    // At start and after each choice: the chosen code, or null for "Other".
    void countryChosen(const QVariant& code);

private:
    void setCountry(const QString& code);
    QVariant reported() const;

    QString _locale = QStringLiteral("en");
    bool _enabled = true;
    bool _required = false;
    QString _initialCountry;
    QPointer<harlune::ui::TextController> _controller;
    QMetaObject::Connection _controllerConnection;
    QString _country;
    bool _started = false;
};

} // namespace brenvik
