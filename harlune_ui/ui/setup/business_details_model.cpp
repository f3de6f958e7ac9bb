/*
 * Runs the page where an owner fills in the details of a business: it loads the current ones into
 * text controllers, gathers dictation, files, photos and a map pin, and sends everything in one
 * save. User actions start coroutines through launch(), which shows whatever failure a task did
 * not handle itself. A task can outlive the page, so it holds a QPointer to it and checks that
 * after waiting, before it touches a member. The flags _picking, _recording, _stopping and _saving
 * are raised before the wait they cover, which keeps a second press from starting the same work
 * twice. State changes are announced through the one signal changed().
 */
#include "harlune_ui/ui/setup/business_details_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/setup/business_details_words.h"
#include "harlune_ui/ui/shared/photo_for_upload.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "platform/async/off_loop.h"
#include "platform/core/user_error.h"
#include "platform/media/sound_recorder.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <QQmlEngine>

#include <utility>

namespace harlune::ui {

namespace dw = details_words;

namespace {

Q_LOGGING_CATEGORY(businessDetailsLog, "harlune.ui.details")

constexpr int kDetailsListPhotosPerPick = 10;
// The limits count for one pick, not for the page: two picks of 12 leave 24 photos on it.
constexpr int kDetailsPhotosPerPick = 12;
constexpr int kDetailsLogoWidth = 800;
constexpr int kDetailsPhotoWidth = 2000;
// A menu as a text file is small; a bigger file is surely not one.
constexpr qint64 kDetailsMaxListFileBytes = 8 * 1024 * 1024;

const QStringList& detailsPhotoExtensions() {
    static const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                           QStringLiteral("png"), QStringLiteral("webp")};
    return extensions;
}

// Throws a UserError that names only the last part of the path, such as "menu.txt" for
// "/home/me/menu.txt". The size is checked before reading, so a huge file is never loaded into
// memory; a file of exactly the limit, 8388608 bytes, still passes.
QString readDetailsTextFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("Couldn't read the file %1.").arg(path.section(u'/', -1)));
    if (file.size() > kDetailsMaxListFileBytes)
        throw platform::UserError(
            QStringLiteral("The file %1 is too big for a menu or price list.").arg(path.section(u'/', -1)));
    // Malformed sequences become replacement characters; the file is never refused for them.
    return QString::fromUtf8(file.readAll());
}

// Goes by the leading bytes and not by the file name. It needs at least 12 bytes to know a WebP
// picture.
QString detailsPictureMime(const QByteArray& start) {
    if (start.startsWith("\x89PNG"))
        return QStringLiteral("image/png");
    if (start.startsWith("\xFF\xD8"))
        return QStringLiteral("image/jpeg");
    // "RIFF" also starts other formats, so the name after the four size bytes, at offset 8, has to
    // match as well.
    if (start.startsWith("RIFF") && start.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return QStringLiteral("application/octet-stream");
}

} // namespace

// The controllers are children of this object, so Qt deletes them together with it.
BusinessDetailsModel::BusinessDetailsModel(QObject* parent)
    : QObject(parent)
    , _name(new TextController(this))
    , _phone(new TextController(this))
    , _email(new TextController(this))
    , _address(new TextController(this))
    , _hours(new TextController(this))
    , _about(new TextController(this))
    , _listText(new TextController(this)) {
    // The order of the keys is kept in _socials, and saveTask() sends the networks in that order.
    for (const QString& key : socialNetworkKeys())
        _socials.append({key, new TextController(this)});
    // "Check it on the map" follows the address as it is typed.
    connect(_address, &TextController::textChanged, this, &BusinessDetailsModel::changed);
}

