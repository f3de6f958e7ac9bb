#pragma once

#include "brenvik_app/src/cloud/business/hub/business_form_state.h"
#include "brenvik_app/src/cloud/business/hub/offers_view.h"
#include "platform/async/clock.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// A typed amount of money in pence: digits of any script, "£", commas and spaces allowed; none when it
// does not read as a finite number.
std::optional<qint64> moneyPence(const QString& text);
// Pence in pounds as the forms show them: 500 as "5", 550 as "5.50".
QString poundsText(qint64 pence);

// What the offer form holds, as typed.
struct OfferForm {
    QString kind = QStringLiteral("percent");
    QString value{};
    QString appliesTo = QStringLiteral("order");
    QStringList dishIds{};
    QStringList categoryNames{};
    QString minSpend{};
    QString who = QStringLiteral("all");
    QString days = QStringLiteral("30");
    QString channel = QStringLiteral("both");
    QString code{};
    QString ends{};
    QString title{};
    bool active = true;

    static OfferForm fromOffer(const OfferInfo& offer);
};

// The keys the form writes over the offer, or the problems of the fields that do not read (by field:
// "value", "min", "days"), in which case nothing is to be sent.
struct OfferFields {
    Json json = Json::object();
    QHash<QString, QString> problems{};
    bool ok() const { return problems.isEmpty(); }
};
OfferFields offerFields(const OfferForm& form, const QString& wording);

// The days the last-day picker offers (today to today + 730) and the one it opens on.
struct EndDayLimits {
    QDate first{};
    QDate last{};
    QDate initial{};
};
EndDayLimits endDayLimits(const QString& endsText, QDate today);
// The picked day as the form writes it ("2025-07-04"), none when outside the limits.
std::optional<QString> pickedEndDay(QDate picked, const EndDayLimits& limits);

// One offer's form: loads the menu for the dish pickers, saves the whole offer (unknown keys as received)
// and takes it off after a confirmation. Saving and taking off share one busy flag.
class OfferEditorState : public BusinessFormState {
    Q_OBJECT
    QML_NAMED_ELEMENT(OfferEditorState)
    // The offer's object as JSON text; the form starts from it.
    Q_PROPERTY(QString offer READ offerText WRITE setOfferText NOTIFY offerChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY formChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY formChanged)
    Q_PROPERTY(QString appliesTo READ appliesTo WRITE setAppliesTo NOTIFY formChanged)
    Q_PROPERTY(QStringList dishIds READ dishIds WRITE setDishIds NOTIFY formChanged)
    Q_PROPERTY(QStringList categoryNames READ categoryNames WRITE setCategoryNames NOTIFY formChanged)
    Q_PROPERTY(QString minSpend READ minSpend WRITE setMinSpend NOTIFY formChanged)
    Q_PROPERTY(QString who READ who WRITE setWho NOTIFY formChanged)
    Q_PROPERTY(QString days READ days WRITE setDays NOTIFY formChanged)
    Q_PROPERTY(QString channel READ channel WRITE setChannel NOTIFY formChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY formChanged)
    Q_PROPERTY(QString ends READ ends NOTIFY formChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY formChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY formChanged)

public:
    explicit OfferEditorState(QObject* parent = nullptr);

    QString offerText() const;
    void setOfferText(const QString& text);
    const OfferInfo& offer() const { return _offer; }

    const OfferForm& form() const { return _form; }
    QString kind() const { return _form.kind; }
    void setKind(const QString& v);
    QString value() const { return _form.value; }
    void setValue(const QString& v);
    QString appliesTo() const { return _form.appliesTo; }
    void setAppliesTo(const QString& v);
    QStringList dishIds() const { return _form.dishIds; }
    void setDishIds(const QStringList& v);
    QStringList categoryNames() const { return _form.categoryNames; }
    void setCategoryNames(const QStringList& v);
    QString minSpend() const { return _form.minSpend; }
    void setMinSpend(const QString& v);
    QString who() const { return _form.who; }
    void setWho(const QString& v);
    QString days() const { return _form.days; }
    void setDays(const QString& v);
    QString channel() const { return _form.channel; }
    void setChannel(const QString& v);
    QString code() const { return _form.code; }
    void setCode(const QString& v);
    QString ends() const { return _form.ends; }
    QString title() const { return _form.title; }
    void setTitle(const QString& v);
    bool active() const { return _form.active; }
    void setActive(bool v);

    void setClock(const platform::Clock* clock) { _clock = clock; }

    Q_INVOKABLE void save();
    // Asks first, over `context`'s window.
    Q_INVOKABLE void remove(QQuickItem* context);
    // The last-day picker: {first, last, initial} as "yyyy-MM-dd".
    Q_INVOKABLE QVariantMap endLimits() const;
    // A picked day ("yyyy-MM-dd"); one outside the limits changes nothing.
    Q_INVOKABLE void pickEnd(const QString& day);
    Q_INVOKABLE void clearEnd();

    QCoro::Task<void> _save();
    QCoro::Task<void> _delete(QPointer<QQuickItem> context);

signals:
    void offerChanged();

private:
    QDate today() const;
    QVariantMap buildView() const override;

    OfferInfo _offer{};
    OfferForm _form{};
    const platform::Clock* _clock = nullptr;
};

} // namespace brenvik
