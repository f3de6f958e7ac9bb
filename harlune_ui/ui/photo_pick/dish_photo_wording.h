#pragma once

#include <QString>

namespace harlune::ui {

/**
 * @brief The texts of a dish photo cell and how it shows picture data that is no image. The desktop and the
 * cloud client word the cell differently; only the cloud client marks an unreadable picture.
 */
struct DishPhotoWording {
    /** Caption of a photo that is set but not shown. */
    QString photo{};
    /** Caption of a dish without a photo. */
    QString addPhoto{};
    QString remove{};
    /** Base64 that decodes to bytes no image reader accepts shows the not-supported icon. */
    bool marksUnreadable{false};

    static DishPhotoWording desktop();
    static DishPhotoWording cloud(bool persian);
};

} // namespace harlune::ui
