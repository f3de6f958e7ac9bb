/*
 * Turns the state of one LocalAi into texts, rows and buttons for QML, and turns button presses
 * back into calls on it. A change signal from LocalAi leads to rebuild, which makes the rows anew
 * and emits changed, so bound properties are read again. press looks its key up in those same
 * rows, so a button's enabled flag governs both its look and its effect. Actions that may fail
 * after a wait run through guarded, which reports a failure through errorShown while the page is
 * shown. open connects to LocalAi unless setAi already did.
 */
#include "brenvik_app/src/local_ai/local_ai_page.h"

#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/src/local_ai/local_ai.h"
#include "brenvik_app/src/local_ai/local_ai_words.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cmath>

namespace brenvik {

namespace {

// The desktop application always runs on a computer.
constexpr bool onComputer = true;

QString deviceWord() {
    return onComputer ? QStringLiteral("computer") : QStringLiteral("phone");
}

struct Pill {
    // Can hold non-ASCII text, such as the ellipsis in "Loading…", so rowOf reads it as UTF-8 and
    // the tone as Latin-1.
    const char* label;
    const char* tone;
};

Pill pillOf(LocalModelStatus status) {
    switch (status) {
    case LocalModelStatus::notDownloaded:
        return {"Not downloaded", "neutral"};
    case LocalModelStatus::downloading:
        return {"Downloading", "blue"};
    case LocalModelStatus::downloaded:
        return {"Downloaded", "neutral"};
    case LocalModelStatus::loading:
        return {"Loading…", "amber"};
    case LocalModelStatus::loaded:
        return {"Loaded", "green"};
    case LocalModelStatus::error:
        return {"Download failed", "red"};
    }
    // Reached only with a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out a status added later.
    return {"", "neutral"};
}

// The key joins action and model id: "load" for model "m1" gives "local-ai-load-m1". press finds
// the button by it, so the buttons of one row must differ in action.
QVariantMap button(const QString& action, const QString& modelId, const QString& label, const char* icon,
                   const char* kind, bool enabled) {
    return {{QStringLiteral("key"), QStringLiteral("local-ai-%1-%2").arg(action, modelId)},
            {QStringLiteral("action"), action},
            {QStringLiteral("label"), label},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("kind"), QString::fromLatin1(kind)},
            {QStringLiteral("enabled"), enabled}};
}

// The task is awaited inside the try, so a failure after it has suspended is swallowed too; a try
// around the plain call would miss that.
QCoro::Task<void> quietly(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // Free space is measured again at the next chance.
    }
}

// Needs a non-null error, because rethrowing a null one is undefined. UserError is tried before
// std::exception so that its own message() is used; something thrown that is neither gets the
// general sentence.
QString errorTextOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::UserError& userError) {
        return userError.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
    }
    return QStringLiteral("Something went wrong.");
}

} // namespace

// _words is built from _locale, which works because the class declares _locale first; members are
// initialised in declaration order.
LocalAiPageModel::LocalAiPageModel(QObject* parent)
    : QObject(parent)
    , _words(appWordsFor(_locale)) {}

void LocalAiPageModel::setAi(LocalAi* ai) {
    if (_aiConnection)
        disconnect(_aiConnection);
    _ai = ai;
    // Runs after _ai is set, so a null argument connects to the shared instance. The explicit
    // this-> is needed because the parameter hides the method of the same name.
    _aiConnection = connect(&this->ai(), &platform::Notifier::changed, this, &LocalAiPageModel::rebuild);
    rebuild();
}

LocalAi& LocalAiPageModel::ai() const {
    return _ai ? *_ai : LocalAi::shared();
}

void LocalAiPageModel::setLocale(const QString& locale) {
    if (locale == _locale)
        return;
    // Fetched before _locale changes, so if this throws, the old locale and its words stay paired.
    _words = appWordsFor(locale);
    _locale = locale;
    rebuild();
}

