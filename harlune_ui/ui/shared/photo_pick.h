#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>

class QQmlEngine;
class QQuickItem;

namespace harlune::ui {

/** @brief A picked photo: the file's whole contents and its name (the last part of its path). */
struct PickedPhoto {
    QByteArray bytes{};
    QString name{};
};

struct PickOptions {
    QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                           QStringLiteral("webp"), QStringLiteral("heic")};
    /** Several files, or one. */
    bool many{false};
    /** The most files read. */
    int max{12};
};

/** @brief The platform's file picker: the chosen files' paths in its order, none when cancelled. */
class FilePicker {
public:
    virtual ~FilePicker() = default;
    virtual QCoro::Task<QStringList> choose(QString groupLabel, QStringList extensions, bool many) = 0;
};

/** @brief The picker of the Qt Quick file dialog, shown over a window's content. */
class QuickFilePicker : public FilePicker {
public:
    QuickFilePicker(QQmlEngine& engine, QQuickItem* parent);
    QCoro::Task<QStringList> choose(QString groupLabel, QStringList extensions, bool many) override;
    /** @brief The dialog while it is open (tests answer it). */
    QObject* openDialog() const { return _dialog; }

private:
    QQmlEngine& _engine;
    QPointer<QQuickItem> _parent{};
    QPointer<QObject> _dialog{};
};

/**
 * @brief Asks for photo files ("Photos" with the given extensions) and reads at most `max` of them, in the
 * picker's order; empty when the user cancels. A file that cannot be read fails the whole pick.
 */
QCoro::Task<QList<PickedPhoto>> pickPhotos(FilePicker& picker, PickOptions options = {});

} // namespace harlune::ui