// Emits finished() if the page was not closed before, then ends a recording that is still running.
// The recorder belongs to the app and would otherwise go on after the page is gone.
BusinessDetailsModel::~BusinessDetailsModel() {
    pageClosed();
    // A dictation still running when the page goes is ended; its note is removed once the recorder let go.
    if (_recording) {
        if (AppModel* model = app()) {
            // The lambda captures nothing and takes the app and the note as parameters. Parameters
            // live in the coroutine's own frame, so they last until the recorder has stopped, long
            // after this destructor returned.
            auto stopping = [](QPointer<AppModel> owner, VoiceNoteFile note) -> QCoro::Task<void> {
                try {
                    if (owner) {
                        auto stop = owner->soundRecorder().stop();
                        co_await std::move(stop);
                    }
                } catch (const std::exception& failure) {
                    qCWarning(businessDetailsLog) << "ending the dictation:" << failure.what();
                }
                note.remove();
            };
            // The app is the context here, since this object is already being destroyed.
            QCoro::connect(stopping(QPointer<AppModel>(model), std::move(_note)), model, [] {});
        }
    }
}

QObject* BusinessDetailsModel::model() const {
    return _model;
}

// Like the other setters it returns early on an equal value, so a binding that writes the same
// value back does not set off another changed().
void BusinessDetailsModel::setModel(QObject* model) {
    if (_model == model)
        return;
    _model = model;
    Q_EMIT changed();
}

// Null when no model is set, when it was deleted or when the object is of another type.
AppModel* BusinessDetailsModel::app() const {
    return qobject_cast<AppModel*>(_model.data());
}

void BusinessDetailsModel::setAppId(qint64 id) {
    if (_appId == id)
        return;
    _appId = id;
    Q_EMIT changed();
}

void BusinessDetailsModel::setJustMade(bool justMade) {
    if (_justMade == justMade)
        return;
    _justMade = justMade;
    Q_EMIT changed();
}

void BusinessDetailsModel::setView(QQuickItem* view) {
    if (_view == view)
        return;
    _view = view;
    Q_EMIT changed();
}

// A QVariantMap sorts by key, so "facebook" comes before "instagram" here; take the display order
// from socialNetworkKeys().
QVariantMap BusinessDetailsModel::socials() const {
    QVariantMap map;
    for (const auto& [key, controller] : _socials)
        map.insert(key, QVariant::fromValue<QObject*>(controller));
    return map;
}

QString BusinessDetailsModel::intro() const {
    return (_justMade ? dw::introMade : QString()) + dw::intro;
}

QString BusinessDetailsModel::examplesText() const {
    if (!hasExamples())
        return {};
    return dw::examplesBefore + _details->examples.join(QStringLiteral(", ")) + dw::examplesAfter;
}

QString BusinessDetailsModel::listSectionTitle() const {
    const QString title =
        _details && !_details->listTitle.isEmpty() ? _details->listTitle : dw::listTitleFallback;
    return dw::listTitleBefore + title;
}

// The sentence with the count is put in front only when at least one entry exists; before loading,
// or with a count of 0, only the general text is shown.
QString BusinessDetailsModel::listIntro() const {
    QString text;
    if (_details && _details->listCount >= 1)
        text = dw::listHasBefore + QString::number(_details->listCount) + dw::listHasAfter;
    return text + dw::listIntro;
}

// Looks at the latitude alone; a pick on the map sets both coordinates together.
QString BusinessDetailsModel::mapLabel() const {
    return _lat ? dw::movePin : dw::chooseOnMap;
}

bool BusinessDetailsModel::canCheckOnMap() const {
    return !_address->text().trimmed().isEmpty();
}

QVariantList BusinessDetailsModel::listPhotos() const {
    QVariantList list;
    for (const PagePhoto& photo : _listPhotos)
        list.append(QVariantMap{{QStringLiteral("name"), photo.fileName}});
    return list;
}

// Each picture is handed over as a data URL built from the base64 text kept for the save, so it
// can be shown without a file.
QVariantList BusinessDetailsModel::photos() const {
    QVariantList list;
    for (const PagePhoto& photo : _photos) {
        // 32 base64 characters decode to 24 bytes, enough for the 12 that detailsPictureMime()
        // looks at, without decoding the whole picture.
        const QByteArray start = QByteArray::fromBase64(photo.data.left(32).toLatin1());
        list.append(
            QVariantMap{{QStringLiteral("kind"), photo.kind},
                        {QStringLiteral("label"), photoKindLabel(photo.kind)},
                        {QStringLiteral("name"), photo.fileName},
                        {QStringLiteral("source"),
                         QStringLiteral("data:%1;base64,%2").arg(detailsPictureMime(start), photo.data)}});
    }
    return list;
}

