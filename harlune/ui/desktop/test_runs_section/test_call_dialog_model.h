#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"
#include "platform/json/json.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace harlune::desk {

// What the simulated customer is told they know: their name first (also when it is empty), then every
// non-empty line of `facts`, each trimmed.
QStringList testCallFacts(const QString& name, const QString& facts);

// The conversation of a test call as it arrives: a hand-over note (role `note` true, `words` its text) or a
// turn laid out as conversation bubbles (`parts`, from the turn "AI: …" or "CALLER: …" and its timing).
// Lines are only ever appended, so a view keeps its place while the call goes on.
class TestCallLines : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NoteRole = Qt::UserRole + 1, WordsRole, TurnRole, PartsRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // `who` is "ai", "them" or "note", as the engine reports the line.
    void append(const QString& who, const QString& words, const Json& timing);
    void clear();

private:
    struct Line {
        bool note = false;
        QString words;
        QString turn;
        QVariantList parts;
    };
    std::vector<Line> _lines;
};

// The "Test call" dialog: the owner writes (or picks) what a pretend customer wants and knows, and the
// engine's AI phones the assistant as that customer while the conversation shows line by line. Everything
// lives as long as the dialog; a call that outlives it runs to its end unseen.
class TestCallDialogModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString goal READ goal WRITE setGoal NOTIFY formChanged)
    Q_PROPERTY(QString facts READ facts WRITE setFacts NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString from READ from WRITE setFrom NOTIFY formChanged)
    Q_PROPERTY(QStringList exampleLabels READ exampleLabels CONSTANT)
    // The example whose goal is exactly the goal text; -1 for none.
    Q_PROPERTY(int matchingExample READ matchingExample NOTIFY formChanged)
    Q_PROPERTY(QAbstractItemModel* lines READ lines CONSTANT)
    Q_PROPERTY(bool running READ running NOTIFY callChanged)
    Q_PROPERTY(bool done READ done NOTIFY callChanged)
    Q_PROPERTY(bool hungUp READ hungUp NOTIFY callChanged)
    // A call was started from this dialog: the conversation takes the form's place.
    Q_PROPERTY(bool started READ started NOTIFY callChanged)
    Q_PROPERTY(QString endText READ endText NOTIFY callChanged)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY callChanged)
public:
    static inline const QString finishedText =
        QStringLiteral("Call finished — it is saved in Calls → Tests. Open your app’s manager page to see "
                       "what was booked or "
                       "ordered.");

    explicit TestCallDialogModel(QObject* parent = nullptr);
    ~TestCallDialogModel() override;

    const QString& goal() const { return _goal; }
    void setGoal(const QString& goal);
    const QString& facts() const { return _facts; }
    void setFacts(const QString& facts);
    const QString& name() const { return _name; }
    void setName(const QString& name);
    const QString& from() const { return _from; }
    void setFrom(const QString& from);
    static QStringList exampleLabels();
    int matchingExample() const;

    QAbstractItemModel* lines() const { return _lines; }
    TestCallLines& lineList() const { return *_lines; }
    bool running() const { return _running; }
    bool done() const { return _done; }
    bool hungUp() const { return *_hungUp; }
    bool started() const { return _running || _done || _lines->rowCount() > 0; }
    // The end line once the call is over: its failure, or where the finished call went.
    QString endText() const;
    QString startLabel() const;

    // Takes an example's goal and facts; name and number stay.
    Q_INVOKABLE void pickExample(int index);
    // "Start the call" and "Call again".
    Q_INVOKABLE void start();
    // Ends the call after the exchange in progress.
    Q_INVOKABLE void hangUp();

signals:
    void formChanged();
    void callChanged();
    // A line was appended: the view scrolls to it.
    void lineAdded();

protected:
    // The dialog reads the state only when a call starts.
    void stateChanged() override {}

private:
    QCoro::Task<void> place(QPointer<AppState> state, QStringList facts, QString goal, QString number);
    void addLine(const QString& who, const QString& words, const Json& timing);

    QString _goal;
    QString _facts;
    QString _name;
    QString _from;
    TestCallLines* _lines = nullptr;
    bool _running = false;
    bool _done = false;
    // Shared with the engine's stop check, which may outlive the dialog.
    std::shared_ptr<bool> _hungUp = std::make_shared<bool>(false);
    std::optional<QString> _failure;
};

} // namespace harlune::desk
