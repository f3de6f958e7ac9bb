/*
 * Turns the plan steps and helper agents, given as loose maps, into lines that QML can draw
 * without further logic. The setters store the raw lists and emit changed(). stepLines() and
 * helperLines() build their result anew from those lists at each call, so nothing is cached that
 * could go stale, and a missing key gives a default instead of an error.
 */
#include "harlune_ui/ui/chat_parts/work_card_model.h"

#include <QVariantMap>

namespace harlune::ui {
namespace {

// Any step value shows as its text form, as a number or a flag would print.
QString textForm(const QVariant& value) {
    // A step map without "step" yields an invalid value, so its line reads "null".
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // QString::number keeps six significant digits and drops trailing zeros: 3.0 gives "3" and
    // 2.50 gives "2.5".
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble());
    return value.toString();
}

} // namespace

QString secondsWithTwoDecimals(qint64 ms) {
    // The cast comes before the division, because whole-number division would turn 1234 ms into 1
    // and lose the decimals.
    return QString::number(double(ms) / 1000.0, 'f', 2);
}

void WorkCardModel::setSteps(const QVariantList& steps) {
    _steps = steps;
    Q_EMIT changed();
}

void WorkCardModel::setHelpers(const QVariantList& helpers) {
    _helpers = helpers;
    Q_EMIT changed();
}

void WorkCardModel::setRunning(bool running) {
    // Only this setter can skip an unchanged value; the two list setters emit each time they are
    // called.
    if (_running == running)
        return;
    _running = running;
    Q_EMIT changed();
}

QVariantList WorkCardModel::stepLines() const {
    QVariantList lines;
    for (const QVariant& step : _steps) {
        const QVariantMap map = step.toMap();
        const QString status = map.value(QStringLiteral("status")).toString();
        const bool done = status == u"done";
        // Any status other than "done" or "doing", a missing one included, gets the open circle.
        const QString icon = done                 ? QStringLiteral("check_circle")
                             : status == u"doing" ? QStringLiteral("radio_on")
                                                  : QStringLiteral("radio_off");
        lines.append(QVariantMap{{QStringLiteral("text"), textForm(map.value(QStringLiteral("step")))},
                                 {QStringLiteral("icon"), icon},
                                 {QStringLiteral("status"), done ? QStringLiteral("done") : status},
                                 {QStringLiteral("done"), done}});
    }
    return lines;
}

QVariantList WorkCardModel::helperLines() const {
    QVariantList lines;
    for (const QVariant& helper : _helpers) {
        const QVariantMap map = helper.toMap();
        // A helper still marked working after the answer ended shows as finished.
        const bool spinning = map.value(QStringLiteral("state")).toString() == u"working" && _running;
        // A duration of 0 is a valid value and gives "0.00"; only an absent or null "ms", or an
        // empty helperFinished, leaves the text empty.
        const QVariant ms = map.value(QStringLiteral("ms"));
        const QString finished = ms.isValid() && !ms.isNull() && helperFinished
                                     ? helperFinished(secondsWithTwoDecimals(ms.toLongLong()))
                                     : QString();
        lines.append(QVariantMap{{QStringLiteral("name"), map.value(QStringLiteral("name")).toString()},
                                 {QStringLiteral("spinning"), spinning},
                                 {QStringLiteral("finished"), finished}});
    }
    return lines;
}

} // namespace harlune::ui

#include "moc_work_card_model.cpp"