const AppLocalizations& LocalAiPageModel::words() const {
    return *_words;
}

QString LocalAiPageModel::say(const QString& message) const {
    return LocalAiWords::say(words(), message);
}

bool LocalAiPageModel::rtl() const {
    return words().isPersian();
}

bool LocalAiPageModel::ready() const {
    return ai().isReady();
}

bool LocalAiPageModel::supported() const {
    return ai().device().supported;
}

QString LocalAiPageModel::subtitle() const {
    return QStringLiteral("Read receipts and answer questions on this ") + deviceWord() +
           QStringLiteral(
               ": it works offline, costs nothing per use, and the photos never leave it. The models take "
               "storage space, and use memory") +
           (onComputer ? QString() : QStringLiteral(" and battery")) + QStringLiteral(" while they work.");
}

QString LocalAiPageModel::unsupportedText() const {
    return ai().device().reason.value_or(QStringLiteral("This ") + deviceWord() +
                                         QStringLiteral(" can't run the AI models."));
}

bool LocalAiPageModel::preferOnDevice() const {
    return ai().preferOnDevice();
}

QString LocalAiPageModel::preferNote() const {
    return ai().hasModel()
               ? QStringLiteral("Saves cost even when you're online. Without a connection it's used anyway.")
               : QStringLiteral("Download a model below first; until then the online AI is used.");
}

// Empty until a reading exists, so an unknown amount is not shown as zero.
QString LocalAiPageModel::freeText() const {
    const auto free = ai().freeBytes();
    return free ? sizeText(*free) + QStringLiteral(" free") : QString();
}

QString LocalAiPageModel::memoryNote() const {
    return ai().memoryNote(onComputer);
}

