/*
 * Holds the state of one member's sheet: the details, the points balance and history, and the form
 * that changes points. Setters store a value and emit changed, and the getters build their texts
 * on read. start() triggers the first load; load() and adjust() set a busy flag, then run a
 * coroutine that stores its answer in _info or a sentence in an error field. Both coroutines write
 * _info, which is why adjust() waits for a running load.
 */
#include "brenvik_app/src/cloud/business/hub/member_sheet.h"

#include "brenvik_app/src/cloud/business/hub/customers_texts.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"

#include <QLoggingCategory>

#include <algorithm>

namespace brenvik {

namespace {
Q_LOGGING_CATEGORY(memberSheetLog, "brenvik.hub.customers")

QVariant optionalVariant(const std::optional<qint64>& value) {
    // An absent value becomes an invalid QVariant, so memberFromMap can tell it from a real 0.
    return value ? QVariant::fromValue<qint64>(*value) : QVariant();
}
} // namespace

namespace texts = customers_texts;

MemberSheetState::MemberSheetState(QObject* parent)
    : QObject(parent) {}

QVariantMap MemberSheetState::memberMap(const Member& member) {
    return {{QStringLiteral("id"), QVariant::fromValue<qint64>(member.id)},
            {QStringLiteral("name"), member.name},
            {QStringLiteral("email"), member.email},
            {QStringLiteral("phone"), member.phone},
            {QStringLiteral("since"), member.since},
            {QStringLiteral("orders"), QVariant::fromValue<qint64>(member.orders)},
            {QStringLiteral("bookings"), QVariant::fromValue<qint64>(member.bookings)},
            {QStringLiteral("points"), optionalVariant(member.points)},
            {QStringLiteral("offers"), member.offers ? QVariant(*member.offers) : QVariant()}};
}

Member MemberSheetState::memberFromMap(const QVariantMap& map) {
    Member member;
    member.id = map.value(QStringLiteral("id")).toLongLong();
    member.name = map.value(QStringLiteral("name")).toString();
    member.email = map.value(QStringLiteral("email")).toString();
    member.phone = map.value(QStringLiteral("phone")).toString();
    member.since = map.value(QStringLiteral("since")).toString();
    member.orders = map.value(QStringLiteral("orders")).toLongLong();
    member.bookings = map.value(QStringLiteral("bookings")).toLongLong();
    const QVariant points = map.value(QStringLiteral("points"));
    // Both tests are needed to keep "no points" apart from 0: toLongLong would turn an absent or
    // null value into a balance of 0.
    if (points.isValid() && !points.isNull())
        member.points = points.toLongLong();
    const QVariant offers = map.value(QStringLiteral("offers"));
    if (offers.isValid() && !offers.isNull())
        member.offers = offers.toBool();
    return member;
}

void MemberSheetState::setModelObject(QObject* model) {
    // An object of another type casts to null and so counts as no model.
    auto* appModel = qobject_cast<harlune::ui::AppModel*>(model);
    if (appModel == _model)
        return;
    _model = appModel;
    // The next api() call builds a front over the new model. A request already running holds its
    // own shared pointer, so the old front lives until that ends.
    _api.reset();
    emit changed();
}

void MemberSheetState::setMember(const Member& member) {
    if (member == _member)
        return;
    _member = member;
    emit changed();
}

void MemberSheetState::setPointsOn(bool on) {
    if (on == _pointsOn)
        return;
    _pointsOn = on;
    emit changed();
}

void MemberSheetState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void MemberSheetState::setPointsText(const QString& text) {
    if (text == _pointsText)
        return;
    _pointsText = text;
    emit changed();
}

void MemberSheetState::setNoteText(const QString& text) {
    if (text == _noteText)
        return;
    _noteText = text;
    emit changed();
}

QString MemberSheetState::title() const {
    return texts::isolated(texts::memberName(_wording, _member));
}

QString MemberSheetState::sinceLine() const {
    if (_member.since.isEmpty())
        return {};
    return texts::word(_wording, QStringLiteral("memberSince")) + texts::memberDate(_wording, _member.since);
}

QVariantList MemberSheetState::details() const {
    QVariantList rows;
    // The key does double duty: it identifies the row for QML and names the word used as its
    // label.
    const auto row = [&](const char* key, const QString& value, bool selectable) {
        rows.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                                {QStringLiteral("label"), texts::word(_wording, QString::fromLatin1(key))},
                                {QStringLiteral("value"), value},
                                {QStringLiteral("selectable"), selectable}});
    };
    if (!_member.email.isEmpty())
        row("email", _member.email, true);
    if (!_member.phone.isEmpty())
        row("phone", _member.phone, true);
    // Unlike e-mail and phone, these rows appear even for a count of 0 or an unknown offers
    // choice.
    row("orders", texts::number(_wording, _member.orders), false);
    row("bookings", texts::number(_wording, _member.bookings), false);
    row("offersAndNews", texts::offersWord(_wording, _member.offers), false);
    return rows;
}

qint64 MemberSheetState::balance() const {
    // The loaded points win over the figure that came with the member, so the balance follows the
    // answer of a load or a change.
    if (_info)
        return _info->balance;
    return _member.points.value_or(0);
}

QString MemberSheetState::balanceLine() const {
    return texts::balanceLine(_wording, balance());
}

