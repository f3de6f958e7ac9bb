#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace harlune {

// One line of a live call's transcript as the desktop shows it.
struct LiveLine {
    // "caller", "ai" or "note".
    QString who;
    QString text;
    // The speaker's name when known.
    std::optional<QString> name;
    // False while the line is still being spoken or recognised.
    bool done = false;
    // When the line started.
    QDateTime at = QDateTime::currentDateTimeUtc();
};

} // namespace harlune
