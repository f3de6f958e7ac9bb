#pragma once

#include "harlune_model/business/current_details.h"
#include "harlune_ui/ui/map_picker/picked_place.h"
#include "harlune_ui/ui/map_picker/show_map_picker.h"
#include "harlune_ui/ui/setup/business_details_logic.h"
#include "harlune_ui/ui/shared/voice_note_file.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {

class AppModel;
class FilePicker;

/**
 * @brief The business details page: what the app's website holds now, the owner's real details as they
 * are typed, dictated, picked or placed on the map, and the one save that puts them on the website. Nothing
 * is sent before the save; the page's object lives as long as the page is shown, so answers that arrive
 * after it closed change nothing.
 */
class BusinessDetailsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The AppModel whose apps service answers. */
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(qint64 appId READ appId WRITE setAppId NOTIFY changed)
    /** @brief Opened right after the website was made. */
    Q_PROPERTY(bool justMade READ justMade WRITE setJustMade NOTIFY changed)
    /** @brief The item the pickers open over (the page). */
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY changed)

    Q_PROPERTY(harlune::ui::TextController* name READ name CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* phone READ phone CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* email READ email CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* address READ address CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* hours READ hours CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* about READ about CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* listText READ listText CONSTANT)
    /** @brief Network key to its TextController. */
    Q_PROPERTY(QVariantMap socials READ socials CONSTANT)

    /** @brief The current details have arrived (the form shows). */
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    /** @brief The sentence of the example-data box; empty when the website shows none. */
    Q_PROPERTY(QString examplesText READ examplesText NOTIFY changed)
    Q_PROPERTY(bool hasExamples READ hasExamples NOTIFY changed)
    Q_PROPERTY(QString listSectionTitle READ listSectionTitle NOTIFY changed)
    Q_PROPERTY(QString listIntro READ listIntro NOTIFY changed)
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY changed)
    Q_PROPERTY(QString mapLabel READ mapLabel NOTIFY changed)
    /** @brief "Check it on the map" shows: the address is not blank. */
    Q_PROPERTY(bool canCheckOnMap READ canCheckOnMap NOTIFY changed)
    /** @brief The list's photos: {name}. */
    Q_PROPERTY(QVariantList listPhotos READ listPhotos NOTIFY changed)
    /** @brief The business photos: {kind, label, name, source} (source: a data URL of the picture). */
    Q_PROPERTY(QVariantList photos READ photos NOTIFY changed)
    /** @brief The photo buttons: {kind, label}. */
    Q_PROPERTY(QVariantList photoKinds READ photoKinds CONSTANT)
    Q_PROPERTY(bool improvePhotos READ improvePhotos WRITE setImprovePhotos NOTIFY changed)
    Q_PROPERTY(bool replaceExamples READ replaceExamples WRITE setReplaceExamples NOTIFY changed)

    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    /** @brief "Later" can be pressed. */
    Q_PROPERTY(bool canLeave READ canLeave NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    /** @brief The field being dictated into: "about", "list" or empty. */
    Q_PROPERTY(QString dictating READ dictating NOTIFY changed)
    /** @brief The microphone buttons of the two dictation fields: {tooltip, icon, enabled, stop}. */
    Q_PROPERTY(QVariantMap aboutMic READ aboutMic NOTIFY changed)
    Q_PROPERTY(QVariantMap listMic READ listMic NOTIFY changed)

    /** @brief The page's texts by name (title, later, contact, ...), for the view. */
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    /** @brief The saved-dialog shows, with the engine's notes. */
    Q_PROPERTY(bool showingDone READ showingDone NOTIFY changed)
    /** @brief The dialog's lines: "• " and a note each. */
    Q_PROPERTY(QStringList doneLines READ doneLines NOTIFY changed)

public:
    using MapChooser = std::function<QCoro::Task<std::optional<PickedPlace>>(QString address,
                                                                             std::optional<MapPoint> point)>;

    explicit BusinessDetailsModel(QObject* parent = nullptr);
    ~BusinessDetailsModel() override;

    QObject* model() const;
    void setModel(QObject* model);
    qint64 appId() const { return _appId; }
    void setAppId(qint64 id);
    bool justMade() const { return _justMade; }
    void setJustMade(bool justMade);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);
    /** @brief Where files are chosen (not owned); the Qt Quick file dialog over the view when unset. */
    void setFilePicker(FilePicker* picker) { _picker = picker; }
    /** @brief Where the place on the map is chosen; the full map picker over the view when unset. */
    void setMapChooser(MapChooser chooser) { _mapChooser = std::move(chooser); }

    TextController* name() const { return _name; }
    TextController* phone() const { return _phone; }
    TextController* email() const { return _email; }
    TextController* address() const { return _address; }
    TextController* hours() const { return _hours; }
    TextController* about() const { return _about; }
    TextController* listText() const { return _listText; }
    QVariantMap socials() const;

    bool loaded() const { return _details.has_value(); }
    const std::optional<CurrentDetails>& details() const { return _details; }
    QString error() const { return _error.value_or(QString()); }
    bool hasError() const { return _error.has_value(); }
    QString intro() const;
    QString examplesText() const;
    bool hasExamples() const { return _details && !_details->examples.isEmpty(); }
    QString listSectionTitle() const;
    QString listIntro() const;
    bool hasPin() const { return _lat.has_value(); }
    std::optional<double> lat() const { return _lat; }
    std::optional<double> lng() const { return _lng; }
    QString mapLabel() const;
    bool canCheckOnMap() const;
    QVariantList listPhotos() const;
    QVariantList photos() const;
    const QList<PagePhoto>& pickedListPhotos() const { return _listPhotos; }
    const QList<PagePhoto>& pickedPhotos() const { return _photos; }
    QVariantList photoKinds() const;
    bool improvePhotos() const { return _improvePhotos; }
    void setImprovePhotos(bool on);
    bool replaceExamples() const { return _replaceExamples; }
    void setReplaceExamples(bool on);
    bool saving() const { return _saving; }
    QString saveLabel() const;
    bool canSave() const { return _details && !_saving && !_recording; }
    bool canLeave() const { return !_saving; }
    bool recording() const { return _recording; }
    QString dictating() const { return _dictating; }
    QVariantMap aboutMic() const { return micLook(QStringLiteral("about")); }
    QVariantMap listMic() const { return micLook(QStringLiteral("list")); }
    bool showingDone() const { return _showingDone; }
    QStringList doneLines() const;
    const QStringList& notes() const { return _notes; }
    static QVariantMap words();

    /** @brief Reads what the website holds now (once; the page asks when it is first shown). */
    Q_INVOKABLE void loadDetails();
    /** @brief "Put it on my website". */
    Q_INVOKABLE void save();
    /** @brief The microphone button of a field ("about" or "list"): starts, or stops and writes down. */
    Q_INVOKABLE void toggleDictation(const QString& field);
    Q_INVOKABLE void addListPhotos();
    Q_INVOKABLE void addListFile();
    Q_INVOKABLE void addPhotosOfKind(const QString& kind);
    Q_INVOKABLE void removeListPhoto(int index);
    Q_INVOKABLE void removePhoto(int index);
    Q_INVOKABLE void chooseOnMap();
    Q_INVOKABLE void checkOnMap();
    /** @brief "Later" or the back control: closes the page, sending nothing. */
    Q_INVOKABLE void leave();
    /** @brief "Done" of the saved-dialog: closes it, then the page. */
    Q_INVOKABLE void closeDone();
    /** @brief The page was closed, whichever way: finished() follows (once). */
    Q_INVOKABLE void pageClosed();

    // The actions as tasks, for code (and tests) that wait for them; the invokables start these.
    QCoro::Task<void> loadTask();
    QCoro::Task<void> saveTask();
    QCoro::Task<void> dictationTask(QString field);
    QCoro::Task<void> listPhotosTask();
    QCoro::Task<void> listFileTask();
    QCoro::Task<void> photosOfKindTask(QString kind);
    QCoro::Task<void> mapTask();

