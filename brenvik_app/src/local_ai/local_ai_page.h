#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brenvik {

class AppLocalizations;
class LocalAi;

// The page "AI on this device" as QML sees it: a view over one LocalAi (the shared one unless given), rebuilt
// at every change. Rows carry their texts, pill and buttons; a button is pressed by its key.
class LocalAiPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
    Q_PROPERTY(bool rtl READ rtl NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool supported READ supported NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString unsupportedText READ unsupportedText NOTIFY changed)
    Q_PROPERTY(bool preferOnDevice READ preferOnDevice NOTIFY changed)
    Q_PROPERTY(QString preferNote READ preferNote NOTIFY changed)
    Q_PROPERTY(QString freeText READ freeText NOTIFY changed)
    Q_PROPERTY(QString memoryNote READ memoryNote NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool deleteOpen READ deleteOpen NOTIFY changed)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY changed)
    Q_PROPERTY(QString deleteText READ deleteText NOTIFY changed)

public:
    explicit LocalAiPageModel(QObject* parent = nullptr);
    // Works on `ai` (not owned, never disposed) instead of the shared instance.
    void setAi(LocalAi* ai);

    QString locale() const { return _locale; }
    void setLocale(const QString& locale);
    bool rtl() const;
    bool ready() const;
    bool supported() const;
    QString title() const { return QStringLiteral("AI on this device"); }
    QString subtitle() const;
    QString unsupportedText() const;
    bool preferOnDevice() const;
    QString preferNote() const;
    QString freeText() const;
    QString memoryNote() const;
    QVariantList rows() const { return _rows; }
    bool deleteOpen() const { return !_deleteId.isEmpty(); }
    QString deleteTitle() const;
    QString deleteText() const;

    // The page was opened: wait for the start-up, then measure free space.
    Q_INVOKABLE void open();
    // The page was closed: failures of actions still running are no longer shown.
    Q_INVOKABLE void close();
    // The row button with that key ("local-ai-download-gemma4-e2b", ...); disabled buttons do nothing.
    Q_INVOKABLE void press(const QString& key);
    Q_INVOKABLE void setPrefer(bool value);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void dismissDelete();

    // "1000 MB", "2.6 GB" (decimal units).
    static QString sizeText(qint64 bytes);
    // A failure's text without a leading "SomethingException: " or "SomethingError: ".
    static QString withoutErrorPrefix(const QString& text);

signals:
    void changed();
    // A failed action's sentence, cleaned and in the page's language, for the snack bar.
    void errorShown(const QString& text);

private:
    LocalAi& ai() const;
    const AppLocalizations& words() const;
    QString say(const QString& message) const;
    void rebuild();
    QVariantMap rowOf(int index) const;
    QCoro::Task<void> guarded(QCoro::Task<void> action);
    QCoro::Task<void> whenOpened();

    QPointer<LocalAi> _ai;
    QString _locale = QStringLiteral("en");
    std::shared_ptr<const AppLocalizations> _words;
    QVariantList _rows;
    QString _deleteId;
    bool _shown = false;
    QMetaObject::Connection _aiConnection;
    QMetaObject::Connection _foregroundConnection;
};

} // namespace brenvik
