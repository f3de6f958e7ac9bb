/*
 * Fills the wordings by position, so each list must keep the struct's order: photo, addPhoto,
 * remove, marksUnreadable; both cloud languages set the last one.
 */
#include "harlune_ui/ui/photo_pick/dish_photo_wording.h"

namespace harlune::ui {

DishPhotoWording DishPhotoWording::desktop() {
    return {QStringLiteral("Photo"), QStringLiteral("Add photo"), QStringLiteral("Remove"), false};
}

DishPhotoWording DishPhotoWording::cloud(bool persian) {
    if (persian)
        return {QStringLiteral("عکس"), QStringLiteral("افزودن عکس"), QStringLiteral("حذف"), true};
    return {QStringLiteral("Photo"), QStringLiteral("Add a photo"), QStringLiteral("Remove"), true};
}

} // namespace harlune::ui