Q_SIGNALS:
    void changed();
    /** @brief The page is done with: "Later", or "Done" after a save. */
    void closeRequested();
    /** @brief The page is gone (also when this object goes without being told). */
    void finished();

private:
    AppModel* app() const;
    TextController* fieldController(const QString& field) const;
    QVariantMap micLook(const QString& field) const;
    FilePicker& picker();
    void showFailure(const std::exception& failure);
    void toast(const QString& text);
    // Starts an action's task, showing an uncaught failure as a snack.
    void launch(QCoro::Task<void> task);

    QPointer<QObject> _model{};
    qint64 _appId = 0;
    bool _justMade = false;
    QPointer<QQuickItem> _view{};
    FilePicker* _picker = nullptr;
    std::unique_ptr<FilePicker> _ownPicker{};
    MapChooser _mapChooser{};

    TextController* _name;
    TextController* _phone;
    TextController* _email;
    TextController* _address;
    TextController* _hours;
    TextController* _about;
    TextController* _listText;
    QList<QPair<QString, TextController*>> _socials{};

    bool _loadStarted = false;
    std::optional<CurrentDetails> _details{};
    std::optional<double> _lat{};
    std::optional<double> _lng{};
    QList<PagePhoto> _listPhotos{};
    QList<PagePhoto> _photos{};
    bool _improvePhotos = true;
    bool _replaceExamples = true;
    bool _saving = false;
    std::optional<QString> _error{};
    bool _recording = false;
    bool _stopping = false;
    QString _dictating{};
    VoiceNoteFile _note{};
    bool _picking = false;
    bool _showingDone = false;
    QStringList _notes{};
    bool _finished = false;
};

} // namespace harlune::ui
