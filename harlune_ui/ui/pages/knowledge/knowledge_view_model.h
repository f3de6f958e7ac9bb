#pragma once

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/pages/knowledge/document_pickers.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// What the knowledge and assistant pages' view models share: the engine model they follow (its changes
// re-emit changed()), the view their dialogs open over, their pickers, and starting their steps so that a
// failure reaches the owner as a toast.
class KnowledgeViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(QObject* view READ viewObject WRITE setViewObject NOTIFY viewChanged)
    // Counts the engine model's notifications, so bindings that read through look() follow them.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(bool canAddFolders READ canAddFolders NOTIFY changed)

public:
    explicit KnowledgeViewModel(QObject* parent = nullptr);
    ~KnowledgeViewModel() override;

    AppModel* model() const { return _model; }
    void setModel(AppModel* model);
    QObject* modelObject() const;
    void setModelObject(QObject* model);
    QQuickItem* view() const { return _view; }
    QObject* viewObject() const;
    void setViewObject(QObject* view);
    int revision() const { return _revision; }
    bool canAddFolders() const;
    DocumentPickers& pickers() { return _pickers; }

    // The add actions of the page heads and the short list.
    Q_INVOKABLE void addFolder();
    Q_INVOKABLE void addFiles();
    QCoro::Task<void> _addKnowledge(bool folder);

signals:
    void modelChanged();
    void viewChanged();
    void changed();

protected:
    // Runs `task` from a command; its failure is logged and toasted.
    void run(QCoro::Task<void> task);
    void toast(const QString& text) const;

private:
    QPointer<AppModel> _model{};
    QPointer<QQuickItem> _view{};
    DocumentPickers _pickers{};
    int _revision{0};
};

} // namespace harlune::ui