QVariantList BusinessDetailsModel::photoKinds() const {
    QVariantList list;
    for (const PhotoKind& kind : businessPhotoKinds())
        list.append(QVariantMap{{QStringLiteral("kind"), kind.kind}, {QStringLiteral("label"), kind.label}});
    return list;
}

void BusinessDetailsModel::setImprovePhotos(bool on) {
    if (_improvePhotos == on)
        return;
    _improvePhotos = on;
    Q_EMIT changed();
}

void BusinessDetailsModel::setReplaceExamples(bool on) {
    if (_replaceExamples == on)
        return;
    _replaceExamples = on;
    Q_EMIT changed();
}

QString BusinessDetailsModel::saveLabel() const {
    return _saving ? dw::saving : dw::save;
}

// The page finds its texts by these keys, so a key renamed here has to be renamed where it is
// read.
QVariantMap BusinessDetailsModel::words() {
    return {
        {QStringLiteral("title"), dw::title},
        {QStringLiteral("later"), dw::later},
        {QStringLiteral("contact"), dw::contact},
        {QStringLiteral("name"), dw::name},
        {QStringLiteral("phone"), dw::phone},
        {QStringLiteral("email"), dw::email},
        {QStringLiteral("address"), dw::address},
        {QStringLiteral("addressHint"), dw::addressHint},
        {QStringLiteral("checkOnMap"), dw::checkOnMap},
        {QStringLiteral("hours"), dw::hours},
        {QStringLiteral("hoursHint"), dw::hoursHint},
        {QStringLiteral("about"), dw::about},
        {QStringLiteral("aboutHint"), dw::aboutHint},
        {QStringLiteral("socialMedia"), dw::socialMedia},
        {QStringLiteral("listField"), dw::listField},
        {QStringLiteral("listHint"), dw::listHint},
        {QStringLiteral("listPhotos"), dw::listPhotos},
        {QStringLiteral("listFile"), dw::listFile},
        {QStringLiteral("photos"), dw::photos},
        {QStringLiteral("photosIntro"), dw::photosIntro},
        {QStringLiteral("improve"), dw::improve},
        {QStringLiteral("improveLine"), dw::improveLine},
        {QStringLiteral("replaceExamples"), dw::replaceExamples},
        {QStringLiteral("replaceExamplesLine"), dw::replaceExamplesLine},
        {QStringLiteral("savingNote"), dw::savingNote},
        {QStringLiteral("doneTitle"), dw::doneTitle},
        {QStringLiteral("doneLine"), dw::doneLine},
        {QStringLiteral("done"), dw::done},
        {QStringLiteral("remove"), dw::remove},
    };
}

QStringList BusinessDetailsModel::doneLines() const {
    QStringList lines;
    for (const QString& note : _notes)
        lines.append(dw::doneBullet + note);
    return lines;
}

// Only "about" and "list" can be dictated into. Any other name gives null, and dictationTask()
// then ends without doing anything.
TextController* BusinessDetailsModel::fieldController(const QString& field) const {
    if (field == QLatin1String("about"))
        return _about;
    if (field == QLatin1String("list"))
        return _listText;
    return nullptr;
}

// While "about" records, its button shows stop and the one for "list" is disabled. During
// transcription _recording is already false but _stopping still true, so both show a disabled
// microphone.
QVariantMap BusinessDetailsModel::micLook(const QString& field) const {
    const bool mine = _recording && _dictating == field;
    const bool other = _recording && _dictating != field;
    return {{QStringLiteral("tooltip"), mine ? dw::stopDictation : dw::dictate},
            {QStringLiteral("icon"), mine ? QStringLiteral("stop") : QStringLiteral("mic")},
            {QStringLiteral("stop"), mine},
            {QStringLiteral("enabled"), !other && !_stopping}};
}