// The unit is chosen before rounding: 999,600,000 bytes give "1000 MB", while 1,000,000,000 give
// "1.0 GB".
QString LocalAiPageModel::sizeText(qint64 bytes) {
    if (bytes < 1'000'000'000)
        return QString::number(std::llround(double(bytes) / 1e6)) + QStringLiteral(" MB");
    return QString::number(double(bytes) / 1e9, 'f', 1) + QStringLiteral(" GB");
}

// The prefix must be one word at the very start: "StateError: No file" becomes "No file", but
// "Load Error: No file" stays as it is.
QString LocalAiPageModel::withoutErrorPrefix(const QString& text) {
    static const QRegularExpression prefix(QStringLiteral("^\\w*(Exception|Error):\\s*"));
    QString cleaned = text;
    return cleaned.remove(prefix);
}

// The index must lie within models(), as it is not checked here; rebuild passes each position in
// turn.
QVariantMap LocalAiPageModel::rowOf(int index) const {
    LocalAi& local = ai();
    const LocalModel& m = local.models()[size_t(index)];
    const LocalModelState s = local.stateOf(m.id);
    const Pill pill = pillOf(s.status);
    QString note = m.note;
    if (onComputer)
        note.replace(QStringLiteral("phones"), QStringLiteral("computers"));
    const QString separator = words().isPersian() ? QStringLiteral("،") : QStringLiteral("·");
    const auto memoryMb = local.device().memoryMb;
    // Warns when the device has less than 85% of the recommended memory. For 8 GB the limit is 8 ×
    // 1024 × 0.85 = 6963.2 MB, so 6900 MB warns and 7000 MB does not. An unknown memory size gives
    // no warning.
    const bool shortOfMemory = memoryMb && double(m.memoryGb) * 1024 * 0.85 > double(*memoryMb);
    const auto spaceProblem = local.spaceProblem(m);
    // Loading, unloading and deleting wait for an idle LocalAi. Download and cancel ignore this,
    // since downloads run beside the queued work.
    const bool idle = local.busy() == 0;

    QVariantList buttons;
    switch (s.status) {
    case LocalModelStatus::notDownloaded:
    case LocalModelStatus::error:
        buttons << button("download", m.id, words().word(QStringLiteral("download")), "download", "accent",
                          !spaceProblem);
        break;
    case LocalModelStatus::downloading:
        buttons << button("cancel", m.id, QStringLiteral("Cancel"), "close", "normal", true);
        break;
    case LocalModelStatus::downloaded:
        buttons << button("load", m.id, QStringLiteral("Load"), "memory", "primary", idle)
                << button("delete", m.id, QStringLiteral("Delete"), "delete", "normal", idle);
        break;
    case LocalModelStatus::loading:
        // Shares its key with the Load button it replaces, but is disabled, so press ignores a
        // second click while the model loads.
        buttons << button("load", m.id, QStringLiteral("Loading…"), "memory", "normal", false);
        break;
    case LocalModelStatus::loaded:
        buttons << button("unload", m.id, QStringLiteral("Unload"), "eject", "normal", idle)
                << button("delete", m.id, QStringLiteral("Delete"), "delete", "normal", idle);
        break;
    }

    // The space sentence belongs to the states that offer a download; in the others it would
    // explain a button that is not there.
    const bool mayShowSpace =
        s.status == LocalModelStatus::notDownloaded || s.status == LocalModelStatus::error;
    // The percentage is rounded down, so a progress of 0.999 shows 99% and does not claim
    // completion early. Space and error sentences go through say for translation.
    return {
        {QStringLiteral("key"), QStringLiteral("local-ai-model-") + m.id},
        {QStringLiteral("id"), m.id},
        {QStringLiteral("name"), m.name},
        {QStringLiteral("readsPictures"), m.readsPictures},
        {QStringLiteral("pillLabel"), QString::fromUtf8(pill.label)},
        {QStringLiteral("pillTone"), QString::fromLatin1(pill.tone)},
        {QStringLiteral("note"), note},
        {QStringLiteral("sizeLine"), sizeText(m.sizeBytes) + QStringLiteral(" download, Wi-Fi recommended ") +
                                         separator + QLatin1Char(' ') + m.licence +
                                         QStringLiteral(" licence")},
        {QStringLiteral("memoryWarning"),
         shortOfMemory
             ? QStringLiteral("This ") + deviceWord() + QStringLiteral(" may be short of memory for it (") +
                   QString::number(m.memoryGb) + QStringLiteral(" GB recommended).")
             : QString()},
        {QStringLiteral("downloading"), s.status == LocalModelStatus::downloading},
        {QStringLiteral("progress"), s.progress},
        {QStringLiteral("progressText"), QString::number(int(std::floor(s.progress * 100))) +
                                             QStringLiteral("% of ") + sizeText(m.sizeBytes)},
        {QStringLiteral("spaceText"), mayShowSpace && spaceProblem ? say(*spaceProblem) : QString()},
        {QStringLiteral("errorText"), s.error ? say(*s.error) : QString()},
        {QStringLiteral("buttons"), buttons},
        {QStringLiteral("last"), index + 1 == int(local.models().size())},
    };
}

void LocalAiPageModel::rebuild() {
    QVariantList rows;
    for (int i = 0; i < int(ai().models().size()); ++i)
        rows.append(rowOf(i));
    // Replaced in one step after all rows are made, and before the signal, so listeners that read
    // rows at once get the new list.
    _rows = rows;
    emit changed();
}

void LocalAiPageModel::open() {
    _shown = true;
    // Without this a page that was given no LocalAi would have no rows and hear no changes.
    // Reopening keeps the existing connection.
    if (!_aiConnection)
        setAi(_ai);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app && !_foregroundConnection) {
        _foregroundConnection =
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                // The connection outlives close, hence the check of _shown at each event. Free
                // space may have changed while another application was in front.
                if (state == Qt::ApplicationActive && _shown && ai().device().supported)
                    quietly(ai().refreshFreeSpace());
            });
    }
    whenOpened();
}

