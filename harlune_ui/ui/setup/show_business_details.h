#pragma once

#include <QCoroTask>
#include <QtGlobal>

class QQuickItem;

namespace harlune::ui {

class AppModel;

/**
 * @brief Opens the business details page of app `appId` over the whole window of `context` and completes
 * when the page has closed ("Later", the back control, or "Done" after the save). `justMade`: the website
 * was just made (the page says so and offers "Later"). Completes at once when `context` is not shown.
 */
QCoro::Task<void> showBusinessDetails(QQuickItem* context, AppModel* model, qint64 appId,
                                      bool justMade = false);

} // namespace harlune::ui