QVariantList MemberSheetState::history() const {
    QVariantList rows;
    if (!_info)
        return rows;
    const QString separator = QLatin1Char(' ') + listSeparatorOf(_wording) + QLatin1Char(' ');
    // Caps the list at the front of the history: 3 movements give 3 rows, 25 give 10.
    const std::size_t shown = std::min<std::size_t>(_info->history.size(), historyShown);
    for (std::size_t at = 0; at < shown; ++at) {
        const Json& entry = _info->history[at];
        const QString when = texts::memberDate(_wording, texts::entryText(entry, "at"));
        rows.append(
            QVariantMap{{QStringLiteral("line"),
                         when + separator + texts::isolated(texts::pointsEntryWords(_wording, entry))},
                        {QStringLiteral("points"), texts::entryPoints(_wording, entry)}});
    }
    return rows;
}

QString MemberSheetState::saveLabel() const {
    return texts::word(_wording, _saving ? QStringLiteral("saving") : QStringLiteral("changePoints"));
}

std::optional<qint64> MemberSheetState::pointsChange(const QString& typed) {
    QString text = typed.trimmed();
    // U+2212 is the typographic minus sign, which number parsing may not take for "-". A typed "
    // −20 " becomes "-20" and gives -20; "0" and "abc" give none.
    text.replace(QChar(0x2212), QLatin1Char('-'));
    const std::optional<qint64> points = BusinessNumberInput::parseInt(text);
    if (!points || *points == 0)
        return std::nullopt;
    return points;
}

void MemberSheetState::start() {
    if (_started)
        return;
    // The flag is set even when points are off, so pointsOn has to be in place before the first
    // call; later calls return without looking at it.
    _started = true;
    if (_pointsOn)
        load();
}

void MemberSheetState::load() {
    if (_loading)
        return;
    // Set before the coroutine starts: a QCoro task runs at once up to its first suspension, so
    // _load may already have finished and cleared the flag when the call returns.
    _loading = true;
    _loadError.clear();
    emit changed();
    // _load handles its own failures; this catches what is thrown before it runs, such as from
    // api() while the arguments are made. The flag must be cleared here, or later loads and
    // changes would be refused.
    try {
        QCoro::connect(_load(api(), _member.id), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(memberSheetLog) << "points not asked for:" << failure.what();
        _loadError = failureSentence(std::current_exception());
        _loading = false;
        emit changed();
    }
}

std::shared_ptr<const CustomersApi> MemberSheetState::api() {
    if (!_api)
        _api = CustomersApi::make(_model.data());
    return _api;
}

// The front and the id are taken by value so that they live in the coroutine's frame while it is
// suspended, whatever happens to _api and _member meanwhile.
QCoro::Task<void> MemberSheetState::_load(std::shared_ptr<const CustomersApi> api, qint64 customer) {
    // The sheet can be deleted during the await. The QPointer then reads null, and until it has
    // been checked the result stays in locals and no member is touched.
    QPointer<MemberSheetState> self = this;
    std::optional<PointsInfo> answer;
    QString failure;
    try {
        auto task = api->points(customer);
        answer = co_await std::move(task);
    } catch (...) {
        failure = failureSentence(std::current_exception());
    }
    // Dropped once the sheet has closed.
    if (!self)
        co_return;
    // On failure _info keeps its earlier content, so a balance loaded before remains visible
    // beside the error.
    if (answer)
        _info = std::move(answer);
    else
        _loadError = failure;
    _loading = false;
    emit changed();
}

void MemberSheetState::adjust() {
    // A load asked for before the change could otherwise answer after it and put the old balance
    // back.
    if (_saving || _loading)
        return;
    const std::optional<qint64> points = pointsChange(_pointsText);
    // Unusable input ends here with a message: nothing is sent and the saving flag stays off.
    if (!points) {
        _saveError = texts::word(_wording, QStringLiteral("pointsProblem"));
        emit changed();
        return;
    }
    _saving = true;
    _saveError.clear();
    emit changed();
    try {
        // The note is copied into the coroutine, so typing on while the request runs does not
        // alter what is sent.
        QCoro::connect(_adjust(api(), _member.id, *points, _noteText), this, [] {});
    } catch (const std::exception& failure) {
        qCWarning(memberSheetLog) << "points change not sent:" << failure.what();
        _saveError = failureSentence(std::current_exception());
        _saving = false;
        emit changed();
    }
}

QCoro::Task<void> MemberSheetState::_adjust(std::shared_ptr<const CustomersApi> api, qint64 customer,
                                            qint64 points, QString note) {
    // The same rule as in _load: members are touched only after the check of self.
    QPointer<MemberSheetState> self = this;
    std::optional<PointsInfo> answer;
    QString failure;
    try {
        auto task = api->adjustPoints(customer, points, std::move(note));
        answer = co_await std::move(task);
    } catch (...) {
        failure = failureSentence(std::current_exception());
    }
    if (!self)
        co_return;
    if (answer) {
        // The answer to a change is a full PointsInfo, so balance and history are current without
        // another load, and an earlier load error no longer applies.
        _info = std::move(answer);
        // Emptying the form also keeps a second press from sending the same change again.
        _pointsText.clear();
        _noteText.clear();
        _loadError.clear();
    } else {
        // The inputs keep what was typed.
        _saveError = failure;
    }
    // The flag drops before the signal, so QML sees the new balance, the inputs and the save label
    // change together.
    _saving = false;
    emit changed();
}

QString MemberSheetState::word(const QString& name) const {
    return texts::word(_wording, name);
}

QVariantMap MemberSheetState::words() const {
    return texts::words(_wording);
}

} // namespace brenvik

#include "moc_member_sheet.cpp"
