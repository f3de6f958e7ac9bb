/*
 * Runs one test call at a time from the form's texts and collects the conversation in a list
 * model. start() clears the former call and launches place(), which awaits the engine; reported
 * lines come back through addLine(), and the end of the wait sets the outcome. Hanging up just
 * raises a shared flag that the engine's stop check reads, so the call counts as running until the
 * await returns. formChanged covers the form's fields, callChanged the course of the call.
 */
#include "harlune/ui/desktop/test_runs_section/test_call_dialog_model.h"

#include "harlune/state/app_state.h"
#include "harlune/ui/desktop/test_runs_section/test_call_examples.h"
#include "harlune/ui/desktop/test_runs_section/turn_bubble.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <exception>
#include <stdexcept>
#include <utility>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(testCallLog, "harlune.desk.test_call")

// A note is one of the engine's own hand-over sentences; the cut only guards the layout.
constexpr qsizetype kLongestNote = 160;

} // namespace

QStringList testCallFacts(const QString& name, const QString& facts) {
    // The name "Dana " with the facts "Day: Monday", a blank line and " Time: 7pm" gives three
    // entries: "Your name: Dana", "Day: Monday" and "Time: 7pm".
    QStringList out{QStringLiteral("Your name: ") + name.trimmed()};
    for (const QString& line : facts.split(u'\n')) {
        const QString fact = line.trimmed();
        if (!fact.isEmpty())
            out << fact;
    }
    return out;
}

// ---- the lines ----

int TestCallLines::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_lines.size());
}

QVariant TestCallLines::data(const QModelIndex& index, int role) const {
    // Refuses indexes of another model and rows past the end, which the unchecked vector access
    // below relies on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Line& line = _lines[std::size_t(index.row())];
    switch (role) {
    case NoteRole:
        return line.note;
    case WordsRole:
        return line.words;
    case TurnRole:
        return line.turn;
    case PartsRole:
        return line.parts;
    default:
        return {};
    }
}

QHash<int, QByteArray> TestCallLines::roleNames() const {
    return {{NoteRole, "note"}, {WordsRole, "words"}, {TurnRole, "turn"}, {PartsRole, "parts"}};
}

// A note fills `words` and a spoken line fills `turn` and `parts`; the other roles stay empty. A
// `who` other than "note" and "ai" counts as the caller, so "them" saying "Hello" becomes "CALLER:
// Hello".
void TestCallLines::append(const QString& who, const QString& words, const Json& timing) {
    Line line;
    line.note = who == u"note";
    if (line.note) {
        line.words = harlune::ui::shownText(words, kLongestNote);
    } else {
        line.turn = (who == u"ai" ? QStringLiteral("AI: ") : QStringLiteral("CALLER: ")) + words;
        line.parts =
            turnBubbleParts(line.turn, timing.is_object() ? std::optional<Json>(timing) : std::nullopt);
    }
    // The line is complete before the insertion is announced, so an exception while laying it out
    // cannot leave the model between beginInsertRows and endInsertRows.
    const int row = int(_lines.size());
    beginInsertRows({}, row, row);
    _lines.push_back(std::move(line));
    endInsertRows();
}

void TestCallLines::clear() {
    // Skips the reset on the first call, when views have nothing to rebuild.
    if (_lines.empty())
        return;
    beginResetModel();
    _lines.clear();
    endResetModel();
}

// ---- the dialog ----

TestCallDialogModel::TestCallDialogModel(QObject* parent)
    : DeskViewModel(parent)
    , _goal(testCallExamples().front().goal)
    , _facts(testCallExamples().front().facts.join(u'\n'))
    , _name(QStringLiteral("Dana Whitlow"))
    , _from(QStringLiteral("+447700900999"))
    , _lines(new TestCallLines(this)) {}

TestCallDialogModel::~TestCallDialogModel() = default;

void TestCallDialogModel::setGoal(const QString& goal) {
    // Unchanged text emits nothing, so a field that writes back what it has just read starts no
    // signal loop. The other setters keep the same rule.
    if (goal == _goal)
        return;
    _goal = goal;
    emit formChanged();
}

void TestCallDialogModel::setFacts(const QString& facts) {
    if (facts == _facts)
        return;
    _facts = facts;
    emit formChanged();
}

void TestCallDialogModel::setName(const QString& name) {
    if (name == _name)
        return;
    _name = name;
    emit formChanged();
}

