/*
 * Holds the level chosen for each area of one side, keeps it within the role's ceiling and shows
 * the dialog that edits it. The constructor fills the list of areas once, in display order; later
 * calls change levels but add or remove no area. The limits all go through _capped, which compares
 * levels by their place in levels(). Saving stores the map before it signals, and
 * showConnectorAccessDialog reads that map after the dialog has ended.
 */
#include "brenvik_app/src/cloud/settings/connectors/connector_access_dialog.h"

#include "brenvik_app/src/cloud/settings/connectors/connected_apps_words.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace brenvik {

namespace {

// The order runs from least to most access, and rankOf uses the index as the rank: "off" 0, "see"
// 1, "change" 2. Reordering the list would change what counts as above a ceiling.
const QStringList& levels() {
    static const QStringList known{QStringLiteral("off"), QStringLiteral("see"), QStringLiteral("change")};
    return known;
}

// The level an object gives an area: "change" when the area is missing, "off" for a value that is not a
// known level.
QString levelIn(const Json& map, const QString& area) {
    // A null or other non-object value is read like a map without areas; as a ceiling it therefore
    // sets no limit.
    if (!map.is_object())
        return QStringLiteral("change");
    const auto found = map.find(area.toStdString());
    if (found == map.end())
        return QStringLiteral("change");
    // A value that is not a string, such as the number 2, becomes an empty level here and ends as
    // "off" below.
    const QString level = found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
    return levels().contains(level) ? level : QStringLiteral("off");
}

qsizetype rankOf(const QString& level) {
    return std::max<qsizetype>(levels().indexOf(level), 0);
}

} // namespace

// _capped reads _ceiling, so the ceiling has to be set before the loop runs. With access "change"
// and ceiling "see" for "orders", the dialog opens on "see". An area in the access that the side
// does not list gets no entry and is not part of the saved map.
ConnectorAccessDialogState::ConnectorAccessDialogState(QString audience, Json access, Json ceiling,
                                                       QString wording, QObject* parent)
    : QObject(parent)
    , _side(audience == u"food" ? QStringLiteral("food") : QStringLiteral("business"))
    , _ceiling(std::move(ceiling))
    , _wording(std::move(wording)) {
    // An access above the ceiling opens already lowered to it.
    for (const QString& area : connectorAreas(_side))
        _values.emplace_back(area, _capped(area, levelIn(access, area)));
}

QVariantMap ConnectorAccessDialogState::words() const {
    return connectedAppsWords(_wording);
}

// An unknown `wanted` ranks as "off" and would come back unchanged, so callers pass known levels:
// the constructor through levelIn, _setAll and choose by checking levels().
QString ConnectorAccessDialogState::_capped(const QString& area, const QString& wanted) const {
    const QString ceiling = levelIn(_ceiling, area);
    return rankOf(ceiling) >= rankOf(wanted) ? wanted : ceiling;
}

QString ConnectorAccessDialogState::valueOf(const QString& area) const {
    for (const auto& [id, level] : _values) {
        if (id == area)
            return level;
    }
    return {};
}

QVariantList ConnectorAccessDialogState::areas() const {
    QVariantList rows;
    for (const auto& [area, level] : _values) {
        // A level is enabled when capping leaves it unchanged. With the ceiling "see", "change" is
        // disabled while "see" and "off" stay open; "off" has the lowest rank, so no ceiling can
        // rule it out.
        const auto item = [&](const char* value, const char* word, bool enabled) {
            return QVariantMap{
                {QStringLiteral("value"), QString::fromLatin1(value)},
                {QStringLiteral("label"), connectedAppsWord(QString::fromLatin1(word), _wording)},
                {QStringLiteral("enabled"), enabled}};
        };
        const QString changeLevel = QStringLiteral("change");
        const QString seeLevel = QStringLiteral("see");
        rows.append(QVariantMap{
            {QStringLiteral("area"), area},
            {QStringLiteral("label"), connectorAreaLabel(_wording, _side, area, area)},
            {QStringLiteral("blocked"), levelIn(_ceiling, area) == u"off"},
            {QStringLiteral("value"), level},
            {QStringLiteral("items"),
             QVariantList{item("change", "seeAndChange", _capped(area, changeLevel) == changeLevel),
                          item("see", "see", _capped(area, seeLevel) == seeLevel),
                          item("off", "off", true)}}});
    }
    return rows;
}

void ConnectorAccessDialogState::_setAll(const QString& level) {
    if (!levels().contains(level))
        return;
    // Areas can end on different levels: "change" gives "see" where the ceiling is "see" and
    // "change" where there is no limit.
    for (auto& [area, value] : _values)
        value = _capped(area, level);
    emit changed();
}

void ConnectorAccessDialogState::choose(const QString& area, const QString& level) {
    for (auto& [id, value] : _values) {
        // A level above the ceiling is refused here and the old value stays, whereas _setAll
        // lowers it to the ceiling.
        if (id == area && levels().contains(level) && _capped(area, level) == level)
            value = level;
    }
    // Also when nothing moved: the drop-down shows the kept value again.
    emit changed();
}

void ConnectorAccessDialogState::save() {
    Json values = Json::object();
    for (const auto& [area, level] : _values)
        values[area.toStdString()] = level.toStdString();
    // The answer is stored before the signal, so whoever reacts to answered() already finds it.
    _answer = std::move(values);
    emit answered();
}

QCoro::Task<std::optional<Json>> showConnectorAccessDialog(QQuickItem* context, QString audience, Json access,
                                                           Json ceiling, QString wording) {
    // `wording` is copied and not moved, because the dialog's properties below still need it.
    auto* state =
        new ConnectorAccessDialogState(std::move(audience), std::move(access), std::move(ceiling), wording);
    // The state can be deleted while the dialog is awaited; the guard then turns null and the
    // result is empty, the same as for Cancel.
    const QPointer<ConnectorAccessDialogState> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wording}};
    auto showing = harlune::ui::showOverlayDialog(
        context, QUrl(QStringLiteral("qrc:/Brenvik/Settings/ConnectorAccessDialog.qml")),
        std::move(properties), state);
    co_await std::move(showing);
    std::optional<Json> answer;
    if (guard) {
        answer = guard->answer();
    }
    co_return answer;
}

} // namespace brenvik

#include "moc_connector_access_dialog.cpp"
