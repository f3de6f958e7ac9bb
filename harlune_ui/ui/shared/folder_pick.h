#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class QQmlEngine;
class QQuickItem;

namespace harlune::ui {

/** @brief The platform's folder picker: the chosen folder's local path, nothing when cancelled. */
class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString confirmLabel) = 0;
};

/** @brief The picker of the Qt Quick folder dialog, shown over a window's content. */
class QuickFolderPicker : public FolderPicker {
public:
    QuickFolderPicker(QQmlEngine& engine, QQuickItem* parent);
    QCoro::Task<std::optional<QString>> chooseFolder(QString confirmLabel) override;
    /** @brief The dialog while it is open (tests answer it). */
    QObject* openDialog() const { return _dialog; }

private:
    QQmlEngine& _engine;
    QPointer<QQuickItem> _parent{};
    QPointer<QObject> _dialog{};
};

} // namespace harlune::ui