// A picker that was set comes first. Otherwise one is made on first use and kept, which needs a
// view that belongs to a QML engine. The tasks call this inside their try blocks, so the UserError
// thrown without an engine is shown as a message.
FilePicker& BusinessDetailsModel::picker() {
    if (_picker)
        return *_picker;
    if (!_ownPicker) {
        QQmlEngine* engine = _view ? qmlEngine(_view) : nullptr;
        if (!engine)
            throw platform::UserError(QStringLiteral("Files cannot be chosen here."));
        _ownPicker = std::make_unique<QuickFilePicker>(*engine, _view);
    }
    return *_ownPicker;
}

// Does nothing without a model, so failures can be reported at any time.
void BusinessDetailsModel::toast(const QString& text) {
    if (AppModel* model = app())
        model->toast(text);
}

void BusinessDetailsModel::showFailure(const std::exception& failure) {
    qCWarning(businessDetailsLog) << failure.what();
    toast(failureSentence(failure));
}

void BusinessDetailsModel::launch(QCoro::Task<void> task) {
    // Each task shows its own failures; what escapes it still reaches the person instead of vanishing.
    QPointer<BusinessDetailsModel> self(this);
    // Task and page are parameters and not captures, because the closure is gone once launch()
    // returns while the coroutine may still be waiting. The "has no model" errors of loadTask()
    // and saveTask() end up here.
    auto guarded = [](QCoro::Task<void> inner, QPointer<BusinessDetailsModel> page) -> QCoro::Task<void> {
        try {
            co_await std::move(inner);
        } catch (const std::exception& failure) {
            if (page)
                page->showFailure(failure);
        } catch (...) {
            if (page)
                page->toast(dw::somethingWrong);
        }
    };
    QCoro::connect(guarded(std::move(task), self), this, [] {});
}

// ---- Loading ----

void BusinessDetailsModel::loadDetails() {
    // Tested again in loadTask(), which guards a direct call of the task as well.
    if (_loadStarted)
        return;
    launch(loadTask());
}

QCoro::Task<void> BusinessDetailsModel::loadTask() {
    if (_loadStarted)
        co_return;
    // Raised before the first wait, so a second call during the request ends at once.
    _loadStarted = true;
    QPointer<BusinessDetailsModel> self(this);
    AppModel* model = app();
    if (!model)
        throw std::logic_error("the details page has no model");
    try {
        auto asking = model->apps().currentDetails(_appId);
        CurrentDetails current = co_await std::move(asking);
        // The page may have been closed during the request. From here on the code touches members,
        // which must not happen once self is null.
        if (!self)
            co_return;
        _name->setText(current.name);
        _phone->setText(current.phone);
        _email->setText(current.email);
        _address->setText(current.address);
        _hours->setText(current.hours);
        _about->setText(current.about);
        for (const auto& [key, controller] : _socials) {
            // Starts empty, so a network without a link clears its field instead of keeping old
            // text. If a network is listed twice, the last link counts.
            QString text;
            for (const auto& [network, link] : current.socials)
                if (network == key)
                    text = link;
            controller->setText(text);
        }
        _lat = current.lat;
        _lng = current.lng;
        // The choice starts switched on only if there are examples to replace. This must be read
        // before the next line moves current away.
        _replaceExamples = !current.examples.isEmpty();
        _details = std::move(current);
        _error.reset();
    } catch (const std::exception& failure) {
        if (!self)
            co_return;
        qCWarning(businessDetailsLog) << "loading the details:" << failure.what();
        // _details is left as it was. While it is unset, detailsToSend() leaves out the social
        // links, so empty fields that were never loaded are not sent as if the owner had cleared
        // them.
        _error = failureSentence(failure);
    }
    Q_EMIT changed();
}

// ---- Saving ----

void BusinessDetailsModel::save() {
    if (!canSave())
        return;
    launch(saveTask());
}

