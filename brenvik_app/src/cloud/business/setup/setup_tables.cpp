/*
 * Reads and saves a business's number of tables and chairs through one request that either views
 * or saves. The first start of the step sends the view request and fills two text fields, which
 * then hold whatever is typed. save turns the texts into numbers, checks their ranges and sends
 * them. Until the read has succeeded save refuses, so values that were never shown cannot
 * overwrite the stored ones.
 */
#include "brenvik_app/src/cloud/business/setup/setup_tables.h"

#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/views/wordmark.h"
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>
#include <QPointer>

namespace brenvik {

Q_LOGGING_CATEGORY(lcSetupTables, "brenvik.business.setup.tables")

namespace {

// These limits are also written out in the message in save, in both languages; change them
// together.
constexpr qint64 kMostTables = 200;
constexpr qint64 kMostChairs = 40;

QString tablesText(const QString& wording, const char* english, const char* persian) {
    return inWording(wording, QString::fromUtf8(persian), QString::fromUtf8(english));
}

// The text for a field that may come as a number or a string. A fraction is cut off, so 8.7 gives
// "8"; null or a missing value gives an empty text.
QString numberText(const Json& value) {
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(qint64(value.get<double>()));
    return value.is_string() ? platform::stringOf(value) : QString();
}

} // namespace

// The presence of a count decides the action: with one it is "save", without it "view". api is a
// reference and is used before the co_await only, since the caller's object need not last until
// the answer comes.
QCoro::Task<Json> setupTables(const RpcBusinessApi& api, qint64 app, std::optional<qint64> count,
                              std::optional<qint64> chairs) {
    auto* remote = dynamic_cast<RemoteModel*>(api.model());
    // Also true when the api has no model at all, as the cast of a null pointer gives null.
    if (!remote)
        throw BusinessNotConnected();
    Json body{{"app", app}, {"action", count ? "save" : "view"}};
    if (count)
        body["table_count"] = *count;
    if (chairs)
        body["chairs_per_table"] = *chairs;
    auto sending = remote->tableSetup(std::move(body));
    Json answer = co_await std::move(sending);
    co_return answer;
}

SetupTablesState::SetupTablesState(QObject* parent)
    : SetupBodyState(parent) {}

void SetupTablesState::setCount(const QString& count) {
    // An unchanged text sends no signal, so a field that writes back what it was just given does
    // not start another round of updates.
    if (count == _count)
        return;
    _count = count;
    emit changed();
}

void SetupTablesState::setChairs(const QString& chairs) {
    if (chairs == _chairs)
        return;
    _chairs = chairs;
    emit changed();
}

QVariantMap SetupTablesState::words() const {
    const QString wording = flow() ? flow()->wording() : QStringLiteral("en");
    return {
        {QStringLiteral("count"), tablesText(wording, "How many tables do you have?", "چند میز دارید؟")},
        {QStringLiteral("chairs"),
         tablesText(wording, "Chairs per table (optional)", "صندلی هر میز (اختیاری)")},
        {QStringLiteral("chairsHint"), tablesText(wording, "4", "4")},
        {QStringLiteral("about"),
         tablesText(
             wording,
             "We’ll create your tables and place chairs around each one. You can change individual seat "
             "counts, shapes and rooms in Live restaurant. Existing tables stay as they are.",
             "میزهایتان را می‌سازیم و دور هرکدام صندلی می‌چینیم. "
             "تعداد "
             "صندلی، "
             "شکل "
             "و "
             "سالن "
             "هر "
             "میز "
             "را "
             "می‌توانید در «رستوران زنده» تغییر دهید. میزهای "
             "موجود "
             "همان‌طور "
             "می‌مانند.")},
        {QStringLiteral("loadFailed"),
         tablesText(wording, "Your tables could not be loaded. Continue later and try again.",
                    "میزهای شما بارگیری نشد. بعداً ادامه دهید و دوباره تلاش کنید.")},
    };
}

// No value without a flow, an overview or an app. Callers turn that into BusinessNotConnected
// before sending.
std::optional<qint64> SetupTablesState::app() const {
    if (!flow() || !flow()->overview())
        return std::nullopt;
    return flow()->overview()->app;
}

QCoro::Task<Json> SetupTablesState::send(qint64 app, std::optional<qint64> count,
                                         std::optional<qint64> chairs) const {
    // A _send that has been set takes the place of the real request. Without it the flow is
    // needed, which callers ensure by getting the app id from app() first.
    if (_send)
        return _send(app, count, chairs);
    return setupTables(flow()->api(), app, count, chairs);
}

void SetupTablesState::started() {
    // The read is started once; a second one could overwrite what has been typed in the meantime.
    if (_asked)
        return;
    _asked = true;
    platform::startGuarded(this, _load());
}

QCoro::Task<void> SetupTablesState::_load() {
    const QPointer<SetupTablesState> self(this);
    bool failed = false;
    Json answer;
    try {
        const std::optional<qint64> shown = app();
        if (!shown)
            throw BusinessNotConnected();
        auto reading = send(*shown, std::nullopt, std::nullopt);
        answer = co_await std::move(reading);
    } catch (...) {
        // Kept in a local variable, because the object may be gone by now and its members may not
        // be touched before the check of self.
        failed = true;
        qCInfo(lcSetupTables) << "The tables could not be read.";
    }
    if (!self)
        co_return;
    if (!failed) {
        const Json& count = platform::fields::member(answer, "table_count");
        // A count of 0 is shown as an empty field, while 6 gives "6".
        _count = count.is_number() && count.get<double>() == 0 ? QString() : numberText(count);
        _chairs = numberText(platform::fields::member(answer, "chairs_per_table"));
    }
    _failed = failed;
    // Cleared after a failure too, so the wait ends either way; _failed is what keeps save
    // refusing.
    _loading = false;
    emit changed();
}

QCoro::Task<bool> SetupTablesState::save() {
    if (_loading || _failed)
        co_return false;
    const std::optional<qint64> tables = BusinessNumberInput::parseInt(_count.trimmed());
    const QString chairsText = _chairs.trimmed();
    // Blank chairs become no value and are left out of the request; the 4 that the message speaks
    // of is not filled in here.
    const std::optional<qint64> chairs =
        chairsText.isEmpty() ? std::nullopt : BusinessNumberInput::parseInt(chairsText);
    const bool tablesFine = tables && *tables >= 1 && *tables <= kMostTables;
    // The text is asked as well as the number, to tell blank from unreadable: both leave chairs
    // without a value, but only blank is accepted. 1 and 40 themselves pass, 0 and 41 do not.
    const bool chairsFine = chairsText.isEmpty() || (chairs && *chairs >= 1 && *chairs <= kMostChairs);
    if (!tablesFine || !chairsFine) {
        const QString wording = flow() ? flow()->wording() : QStringLiteral("en");
        co_return fail(
            tablesText(wording, "Enter 1–200 tables and 1–40 chairs per table, or leave chairs blank for 4.",
                       "۱ تا ۲۰۰ میز و ۱ تا ۴۰ صندلی برای هر میز وارد کنید، یا صندلی را خالی بگذارید تا ۴ در "
                       "نظر گرفته شود."));
    }
    const std::optional<qint64> shown = app();
    if (!shown)
        throw BusinessNotConnected();
    // A failed request leaves save as an exception. Nothing of this object is used after the wait,
    // so no check of its lifetime follows.
    auto saving = send(*shown, tables, chairs);
    co_await std::move(saving);
    co_return true;
}

} // namespace brenvik

#include "moc_setup_tables.cpp"
