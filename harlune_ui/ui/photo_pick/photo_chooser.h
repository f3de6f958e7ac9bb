#pragma once

#include "harlune_ui/ui/shared/photo_pick.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

#include <functional>

class QQuickItem;

namespace harlune::ui {

/** @brief Asks the user for one photo; no photo when they cancel. */
using PhotoChooser = std::function<QCoro::Task<QList<PickedPhoto>>()>;

/**
 * @brief The desktop's chooser: one file of jpg, jpeg, png, webp or heic under "Photos". A file that cannot
 * be read fails the pick. `picker` must outlive the chooser.
 */
PhotoChooser desktopPhotoChooser(FilePicker& picker);

/**
 * @brief The cloud client's way to one business photo: one picture file ("Photos", or its Persian word).
 * It never fails: when the picker or the file fails, the snack bar above `screen` (while it is still shown)
 * says the photo could not be read, and no photo is answered.
 */
QCoro::Task<QList<PickedPhoto>> pickBusinessPhotos(FilePicker& picker, QPointer<QQuickItem> screen,
                                                   bool persian);

/** @brief A chooser over pickBusinessPhotos. `picker` must outlive the chooser. */
PhotoChooser businessPhotoChooser(FilePicker& picker, QQuickItem* screen, bool persian);

} // namespace harlune::ui
