/*
 * Feeds the speech page by copying engine state into two live lists and forwarding the page's
 * actions to the engine. stateChanged() rebuilds both sets of rows from the catalogue, the model
 * paths and the running downloads, then emits changed() so that bound properties are read again.
 * The first such call with services ready also starts the tool check, whose result lands later in
 * _status and drives the pills. The coroutines hold a QPointer across their waits, since the page
 * may be destroyed meanwhile.
 */
#include "harlune/ui/desktop/engine_pages/speech_page_model.h"

#include "harlune/ui/desktop/engine_pages/speech_rows.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QPointer>

#include <utility>

namespace harlune::desk {

namespace {

// `voice` chooses which path lookup tells whether an entry is downloaded, so it has to match the
// list passed in: true for tts, false for stt.
QList<ui::LiveList::Entry> rowsOf(const QList<SpeechEntry>& entries, bool voice, const Speech& speech,
                                  const QString& inUse, const QMap<QString, double>& downloads) {
    QList<ui::LiveList::Entry> rows;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const SpeechEntry& entry = entries.at(i);
        SpeechRowFacts facts;
        facts.downloaded =
            (voice ? speech.voicePath(entry.id) : speech.whisperModelPath(entry.id)).has_value();
        facts.inUse = entry.id == inUse;
        // An id missing from the map leaves `downloading` as nullopt. A lookup with a default
        // would give 0.0 instead, which the row shows as a download at its start.
        if (const auto running = downloads.constFind(entry.id); running != downloads.cend())
            facts.downloading = *running;
        rows.append({entry.id, speechRowItem(entry, voice, facts, i == entries.size() - 1)});
    }
    return rows;
}

// The result points into `entries`, so it is valid just while that list lives unchanged; an
// unknown id gives nullptr.
const SpeechEntry* entryOf(const QList<SpeechEntry>& entries, const QString& id) {
    for (const SpeechEntry& entry : entries) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

SpeechPageModel::SpeechPageModel(QObject* parent)
    : DeskViewModel(parent)
    , _hearing(new ui::LiveList(this))
    , _voices(new ui::LiveList(this)) {}

SpeechPageModel::~SpeechPageModel() = default;

QString SpeechPageModel::hearingPill() const {
    return desk::hearingPill(_status).label;
}

QString SpeechPageModel::hearingPillTone() const {
    return desk::hearingPill(_status).tone;
}

QString SpeechPageModel::voicesPill() const {
    return desk::voicesPill(_status).label;
}

QString SpeechPageModel::voicesPillTone() const {
    return desk::voicesPill(_status).tone;
}

QAbstractItemModel* SpeechPageModel::hearingRows() const {
    return _hearing;
}

QAbstractItemModel* SpeechPageModel::voiceRows() const {
    return _voices;
}

bool SpeechPageModel::servicesReady() const {
    return engine() && engine()->gate() != Gate::loading;
}

bool SpeechPageModel::optionalVoiceAvailable() const {
    return engine() && engine()->voiceEngine() != nullptr;
}

void SpeechPageModel::setSentence(const QString& sentence) {
    // Returning on an equal value keeps a two-way QML binding from signalling in circles.
    if (sentence == _sentence)
        return;
    _sentence = sentence;
    emit sentenceChanged();
}

void SpeechPageModel::stateChanged() {
    if (!servicesReady()) {
        _hearing->apply({});
        _voices->apply({});
        emit changed();
        return;
    }
    if (!_statusAsked) {
        // Raised before the task starts, because state changes that arrive during the wait would
        // otherwise start further checks.
        _statusAsked = true;
        run(askStatus());
    }
    AppEngine& app = *engine();
    const Speech& speech = app.speech();
    const Downloads& downloads = app.downloads();
    _hearing->apply(
        rowsOf(app.catalog().stt, false, speech, downloads.sttModel(), downloads.speechDownloads()));
    _voices->apply(
        rowsOf(app.catalog().tts, true, speech, downloads.ttsVoice(), downloads.speechDownloads()));
    emit changed();
}

QCoro::Task<void> SpeechPageModel::askStatus() {
    QPointer<SpeechPageModel> self(this);
    auto asking = engine()->speech().status();
    const SpeechStatus status = co_await std::move(asking);
    // The model may be gone after the wait, and writing _status would then touch freed memory.
    if (!self)
        co_return;
    _status = status;
    emit changed();
}

void SpeechPageModel::download(bool voice, const QString& id) {
    if (!servicesReady())
        return;
    AppEngine& app = *engine();
    const SpeechEntry* entry = entryOf(voice ? app.catalog().tts : app.catalog().stt, id);
    // An id that isn't in the catalogue and one whose download is already running are both
    // ignored.
    if (!entry || app.downloads().speechDownloads().contains(id))
        return;
    run(app.downloads().downloadSpeechModel(*entry, voice));
}

void SpeechPageModel::use(bool voice, const QString& id) {
    if (!servicesReady() || id.isEmpty())
        return;
    if (voice)
        engine()->downloads().setTtsVoice(id);
    else
        engine()->downloads().setSttModel(id);
}

void SpeechPageModel::downloadOptionalVoice() {
    // fetchOptionalVoice() raises _optionalBusy before its first wait, so a second press returns
    // here until Done lowers the flag.
    if (!optionalVoiceAvailable() || _optionalBusy)
        return;
    run(fetchOptionalVoice());
}

QCoro::Task<void> SpeechPageModel::fetchOptionalVoice() {
    QPointer<SpeechPageModel> self(this);
    _optionalBusy = true;
    emit changed();
    // Cleared whether the download ends well or not.
    struct Done {
        // Clearing in a destructor covers a download that throws as well as one that returns. The
        // pointer turns null if the model is destroyed first, and then there is no flag left to
        // reset.
        QPointer<SpeechPageModel> model;
        ~Done() {
            if (model) {
                model->_optionalBusy = false;
                emit model->changed();
            }
        }
    } done{self};
    auto fetching = engine()->voiceEngine()->models().downloadOptionalVoice();
    co_await std::move(fetching);
    if (self)
        toast(QStringLiteral("Model downloaded. Still off until local benchmark approval."));
}

void SpeechPageModel::speak() {
    if (!servicesReady())
        return;
    run(engine()->downloads().sayWithVoice(_sentence, engine()->downloads().ttsVoice()));
}

} // namespace harlune::desk

#include "moc_speech_page_model.cpp"
