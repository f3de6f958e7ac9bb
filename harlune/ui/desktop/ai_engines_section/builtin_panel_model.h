#pragma once

#include "harlune/ui/desktop/ai_engines_section/builtin_rows.h"
#include "harlune/ui/desktop/ai_engines_section/builtin_status.h"
#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QAbstractItemModel>
#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace harlune::desk {

// The built-in engine's panel: installing llama.cpp, the engine's state with start and stop, the models
// to download, use and delete, a model from a Hugging Face link or from Ollama's store. Downloads, the
// run state and the log live in the engine; the check for llama.cpp, the link text and the Ollama choice
// live here while the panel is shown.
class BuiltinPanelModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString lampState READ lampState NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool showInstall READ showInstall NOTIFY changed)
    Q_PROPERTY(bool installing READ installing NOTIFY changed)
    Q_PROPERTY(bool showStart READ showStart NOTIFY changed)
    Q_PROPERTY(bool starting READ starting NOTIFY changed)
    Q_PROPERTY(bool showStop READ showStop NOTIFY changed)
    Q_PROPERTY(QString logText READ logText NOTIFY changed)
    Q_PROPERTY(QString fitsHere READ fitsHere NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString linkText READ linkText NOTIFY linkTextChanged)
    Q_PROPERTY(QString linkPlaceholder READ linkPlaceholder CONSTANT)
    Q_PROPERTY(bool linkDownloading READ linkDownloading NOTIFY changed)
    Q_PROPERTY(double linkFraction READ linkFraction NOTIFY changed)
    Q_PROPERTY(QVariantList ollamaItems READ ollamaItems NOTIFY changed)
    Q_PROPERTY(QString ollamaShown READ ollamaShown NOTIFY changed)
public:
    explicit BuiltinPanelModel(QObject* parent = nullptr);
    ~BuiltinPanelModel() override;

    QString lampState() const { return _status.lamp; }
    QString title() const { return _status.title; }
    QString detail() const { return _status.detail; }
    bool showInstall() const { return _status.showInstall; }
    bool installing() const { return _installing; }
    bool showStart() const { return _status.showStart; }
    bool starting() const { return _status.startBusy; }
    bool showStop() const { return _status.showStop; }
    QString logText() const { return _logText; }
    QString fitsHere() const { return _fitsHere; }
    QAbstractItemModel* rows() { return &_rows; }
    const QList<BuiltinRow>& rowList() const { return _rowList; }
    QString linkText() const { return _linkText; }
    QString linkPlaceholder() const;
    bool linkDownloading() const { return _linkFraction.has_value(); }
    double linkFraction() const { return _linkFraction.value_or(0.0); }
    QVariantList ollamaItems() const;
    // The Ollama model the drop-down shows: the chosen one, else the first.
    QString ollamaShown() const;
    bool checked() const { return _checked; }

    Q_INVOKABLE void install();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // A row's "Use" button and a tap on the row: only a downloaded model not in use is put to work.
    Q_INVOKABLE void use(const QString& key);
    Q_INVOKABLE void download(const QString& key);
    // Asks in the window of `from` before the file goes.
    Q_INVOKABLE void remove(const QString& key, QQuickItem* from);
    Q_INVOKABLE void setLinkText(const QString& text);
    Q_INVOKABLE void downloadLink();
    Q_INVOKABLE void chooseOllama(const QString& name);
    Q_INVOKABLE void useOllama();

signals:
    void linkTextChanged();

protected:
    void attached() override;
    void stateChanged() override;

private:
    QCoro::Task<void> check();
    QCoro::Task<void> installSteps();
    QCoro::Task<void> removeSteps(BuiltinRow row, QPointer<QQuickItem> from);
    // Runs a button's work; a failure that happens before any work starts is shown too.
    void guarded(const std::function<void()>& work);
    const BuiltinRow* rowFor(const QString& key) const;
    void useReference(const QString& reference);
    void refresh();

    bool _checked = false;
    std::optional<QString> _serverPath;
    bool _installing = false;
    QString _linkText;
    QMap<QString, QString> _ollama;
    std::optional<QString> _ollamaChoice;

    BuiltinStatus _status;
    QString _logText;
    QString _fitsHere;
    QList<BuiltinRow> _rowList;
    ui::LiveList _rows;
    std::optional<double> _linkFraction;
};

} // namespace harlune::desk