// Sends the whole page as one record. On success the notes from the answer are kept for
// doneLines() and the closing message opens; on failure the error is kept and the fields stay as
// typed.
QCoro::Task<void> BusinessDetailsModel::saveTask() {
    if (!canSave())
        co_return;
    AppModel* model = app();
    if (!model)
        throw std::logic_error("the details page has no model");
    QPointer<BusinessDetailsModel> self(this);
    // Raised and announced before the request, so saveLabel() changes at once and the old error
    // disappears.
    _saving = true;
    _error.reset();
    Q_EMIT changed();
    // The form is a snapshot taken before the wait, so typing during the request does not change
    // what is sent.
    DetailsForm form;
    form.name = _name->text();
    form.phone = _phone->text();
    form.email = _email->text();
    form.address = _address->text();
    form.hours = _hours->text();
    form.about = _about->text();
    form.listText = _listText->text();
    for (const auto& [key, controller] : _socials)
        form.socials.append({key, controller->text()});
    form.lat = _lat;
    form.lng = _lng;
    form.listPhotos = _listPhotos;
    form.photos = _photos;
    form.improvePhotos = _improvePhotos;
    form.replaceExamples = _replaceExamples;
    BusinessDetails record = detailsToSend(form, _details);
    try {
        auto filling = model->apps().fillDetails(_appId, std::move(record));
        QStringList notes = co_await std::move(filling);
        if (!self)
            co_return;
        _notes = std::move(notes);
        _showingDone = true;
    } catch (const std::exception& failure) {
        if (!self)
            co_return;
        qCWarning(businessDetailsLog) << "saving the details:" << failure.what();
        _error = failureSentence(failure);
    }
    // Reached after success and after a caught failure alike, so the page does not stay in its
    // saving state.
    _saving = false;
    Q_EMIT changed();
}

// Closing the message also asks for the page to close. The flag makes a second call do nothing.
void BusinessDetailsModel::closeDone() {
    if (!_showingDone)
        return;
    _showingDone = false;
    Q_EMIT changed();
    Q_EMIT closeRequested();
}

// Called when the page closes and again by the destructor; _finished makes sure finished() is
// emitted only once.
void BusinessDetailsModel::pageClosed() {
    if (_finished)
        return;
    _finished = true;
    Q_EMIT finished();
}

// Only asks for the page to be closed; finished() follows from pageClosed().
void BusinessDetailsModel::leave() {
    if (!canLeave())
        return;
    Q_EMIT closeRequested();
}

// ---- Dictation ----

void BusinessDetailsModel::toggleDictation(const QString& field) {
    launch(dictationTask(field));
}

