/*
 * Works out everything the sheet shows once, in the constructor, from the delivery, the board and
 * the set of drivers on duty. The getters then serve those fixed results. choose() checks an
 * answer against the same rows before it emits chosen(), so what can be picked always matches what
 * was shown.
 */
#include "brenvik_app/src/cloud/deliveries/assign_driver_sheet.h"

#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/delivery_settings_words.h"

#include <QColor>

namespace brenvik {

namespace {

namespace settings_words = delivery_settings_words;

} // namespace

// onDuty has three states: no set means duty is unknown, an empty set means nobody is working, and
// otherwise it holds the ids of working drivers. Unknown duty blocks nobody, while an empty set
// makes every row untappable.
AssignDriverSheetState::AssignDriverSheetState(const Delivery& delivery, const DeliveryBoard& board,
                                               std::optional<QSet<QString>> onDuty, QString wording,
                                               QObject* parent)
    : QObject(parent)
    , _wording(std::move(wording)) {
    const QString name = delivery.name.isEmpty()
                             ? settings_words::word(QStringLiteral("thisDelivery"), _wording)
                             : isolatedName(delivery.name);
    // The three pieces are joined without adding spaces, so the words must bring their own.
    _heading = settings_words::word(QStringLiteral("give"), _wording) + name +
               settings_words::word(QStringLiteral("giveTo"), _wording);
    _noteLines = settings_words::boardNoteLines(board, _wording);
    // Automatic assignment suppresses the note even when the mode is "suggest".
    if (board.assignMode == u"suggest" && !board.autoAssign)
        _suggestNote = settings_words::word(QStringLiteral("suggestNote"), _wording);
    if (!onDuty)
        _dutyNote = settings_words::word(QStringLiteral("dutyUnknownNote"), _wording);
    else if (onDuty->isEmpty())
        _dutyNote = settings_words::word(QStringLiteral("noDriverOnDuty"), _wording);

    // Empty when nobody has the delivery, which is why the rows also test has_value(): a board
    // driver with an empty id would otherwise be marked as current.
    const QString current = delivery.driver ? delivery.driver->id : QString();
    // Counts every board driver, on duty or not, so a driver's colour depends on board order and
    // does not shift with duty.
    int position = 0;
    for (const Driver& driver : board.drivers) {
        const bool known = onDuty.has_value();
        const bool working = known && onDuty->contains(driver.id);
        const QString status = !known    ? settings_words::word(QStringLiteral("dutyUnknown"), _wording)
                               : working ? settings_words::word(QStringLiteral("onDuty"), _wording)
                                         : settings_words::word(QStringLiteral("offDuty"), _wording);
        _rows.append(QVariantMap{
            {QStringLiteral("id"), driver.id},
            {QStringLiteral("name"), driver.name},
            {QStringLiteral("colour"), QColor::fromRgba(driverColour(position))},
            {QStringLiteral("status"), status},
            {QStringLiteral("current"), delivery.driver.has_value() && driver.id == current},
            // A driver known to be off duty cannot be given the delivery.
            {QStringLiteral("tappable"), !known || working},
        });
        ++position;
    }
    _takeBackShown = delivery.driver.has_value();
}

QVariantMap AssignDriverSheetState::words() const {
    return settings_words::words({QStringLiteral("takeBack")}, _wording);
}

void AssignDriverSheetState::choose(const QString& driverId) {
    if (driverId.isEmpty()) {
        if (_takeBackShown)
            emit chosen(QString());
        return;
    }
    // An unknown id or an untappable row ends the loop without a signal. The return after the
    // first match keeps a repeated id from emitting twice.
    for (const QVariant& row : _rows) {
        const QVariantMap map = row.toMap();
        if (map.value(QStringLiteral("id")).toString() == driverId &&
            map.value(QStringLiteral("tappable")).toBool()) {
            emit chosen(driverId);
            return;
        }
    }
}

} // namespace brenvik

#include "moc_assign_driver_sheet.cpp"
