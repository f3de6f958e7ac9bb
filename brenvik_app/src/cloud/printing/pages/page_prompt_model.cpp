/*
 * Runs a page's questions as coroutines: confirm() or askText() fills the fields the view shows,
 * points _waiting at a DialogAnswer in its own frame and suspends. answer() and dismiss() both end
 * in close(), which hands the outcome to that frame. A new prompt dismisses the one still open,
 * whose caller then gets false or no text.
 */
#include "brenvik_app/src/cloud/printing/pages/page_prompt_model.h"

#include "brenvik_app/src/cloud/printing/pages/dialog_answer.h"

namespace brenvik {

// What a prompt closed with: whether yes was chosen, and the text of a text prompt. Outside an anonymous
// namespace: it lives in coroutine frames.
struct PagePromptOutcome {
    bool yes = false;
    std::optional<QString> text{};
};

using PromptAnswer = DialogAnswer<PagePromptOutcome>;

PagePromptModel::PagePromptModel(QObject* parent)
    : QObject(parent) {}

PagePromptModel::~PagePromptModel() {
    PromptAnswer::giveTo(_waiting, PagePromptOutcome{});
}

QCoro::Task<bool> PagePromptModel::confirm(QString title, QString body, QString yes,
                                           std::optional<QString> no, bool danger, QString yesKey) {
    if (_open)
        dismiss();
    _asksText = false;
    _title = std::move(title);
    _body = std::move(body);
    _hint.clear();
    _yes = std::move(yes);
    _no = no.value_or(_words.say(QStringLiteral("Cancel")));
    _danger = danger;
    _maxLength = 0;
    _fieldKey.clear();
    _yesKey = yesKey.isEmpty() ? QStringLiteral("prompt-yes") : std::move(yesKey);
    PromptAnswer answer;
    _waiting = &answer;
    show();
    co_await answer.wait();
    // Only the answer is read from here on: the prompt may have gone meanwhile.
    const bool chosen = answer.result.yes;
    co_return chosen;
}

QCoro::Task<std::optional<QString>> PagePromptModel::askText(QString title, QString hint, QString send,
                                                             int maxLength, QString fieldKey,
                                                             QString sendKey) {
    if (_open)
        dismiss();
    _asksText = true;
    _title = std::move(title);
    _body.clear();
    _hint = std::move(hint);
    _yes = std::move(send);
    _no = _words.say(QStringLiteral("Cancel"));
    _danger = false;
    _maxLength = maxLength;
    _fieldKey = fieldKey.isEmpty() ? QStringLiteral("prompt-field") : std::move(fieldKey);
    _yesKey = sendKey.isEmpty() ? QStringLiteral("prompt-yes") : std::move(sendKey);
    PromptAnswer answer;
    _waiting = &answer;
    show();
    co_await answer.wait();
    std::optional<QString> text = std::move(answer.result.text);
    co_return text;
}

void PagePromptModel::show() {
    _open = true;
    emit changed();
}

void PagePromptModel::answer(const QString& text) {
    if (!_open)
        return;
    // A maxLength of 0 or less means no cut; with 5, "kitchen" gives "kitch". An empty field still
    // counts as text: askText() returns an empty string, not nothing. For a yes/no question the
    // passed text is dropped.
    close(_asksText ? std::optional<QString>(_maxLength > 0 ? text.left(_maxLength) : text) : std::nullopt,
          true);
}

void PagePromptModel::dismiss() {
    if (_open)
        close(std::nullopt, false);
}

void PagePromptModel::close(std::optional<QString> text, bool yes) {
    // _waiting is emptied and _open cleared before changed() goes out, so a handler that opens a
    // new prompt there sets its own waiter and the old outcome still reaches the old one. After
    // the signal only locals are used.
    QPointer<platform::Wakeup> waiting = std::exchange(_waiting, nullptr);
    _open = false;
    emit changed();
    PromptAnswer::giveTo(waiting, PagePromptOutcome{yes, std::move(text)});
}

} // namespace brenvik

#include "moc_page_prompt_model.cpp"