void LocalAiPageModel::close() {
    _shown = false;
}

// After the first wait this touches just the local pointer and no member, so the page model may be
// destroyed meanwhile. The pointer turns null if the LocalAi goes away, and is tested again before
// its next use.
QCoro::Task<void> LocalAiPageModel::whenOpened() {
    QPointer<LocalAi> local(&ai());
    try {
        co_await local->ready();
        if (local && local->device().supported)
            co_await local->refreshFreeSpace();
    } catch (...) {
        // The page keeps its placeholder; the failure is not shown.
    }
}

void LocalAiPageModel::press(const QString& key) {
    for (const QVariant& row : std::as_const(_rows)) {
        for (const QVariant& entry : row.toMap().value(QStringLiteral("buttons")).toList()) {
            const QVariantMap found = entry.toMap();
            if (found.value(QStringLiteral("key")).toString() != key)
                continue;
            if (!found.value(QStringLiteral("enabled")).toBool())
                return;
            // Action and id are copied out before the call, because it may signal a change and
            // make rebuild replace _rows while this loop still stands in it.
            const QString action = found.value(QStringLiteral("action")).toString();
            const QString id = row.toMap().value(QStringLiteral("id")).toString();
            if (action == QLatin1String("download"))
                guarded(ai().download(id));
            else if (action == QLatin1String("cancel"))
                ai().cancelDownload(id);
            else if (action == QLatin1String("load"))
                guarded(ai().load(id));
            else if (action == QLatin1String("unload"))
                guarded(ai().unload());
            else if (action == QLatin1String("delete")) {
                // Deletes nothing yet: a non-empty id opens the question, and confirmDelete does
                // the work.
                _deleteId = id;
                emit changed();
            }
            return;
        }
    }
}

void LocalAiPageModel::setPrefer(bool value) {
    guarded(ai().setPreferOnDevice(value));
}

// Empty when no deletion is pending or the id is not in the catalogue.
QString LocalAiPageModel::deleteTitle() const {
    for (const LocalModel& m : ai().models()) {
        if (m.id == _deleteId)
            return QStringLiteral("Delete ") + m.name + QLatin1Char('?');
    }
    return QString();
}

QString LocalAiPageModel::deleteText() const {
    for (const LocalModel& m : ai().models()) {
        if (m.id == _deleteId)
            return QStringLiteral("It frees ") + sizeText(m.sizeBytes) + QStringLiteral(" on this ") +
                   deviceWord() + QStringLiteral(". You can download it again later.");
    }
    return QString();
}

void LocalAiPageModel::confirmDelete() {
    // The id is taken and cleared first, so the question closes before the deletion starts and a
    // second confirmation finds nothing to delete.
    const QString id = std::exchange(_deleteId, QString());
    emit changed();
    if (!id.isEmpty())
        guarded(ai().deleteModel(id));
}

void LocalAiPageModel::dismissDelete() {
    if (_deleteId.isEmpty())
        return;
    _deleteId.clear();
    emit changed();
}

// Callers drop the returned task, so failures have to be dealt with in here. The model may be
// destroyed during the wait, which is why members are reached through self afterwards.
QCoro::Task<void> LocalAiPageModel::guarded(QCoro::Task<void> action) {
    QPointer<LocalAiPageModel> self(this);
    std::exception_ptr failure;
    try {
        co_await std::move(action);
    } catch (...) {
        failure = std::current_exception();
    }
    // The order matters: self is tested before _shown is read through it. An action started before
    // close still reports its failure if the page has been opened again by then.
    if (!failure || !self || !self->_shown)
        co_return;
    // The prefix goes first, because say compares whole sentences and would not recognise one that
    // starts with "StateError: ".
    emit self->errorShown(self->say(withoutErrorPrefix(errorTextOf(failure))));
}

} // namespace brenvik

#include "moc_local_ai_page.cpp"
