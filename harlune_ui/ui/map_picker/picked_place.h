#pragma once

#include <QMetaType>
#include <QString>

namespace harlune::ui {

/** @brief A place chosen by the user: the address text shown for it (may be empty) and its point. */
struct PickedPlace {
    QString address{};
    double lat = 0.0;
    double lng = 0.0;

    bool operator==(const PickedPlace&) const = default;
};

} // namespace harlune::ui

Q_DECLARE_METATYPE(harlune::ui::PickedPlace)
