#pragma once

#include "brenvik_app/src/cloud/business/hub/business_form_state.h"
#include "brenvik_app/src/cloud/business/hub/offers_view.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What the programme form holds, as typed.
struct LoyaltyForm {
    bool on = false;
    QString reward = QStringLiteral("points");
    QString earn = QStringLiteral("1");
    QString points = QStringLiteral("100");
    QString worth = QStringLiteral("5");
    QString stamps = QStringLiteral("10");
    QStringList items{};
    QString expiry = QStringLiteral("12");

    static LoyaltyForm fromLoyalty(const LoyaltyInfo& loyalty);
};

// The programme object to send (a copy of `loyalty` with the rule keys set), or the problems of the shown
// fields that do not read ("earn", "points", "worth", "stamps", "expiry"), in which case nothing is sent.
struct LoyaltyFields {
    Json json = Json::object();
    QHash<QString, QString> problems{};
    bool ok() const { return problems.isEmpty(); }
};
LoyaltyFields loyaltyFields(const LoyaltyForm& form, const LoyaltyInfo& loyalty, const QString& wording);

// The points or stamps programme's form: loads the menu for the stamp dishes and saves the whole programme.
class LoyaltyEditorState : public BusinessFormState {
    Q_OBJECT
    QML_NAMED_ELEMENT(LoyaltyEditorState)
    // The programme's object as JSON text.
    Q_PROPERTY(QString loyalty READ loyaltyText WRITE setLoyaltyText NOTIFY loyaltyChanged)
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY formChanged)
    Q_PROPERTY(QString reward READ reward WRITE setReward NOTIFY formChanged)
    Q_PROPERTY(QString earn READ earn WRITE setEarn NOTIFY formChanged)
    Q_PROPERTY(QString points READ points WRITE setPoints NOTIFY formChanged)
    Q_PROPERTY(QString worth READ worth WRITE setWorth NOTIFY formChanged)
    Q_PROPERTY(QString stamps READ stamps WRITE setStamps NOTIFY formChanged)
    Q_PROPERTY(QStringList items READ items WRITE setItems NOTIFY formChanged)
    Q_PROPERTY(QString expiry READ expiry WRITE setExpiry NOTIFY formChanged)

public:
    explicit LoyaltyEditorState(QObject* parent = nullptr);

    QString loyaltyText() const;
    void setLoyaltyText(const QString& text);

    const LoyaltyForm& form() const { return _form; }
    bool on() const { return _form.on; }
    void setOn(bool v);
    QString reward() const { return _form.reward; }
    void setReward(const QString& v);
    QString earn() const { return _form.earn; }
    void setEarn(const QString& v);
    QString points() const { return _form.points; }
    void setPoints(const QString& v);
    QString worth() const { return _form.worth; }
    void setWorth(const QString& v);
    QString stamps() const { return _form.stamps; }
    void setStamps(const QString& v);
    QStringList items() const { return _form.items; }
    void setItems(const QStringList& v);
    QString expiry() const { return _form.expiry; }
    void setExpiry(const QString& v);

    // The stamp dishes on offer, once the menu is in.
    std::optional<std::vector<DishChoice>> dishes() const;

    Q_INVOKABLE void save();

    QCoro::Task<void> _save();

signals:
    void loyaltyChanged();

private:
    QVariantMap buildView() const override;

    LoyaltyInfo _loyalty{};
    LoyaltyForm _form{};
};

} // namespace brenvik