// The first press starts a recording for a field, the next press on the same field stops it and
// adds the heard text. The field name is taken by value, since a reference could dangle once the
// caller has returned and the coroutine is waiting.
QCoro::Task<void> BusinessDetailsModel::dictationTask(QString field) {
    AppModel* model = app();
    TextController* target = fieldController(field);
    if (!model || !target || _stopping)
        co_return;
    QPointer<BusinessDetailsModel> self(this);
    QPointer<AppModel> owner(model);
    platform::SoundRecorder& recorder = model->soundRecorder();
    if (_recording) {
        // A press on the other field while this one records is ignored, so the running recording
        // stays with its field.
        if (_dictating != field)
            co_return;
        // The note is this call's from here: it is removed when the call ends, whatever happens.
        VoiceNoteFile note = std::move(_note);
        QPointer<TextController> into(fieldController(_dictating));
        _stopping = true;
        Q_EMIT changed();
        try {
            auto stopping = recorder.stop();
            co_await std::move(stopping);
            // Both are needed from here: the page for its state and the app to transcribe the
            // note.
            if (!self || !owner)
                co_return;
            // Cleared as soon as the recorder has stopped, so a page destroyed during the
            // transcription does not stop it a second time. _stopping stays true and keeps new
            // presses out until the text has arrived.
            _recording = false;
            Q_EMIT changed();
            auto hearing = owner->transcribeVoiceNote(note.path());
            const QString heard = co_await std::move(hearing);
            if (!self)
                co_return;
            // Silence or blank text leaves the field alone and says so. Otherwise the text goes on
            // a new line: "Open daily" and a heard "Closed on Monday" become two lines.
            if (heard.trimmed().isEmpty())
                toast(dw::notCaught);
            else if (into)
                into->setText(joinedOnNewLine(into->text(), heard));
        } catch (const std::exception& failure) {
            if (self)
                showFailure(failure);
        }
        if (!self)
            co_return;
        // Repeated here for the case that stopping failed before _recording was cleared above.
        _recording = false;
        _stopping = false;
        _dictating.clear();
        Q_EMIT changed();
        co_return;
    }
    try {
        VoiceNoteFile note =
            VoiceNoteFile::create(QStringLiteral("hl_details_%1_").arg(QDateTime::currentMSecsSinceEpoch()));
        // Read before the note is moved into _note below, after which the local one no longer owns
        // the file.
        const QString path = note.path();
        // Marked at once, so a second press cannot start another recording meanwhile.
        _recording = true;
        _dictating = field;
        _note = std::move(note);
        Q_EMIT changed();
        auto starting = recorder.start(path);
        // Once this succeeds the call ends with _recording still true; the next press on the field
        // takes the stopping branch above.
        co_await std::move(starting);
    } catch (const std::exception& failure) {
        if (!self)
            co_return;
        // Takes back the marks set before the start, so the microphone can be pressed again after
        // a failure.
        _recording = false;
        _dictating.clear();
        _note.remove();
        Q_EMIT changed();
        showFailure(failure);
    }
}

// ---- Files and pictures ----

void BusinessDetailsModel::addListPhotos() {
    launch(listPhotosTask());
}

// Shares _picking with the file, photo and map tasks, so only one chooser is open at a time,
// whichever button was pressed.
QCoro::Task<void> BusinessDetailsModel::listPhotosTask() {
    if (_picking)
        co_return;
    QPointer<BusinessDetailsModel> self(this);
    _picking = true;
    try {
        PickOptions options;
        options.extensions = detailsPhotoExtensions();
        options.many = true;
        options.max = kDetailsListPhotosPerPick;
        auto picking = pickPhotos(picker(), options);
        const QList<PickedPhoto> picked = co_await std::move(picking);
        // Pictures are prepared one after another and each shows up as soon as it is ready. If the
        // third fails, the first two stay and the rest are skipped. The loop uses only its own
        // locals until it has checked self.
        for (const PickedPhoto& photo : picked) {
            auto shrinking = photoForUpload(photo.bytes, kDetailsPhotoWidth, true);
            QString data = co_await std::move(shrinking);
            if (!self)
                co_return;
            // The kind stays empty because pictures of the list are not sorted by kind.
            _listPhotos.append(PagePhoto{QString(), photo.name, std::move(data)});
            Q_EMIT changed();
        }
    } catch (const std::exception& failure) {
        if (self)
            showFailure(failure);
    }
    // Runs after a failure too, since the catch above does not leave the method; otherwise every
    // later pick would be refused.
    if (self)
        _picking = false;
}

void BusinessDetailsModel::addListFile() {
    launch(listFileTask());
}

QCoro::Task<void> BusinessDetailsModel::listFileTask() {
    if (_picking)
        co_return;
    QPointer<BusinessDetailsModel> self(this);
    _picking = true;
    try {
        auto choosing =
            picker().choose(QStringLiteral("Text"),
                            {QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("md")}, false);
        const QStringList chosen = co_await std::move(choosing);
        // An empty choice means the picker was cancelled, and the text stays as it is.
        if (self && !chosen.isEmpty()) {
            const QString path = chosen.first();
            // The path is captured by value, so the read needs nothing from the page, which may
            // close meanwhile.
            auto reading = platform::runOffLoop([path] { return readDetailsTextFile(path); });
            const QString text = co_await std::move(reading);
            // The field is read only now, after the file, so words typed during the wait are kept
            // above the added text.
            if (self)
                _listText->setText(joinedOnNewLine(_listText->text(), text));
        }
    } catch (const std::exception& failure) {
        if (self)
            showFailure(failure);
    }
    if (self)
        _picking = false;
}