void TestCallDialogModel::setFrom(const QString& from) {
    if (from == _from)
        return;
    _from = from;
    emit formChanged();
}

QStringList TestCallDialogModel::exampleLabels() {
    QStringList labels;
    for (const TestCallExample& example : testCallExamples())
        labels << example.label;
    return labels;
}

// Compares the goal alone: edited facts still match the example, while one changed character in
// the goal gives -1.
int TestCallDialogModel::matchingExample() const {
    const std::vector<TestCallExample>& examples = testCallExamples();
    for (std::size_t i = 0; i < examples.size(); ++i)
        if (examples[i].goal == _goal)
            return int(i);
    return -1;
}

QString TestCallDialogModel::endText() const {
    if (!_done)
        return {};
    // The optional itself marks a failure, so a failure with an empty message is not shown as a
    // finished call.
    return _failure ? harlune::ui::shownText(*_failure) : finishedText;
}

QString TestCallDialogModel::startLabel() const {
    return _done ? QStringLiteral("Call again") : QStringLiteral("Start the call");
}

void TestCallDialogModel::pickExample(int index) {
    const std::vector<TestCallExample>& examples = testCallExamples();
    // The -1 that matchingExample() reports for none is ignored here, as is an index past the end.
    if (index < 0 || std::size_t(index) >= examples.size())
        return;
    // Both texts change before the one signal, so no binding sees the new goal beside the old
    // facts.
    _goal = examples[std::size_t(index)].goal;
    _facts = examples[std::size_t(index)].facts.join(u'\n');
    emit formChanged();
}

void TestCallDialogModel::start() {
    try {
        if (_running)
            return;
        if (!state()) {
            qCWarning(testCallLog) << "a test call needs the desktop's state";
            return;
        }
        *_hungUp = false;
        _done = false;
        // Set before place() is called, because a QCoro task runs at once up to its first
        // suspension and may report lines, or even finish, before start() goes on.
        _running = true;
        _lines->clear();
        _failure.reset();
        emit callChanged();
        platform::startGuarded(
            this, place(state(), testCallFacts(_name, _facts), _goal.trimmed(), _from.trimmed()));
    } catch (const std::exception& error) {
        qCWarning(testCallLog) << "the test call did not start:" << error.what();
        // Without this, the check at the top would refuse each later start.
        _running = false;
        _done = true;
        _failure = QString::fromUtf8(error.what());
        emit callChanged();
    }
}

void TestCallDialogModel::hangUp() {
    // A second press changes nothing. `_running` is left set, since place() clears it when the
    // engine's call returns.
    if (!_running || *_hungUp)
        return;
    *_hungUp = true;
    emit callChanged();
}

QCoro::Task<void> TestCallDialogModel::place(QPointer<AppState> state, QStringList facts, QString goal,
                                             QString number) {
    // The model can be deleted while the coroutine is suspended, so after the await no member may
    // be touched until `self` has been tested.
    QPointer<TestCallDialogModel> self(this);
    // Lines that come after the dialog went are dropped; the call itself runs to its end.
    DeskTestCall::LineFn onLine = [self](const QString& who, const QString& words, const Json& timing) {
        if (self)
            self->addLine(who, words, timing);
    };
    // Copies the shared pointer and not `this`, so the flag lives as long as the check. Closing
    // the dialog does not raise the flag.
    DeskTestCall::StopFn stopped = [flag = _hungUp] { return *flag; };
    std::optional<QString> failure;
    try {
        // Thrown inside the try, so a vanished state reaches the end text on the same path as a
        // failure of the engine.
        if (!state)
            throw std::runtime_error("The desktop's state has gone.");
        auto calling = state->testCall(std::move(facts), std::move(goal), std::move(number),
                                       std::move(onLine), std::move(stopped));
        co_await std::move(calling);
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure)
        qCInfo(testCallLog) << "the test call ended with:" << *failure;
    // A call that was hung up and returned without an exception has no failure and therefore shows
    // the finished text.
    _failure = std::move(failure);
    _running = false;
    _done = true;
    emit callChanged();
}

void TestCallDialogModel::addLine(const QString& who, const QString& words, const Json& timing) {
    try {
        _lines->append(who, words, timing);
        emit callChanged();
        // Emitted after the row exists, so the view can scroll to it.
        emit lineAdded();
    } catch (const std::exception& error) {
        qCWarning(testCallLog) << "a line of the test call could not be shown:" << error.what();
    }
}

} // namespace harlune::desk

#include "moc_test_call_dialog_model.cpp"
