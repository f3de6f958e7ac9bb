#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariantList>

#include <optional>

class QQuickItem;

namespace harlune::ui {

// A simple list of options titled `title`; each option is a map of "title", "subtitle", optional "emoji"
// and "divider" (a line after it). The chosen index; none when dismissed or not shown.
QCoro::Task<std::optional<int>> chooseOption(QQuickItem* opener, QString title, QVariantList options);

} // namespace harlune::ui
