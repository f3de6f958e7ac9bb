#pragma once

#include "brenvik_app/src/cloud/business/hub/grow/grow_loading_section.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class ControlApi;

// The business's monthly growth budget: the cap, if any, and this month's figures, all in pence.
struct GrowthBudget {
    std::optional<qint64> capPence{};
    qint64 spentPence = 0;
    // Held for orders not yet final.
    qint64 reservedPence = 0;
    std::optional<qint64> remainingPence{};
    std::optional<qint64> limitPence{};

    bool operator==(const GrowthBudget&) const = default;
};

// Leniently: numbers only as JSON numbers (truncated); the cap is none when missing or null, the month's
// figures come from "this_month" (all missing without it).
GrowthBudget readGrowthBudget(const Json& answer);
// GET growthPath + "/budget".
QCoro::Task<GrowthBudget> fetchGrowthBudget(ControlApi& api, QString tenant);
// PUT growthPath + "/budget" {"monthly_cap_pence": cap or null}.
QCoro::Task<GrowthBudget> saveMonthlyCap(ControlApi& api, QString tenant, std::optional<qint64> capPence);

// The cap typed into the dialog: empty means no cap (an inner none); a text that is no amount gives none.
std::optional<std::optional<qint64>> readTypedCap(const QString& typed);

// The "Monthly budget" section.
class BudgetSectionState : public GrowLoadingSection {
    Q_OBJECT
    QML_NAMED_ELEMENT(BudgetSectionState)
    // The figures' lines: {"label", "value", "key"?}.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    // What the dialog's field starts with: the cap in pounds, or empty without one.
    Q_PROPERTY(QString capField READ capField NOTIFY changed)

public:
    explicit BudgetSectionState(QObject* parent = nullptr);

    bool hasData() const override { return _budget.has_value(); }
    QVariantMap words() const override;
    const QVariantList& lines() const { return _lines; }
    QString capField() const;

    // The text the dialog closes with: empty once the save has started (a refusal shows in a snack bar over
    // `context`, then the section reloads); the problem's text when it is no amount, with nothing sent.
    Q_INVOKABLE QString save(const QString& typed, QQuickItem* context);

protected:
    QCoro::Task<Keep> fetch(CloudSession* session, QString tenant) override;
    void rebuild() override;

private:
    std::optional<GrowthBudget> _budget{};
    QVariantList _lines{};
};

} // namespace brenvik