void BusinessDetailsModel::addPhotosOfKind(const QString& kind) {
    launch(photosOfKindTask(kind));
}

// Works like listPhotosTask(), but each picture keeps the kind of the pressed button. The kind is
// taken by value because it is used after the waits, when the caller's string may be gone.
QCoro::Task<void> BusinessDetailsModel::photosOfKindTask(QString kind) {
    if (_picking)
        co_return;
    QPointer<BusinessDetailsModel> self(this);
    _picking = true;
    // A logo is asked for as a single picture and prepared with the smaller width of 800; other
    // kinds allow up to 12 at 2000.
    const bool logo = kind == QLatin1String("logo");
    try {
        PickOptions options;
        options.extensions = detailsPhotoExtensions();
        options.many = !logo;
        options.max = logo ? 1 : kDetailsPhotosPerPick;
        auto picking = pickPhotos(picker(), options);
        const QList<PickedPhoto> picked = co_await std::move(picking);
        for (const PickedPhoto& photo : picked) {
            auto shrinking = photoForUpload(photo.bytes, logo ? kDetailsLogoWidth : kDetailsPhotoWidth, true);
            QString data = co_await std::move(shrinking);
            if (!self)
                co_return;
            _photos.append(PagePhoto{kind, photo.name, std::move(data)});
            Q_EMIT changed();
        }
    } catch (const std::exception& failure) {
        if (self)
            showFailure(failure);
    }
    if (self)
        _picking = false;
}

// The index is the position in listPhotos(). One out of range, such as from a second press on a
// row just removed, is ignored.
void BusinessDetailsModel::removeListPhoto(int index) {
    if (index < 0 || index >= _listPhotos.size())
        return;
    _listPhotos.removeAt(index);
    Q_EMIT changed();
}

void BusinessDetailsModel::removePhoto(int index) {
    if (index < 0 || index >= _photos.size())
        return;
    _photos.removeAt(index);
    Q_EMIT changed();
}

// ---- The map ----

void BusinessDetailsModel::chooseOnMap() {
    launch(mapTask());
}

QCoro::Task<void> BusinessDetailsModel::mapTask() {
    if (_picking)
        co_return;
    QPointer<BusinessDetailsModel> self(this);
    _picking = true;
    std::optional<MapPoint> point;
    // The map starts from the pin only if both coordinates are known; otherwise it gets just the
    // typed address.
    if (_lat && _lng)
        point = MapPoint{*_lat, *_lng};
    const QString start = _address->text().trimmed();
    try {
        std::optional<PickedPlace> place;
        // A map chooser that was set replaces the built-in picker; both answer with an optional
        // place.
        if (_mapChooser) {
            auto choosing = _mapChooser(start, point);
            place = co_await std::move(choosing);
        } else {
            auto choosing = showMapPicker(_view, app(), start, point);
            place = co_await std::move(choosing);
        }
        // No place means nothing was chosen, so pin and address stay as they were.
        if (self && place) {
            _lat = place->lat;
            _lng = place->lng;
            // A pin without an address keeps what was typed. Setting the text emits changed() by
            // itself, so the pin is stored first; the emit below covers the case where only the
            // pin moved.
            if (!place->address.isEmpty())
                _address->setText(place->address);
            Q_EMIT changed();
        }
    } catch (const std::exception& failure) {
        if (self)
            showFailure(failure);
    }
    if (self)
        _picking = false;
}

void BusinessDetailsModel::checkOnMap() {
    AppModel* model = app();
    // Either a pin or an address that is not blank is enough to open the map.
    if (!model || (!_lat && !canCheckOnMap()))
        return;
    // Going through launch() means a link that fails to open is reported like any other failure.
    launch(model->openUrl(mapCheckUrl(_address->text(), _lat, _lng)));
}

} // namespace harlune::ui

#include "moc_business_details_model.cpp"
