/*
 * Builds the state objects behind two dialogs, one for a member's access and one for whom a phone
 * line rings, and opens them as coroutines that return the answer. Each show function creates a
 * state holding copies of its records and hands it to showOver(), which waits for the dialog to
 * close and then reads the answer out. Switches and ticks change only the state's own copy, and a
 * save or reset button writes the answer and emits answered(). The answer starts out as cancelled
 * or not saved, so a dialog closed any other way reads as no change. Nothing here calls the cloud.
 */
#include "brenvik_app/src/cloud/account/team/team_dialogs.h"

#include "brenvik_app/src/cloud/account/team/team_rules.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/shared/overlay_dialog.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>

#include <utility>

namespace brenvik {

namespace {

QString cancelIn(const QString& wording) {
    return inWording(wording, QStringLiteral("انصراف"), QStringLiteral("Cancel"));
}

QString saveIn(const QString& wording) {
    return inWording(wording, QStringLiteral("ذخیره"), QStringLiteral("Save"));
}

// Shows a dialog over `state` and awaits its close; the state is gone afterwards unless `keep` took it.
template <typename State, typename Result>
QCoro::Task<Result> showOver(QQuickItem* context, State* state, const char* source, Result (*read)(State&)) {
    // The state can be deleted along with the dialog, so after the wait it is reached only through
    // this guard, never through the raw pointer.
    const QPointer<State> guard(state);
    QVariantMap properties{{QStringLiteral("state"), QVariant::fromValue<QObject*>(state)},
                           {QStringLiteral("wording"), wordingAt(context)}};
    auto showing = harlune::ui::showOverlayDialog(context, QUrl(QString::fromLatin1(source)),
                                                  std::move(properties), state);
    co_await std::move(showing);
    // A value-initialized result stands for a dismissed dialog: Kind::cancelled for the access
    // editor, saved == false for the ring dialog. It is also what the caller gets when the state
    // is already gone.
    Result result{};
    if (guard) {
        result = read(*guard);
    }
    co_return result;
}

// Passed to showOver() as its reader; returning by value copies the choice out while the state
// still lives.
AccessChoice accessChoiceOf(AccessEditorState& state) {
    return state.choice();
}

RingDialogAnswer ringAnswerOf(RingDialogState& state) {
    return state.answer();
}

} // namespace

// _granted is filled from the stored _member, not from the parameter, which has been moved from by
// then; this relies on _member being declared before _granted. A member without a permissions set
// starts with no key granted.
AccessEditorState::AccessEditorState(TeamMember member, Workspace mine, QString wording, QObject* parent)
    : QObject(parent)
    , _member(std::move(member))
    , _mine(std::move(mine))
    , _wording(std::move(wording))
    , _granted(_member.permissions.value_or(QSet<QString>())) {}

QString AccessEditorState::title() const {
    return team::accessTitle(_member, _wording);
}

QString AccessEditorState::text() const {
    return team::accessText(_member, _wording);
}

// Rebuilt from _granted at each read, so a toggle shows once changed() makes the view read again.
QVariantList AccessEditorState::rows() const {
    QVariantList rows;
    for (const QString& key : team::accessRows(_member)) {
        const bool on = _granted.contains(key);
        // A key that is on stays enabled even if this person may not give it, since it can still
        // be taken away. Once it is off, the same row turns disabled, because only canGive() then
        // counts.
        rows << QVariantMap{{QStringLiteral("key"), key},
                            {QStringLiteral("label"), team::permissionLabel(key, _wording)},
                            {QStringLiteral("hint"), team::accessRowHint(_mine, key, _wording)},
                            {QStringLiteral("on"), on},
                            {QStringLiteral("enabled"), on || team::canGive(_mine, _member, key)}};
    }
    return rows;
}

// Both texts are built before inWording() picks one, so the Persian half asks for the role's word
// in "fa" outright instead of in the current wording.
QString AccessEditorState::defaultsLabel() const {
    return inWording(_wording,
                     QStringLiteral("پیش‌فرض ") + team::roleWord(_member.role, QStringLiteral("fa")),
                     QStringLiteral("Usual for ") + team::roleWord(_member.role, _wording));
}

QString AccessEditorState::cancelLabel() const {
    return cancelIn(_wording);
}

QString AccessEditorState::saveLabel() const {
    return saveIn(_wording);
}

// Ignores a key that already has the asked value, and one that has no row. The second check is
// what keeps granted keys without a switch untouched until save().
void AccessEditorState::toggle(const QString& key, bool on) {
    if (on == _granted.contains(key) || !team::accessRows(_member).contains(key))
        return;
    // Nothing changed in the state, but the switch in the view may have moved already; the signal
    // makes it read rows() again and fall back to off.
    if (on && !team::canGive(_mine, _member, key)) {
        emit changed();
        return;
    }
    if (on)
        _granted.insert(key);
    else
        _granted.remove(key);
    emit changed();
}

// The granted set stays empty here and means nothing: the kind alone tells the caller to go back
// to the role's usual access. The choice is written before answered(), so whoever reacts to the
// signal finds it in place.
void AccessEditorState::useDefaults() {
    _choice = AccessChoice{AccessChoice::Kind::reset, {}};
    emit answered();
}

// Hands over the full set, including granted keys that had no row, so saving does not drop them.
void AccessEditorState::save() {
    _choice = AccessChoice{AccessChoice::Kind::granted, _granted};
    emit answered();
}

QCoro::Task<AccessChoice> showAccessEditor(QQuickItem* context, TeamMember member, Workspace mine) {
    auto* state = new AccessEditorState(std::move(member), std::move(mine), wordingAt(context));
    auto showing = showOver(context, state, "qrc:/Brenvik/Account/AccessEditorDialog.qml", &accessChoiceOf);
    AccessChoice choice = co_await std::move(showing);
    co_return choice;
}

RingDialogState::RingDialogState(PhoneNumber line, std::vector<TeamMember> members, QString wording,
                                 QObject* parent)
    : QObject(parent)
    , _line(std::move(line))
    , _members(std::move(members))
    , _wording(std::move(wording)) {
    // Without ring_to both lists stay empty, which the dialog shows as nothing ticked: everyone
    // who takes calls.
    if (_line.ring_to) {
        _roles = _line.ring_to->roles;
        _users = _line.ring_to->users;
    }
}

QString RingDialogState::title() const {
    return inWording(_wording,
                     QStringLiteral("چه کسانی را ") +
                         isolateLtrWhenRtl(team::keptLatin(_line.number, _wording), _wording) +
                         QStringLiteral(" زنگ می‌زند"),
                     QStringLiteral("Who ") + _line.number + QStringLiteral(" rings"));
}

QString RingDialogState::text() const {
    return inWording(_wording,
                     QStringLiteral("هیچ‌کدام علامت نخورده: همه "
                                    "کسانی که تماس می‌گیرند."),
                     QStringLiteral("Nothing ticked: everyone who takes calls."));
}

QVariantList RingDialogState::roleRows() const {
    QVariantList rows;
    // Viewers have no row here, and peopleRows() skips them too.
    for (const char* role : {"owner", "admin", "member"}) {
        const QString id = QString::fromLatin1(role);
        rows << QVariantMap{
            {QStringLiteral("role"), id},
            {QStringLiteral("label"),
             inWording(_wording, QStringLiteral("همه ") + team::rolePlural(id, QStringLiteral("fa")),
                       QStringLiteral("All ") + team::rolePlural(id, _wording))},
            {QStringLiteral("on"), _roles.contains(id)}};
    }
    return rows;
}

QVariantList RingDialogState::peopleRows() const {
    QVariantList rows;
    for (const TeamMember& member : _members) {
        // Only the row is left out. An id already in _users stays there without a row, and save()
        // still passes it on.
        if (member.role == QLatin1String("viewer"))
            continue;
        rows << QVariantMap{{QStringLiteral("id"), member.id},
                            {QStringLiteral("name"), member.name},
                            {QStringLiteral("roleLabel"), team::roleLabel(member.role, _wording)},
                            {QStringLiteral("on"), _users.contains(member.id)}};
    }
    return rows;
}

QString RingDialogState::cancelLabel() const {
    return cancelIn(_wording);
}

QString RingDialogState::saveLabel() const {
    return saveIn(_wording);
}

void RingDialogState::tickRole(const QString& role, bool on) {
    team::tick(_roles, role, on);
    emit changed();
}

void RingDialogState::tickPerson(const QString& id, bool on) {
    team::tick(_users, id, on);
    emit changed();
}

// The saved flag is needed because an absent ringTo is a real answer, everyone, and would
// otherwise look the same as a cancelled dialog.
void RingDialogState::save() {
    _answer = RingDialogAnswer{true, team::ringChoice(_roles, _users)};
    emit answered();
}

// The line and members are copies, so a reload of the page behind the open dialog does not change
// what it lists.
QCoro::Task<RingDialogAnswer> showRingDialog(QQuickItem* context, PhoneNumber line,
                                             std::vector<TeamMember> members) {
    auto* state = new RingDialogState(std::move(line), std::move(members), wordingAt(context));
    auto showing = showOver(context, state, "qrc:/Brenvik/Account/RingDialog.qml", &ringAnswerOf);
    RingDialogAnswer answer = co_await std::move(showing);
    co_return answer;
}

} // namespace brenvik

#include "moc_team_dialogs.cpp"
