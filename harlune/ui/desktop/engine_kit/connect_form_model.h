#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune::desk {

// What the panels that connect the assistant to a model service share: the saved connection's summary or
// the form, its key (held here: no property hands it to QML, and the engine seals it at rest), a test whose
// success alone lets "Use" save, Cancel, Change and Disconnect. Any edit after a test makes "Use" wait for a
// new test, and a test's answer for details edited meanwhile is dropped.
class ConnectFormModel : public DeskViewModel {
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY changed)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(bool hasSavedKey READ hasSavedKey NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool ok READ ok NOTIFY changed)
    Q_PROPERTY(bool testing READ testing NOTIFY changed)
public:
    using DeskViewModel::DeskViewModel;

    bool editing() const { return _editing; }
    // A connection is saved in the engine.
    virtual bool saved() const = 0;
    virtual QString summaryTitle() const = 0;
    virtual QString summaryText() const = 0;
    // The field holds the saved key (shown as dots) until the owner types over it.
    bool hasSavedKey() const { return _hasSavedKey; }
    // The last test's result line, cut for showing.
    QString message() const;
    bool ok() const { return _ok; }
    bool testing() const { return _testing; }

    Q_INVOKABLE void setApiKey(const QString& text);
    Q_INVOKABLE void test();
    Q_INVOKABLE void use();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void change();
    Q_INVOKABLE void disconnect();

    // The work behind test(), use() and disconnect(), for those who wait for it.
    virtual QCoro::Task<void> runTest() = 0;
    QCoro::Task<void> runUse();
    QCoro::Task<void> runDisconnect();

signals:
    void cancelled();
    void done();

protected:
    // Saves the typed details as the engine's connection; the toast said once that is done.
    virtual QCoro::Task<void> connectTyped() = 0;
    virtual QString connectedToast() const = 0;
    // Forgets the saved connection; the engine goes back to Ollama.
    virtual QCoro::Task<void> forgetSaved() = 0;

    // The key as typed, trimmed.
    QString typedKey() const;
    // Takes the saved key into the field and starts on the summary.
    void startSaved(const QString& apiKey);
    // An edit makes the last test's result stale.
    void forgetTest();
    // A test starts: its result will belong to the details as they are now (the number it returns).
    int beginTest();
    // The details were edited (or the panel has gone) since the test that got this number began.
    bool stale(int generation) const { return generation != _generation; }
    // The test ends: with a result line, ok or not, when it still belongs to the details shown.
    void endTest(int generation, std::optional<QString> message, bool ok);

private:
    QString _apiKey;
    bool _hasSavedKey = false;
    std::optional<QString> _message;
    bool _testing = false;
    bool _ok = false;
    bool _editing = true;
    int _generation = 0;
};

} // namespace harlune::desk
