#pragma once

#include "harlune_model/apps/built_app.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QQuickItem;

namespace harlune::ui {

class AppModel;
class PhotoRecordsModel;

// The owner's side of the records-from-a-photo flow. The defaults show the builder's dialogs over the
// view and the platform's file picker; tests answer them directly.
struct PhotoRecordsAsks {
    // One picked picture's bytes; none when nothing was picked.
    std::function<QCoro::Task<std::optional<QByteArray>>()> pickPicture{};
    // The vision-model offer: true when the owner chose "Download".
    std::function<QCoro::Task<bool>()> askVisionDownload{};
    // The found records: true when the owner chose "Add".
    std::function<QCoro::Task<bool>(PhotoRecordsModel& found)> askFoundRecords{};
};

// The picker's file kinds for pictures the AI reads.
std::function<QCoro::Task<std::optional<QByteArray>>()> picturePicker(QQuickItem* context,
                                                                      QStringList extensions);

// Asks "Let your AI read pictures"; on "Download" shows that the download runs, pulls the vision model
// (awaited) and answers whether a vision model is there now.
QCoro::Task<bool> offerVisionModel(QQuickItem* context, AppModel* model,
                                   std::function<QCoro::Task<bool>()> ask = {});

// "Add from a photo" of a list table of a running app: reads records from one picture, lets the owner
// untick the wrong ones and adds the rest. Every failure ends in a message; nothing is added unconfirmed.
QCoro::Task<void> addFromPhoto(QQuickItem* context, AppModel* model, BuiltApp app, QString tableId,
                               PhotoRecordsAsks asks = {});

} // namespace harlune::ui
