#pragma once

#include "brenvik_app/src/cloud/business/hub/grow/grow_data.h"
#include "brenvik_app/src/cloud/business/hub/grow/grow_loading_section.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <variant>
#include <vector>

namespace brenvik {

class ControlApi;

// A place's loyalty programme: every so many orders there, a voucher paid for by the restaurant.
struct LoyaltyProgramme {
    QString placeId{};
    // The service's one-line summary; never sent.
    QString text{};
    QString terms{};
    qint64 everyOrders = 0;
    qint64 rewardPence = 0;
    // 0: any order counts.
    qint64 leastOrderPence = 0;
    qint64 expiryDays = 90;
    bool active = true;

    // Leniently: texts take any value's text form, numbers only JSON numbers (truncated), "active" is false
    // only for JSON false; a value that is no object reads as an empty programme.
    static LoyaltyProgramme fromJson(const Json& json);
    // The body that saves it; the place goes in the path, "terms" only when there are some.
    Json toJson() const;

    bool operator==(const LoyaltyProgramme&) const = default;
};

// GET growthPath + "/loyalty": the "programmes" in the answer's order (none when it is no list).
QCoro::Task<std::vector<LoyaltyProgramme>> fetchLoyalty(ControlApi& api, QString tenant);
// PUT growthPath + "/loyalty/" + the encoded place: the answer's "programme".
QCoro::Task<LoyaltyProgramme> saveLoyaltyProgramme(ControlApi& api, QString tenant, QString placeId,
                                                   LoyaltyProgramme programme);

// The dialog's fields as typed.
struct LoyaltyDialogFields {
    QString every{};
    QString reward{};
    QString least{};
    QString days{};
    bool active = true;
};
// What the dialog starts with for the place's programme (none: the suggested one).
LoyaltyDialogFields loyaltyDialogStart(const LoyaltyProgramme* current);
// The programme the fields give, keeping the current terms; else the word name of the first problem.
std::variant<LoyaltyProgramme, QString>
readLoyaltyDialog(const QString& placeId, const LoyaltyDialogFields& fields, const LoyaltyProgramme* current);

// The rows of the section: kit places first in kit order, then places only a programme names. Each row:
// "placeId", "title", "line", "hasProgramme", "button" (empty without `canChange`).
QVariantList loyaltyRows(const QString& wording, const std::vector<KitPlace>& places,
                         const std::vector<LoyaltyProgramme>& programmes, bool canChange);

// The "Loyalty rewards" section: the programmes and, with "growth.kit", the kit's places to name them.
class LoyaltySectionState : public GrowLoadingSection {
    Q_OBJECT
    QML_NAMED_ELEMENT(LoyaltySectionState)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit LoyaltySectionState(QObject* parent = nullptr);

    bool hasData() const override { return _programmes.has_value(); }
    QVariantMap words() const override;
    const QVariantList& rows() const { return _rows; }

    // What the dialog for the place starts with: "title", "every", "reward", "least", "days", "active".
    Q_INVOKABLE QVariantMap dialogStart(const QString& placeId, const QString& name) const;
    // Checks the dialog's fields ("every", "reward", "least", "days", "active"): the problem's text, or
    // empty once the save has started (shown in a snack bar over `context` if refused, then a reload).
    Q_INVOKABLE QString save(const QString& placeId, const QVariantMap& fields, QQuickItem* context);

protected:
    QCoro::Task<Keep> fetch(CloudSession* session, QString tenant) override;
    void rebuild() override;

private:
    const LoyaltyProgramme* programmeOf(const QString& placeId) const;

    std::optional<std::vector<LoyaltyProgramme>> _programmes{};
    std::vector<KitPlace> _places{};
    QVariantList _rows{};
};

} // namespace brenvik
