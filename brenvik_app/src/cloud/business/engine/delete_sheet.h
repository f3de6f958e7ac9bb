#pragma once

#include "brenvik_app/src/cloud/business/engine/deletion_api.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class QQuickItem;

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// The words for a plan: the engine's summary in English; in Persian a sentence of its figures.
// An amount in minor units as the en_GB currency format writes it: "£1,234.50"; other currencies by code.
// `persian` gives its figures in Persian digits.
QString deletionMoneyText(qint64 minor, const QString& currency, bool persian = false);

QString deletePlanSummary(const QString& wording, const DeletePlan& plan, const QString& list);

// Deleting records: previews the request, asks to confirm over `context`, then deletes with the previewed
// count as the one expected, so that rows that changed meanwhile are not deleted blind. The outcome shows
// in the snack bar above `context` (else as the model's toast). True only when rows were deleted; it never
// throws. Without `api` it uses DeletionApi::make over `model`.
class DeleteSheet {
public:
    [[nodiscard]] static QCoro::Task<bool> show(QQuickItem* context, harlune::ui::AppModel* model,
                                                DeleteRequest request,
                                                std::shared_ptr<const DeletionApi> api = nullptr);
};

} // namespace brenvik
