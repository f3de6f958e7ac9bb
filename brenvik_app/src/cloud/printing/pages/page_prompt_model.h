#pragma once

#include "brenvik_app/src/cloud/printing/pages/printing_words.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace platform {
class Wakeup;
}

namespace brenvik {

// The yes/no question and the text prompt of a page, one at a time: the page's model asks and waits, the
// view shows the dialog and answers it. Dismissing counts as no (or as no text).
class PagePromptModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the printing pages")
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(bool asksText READ asksText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString yesLabel READ yesLabel NOTIFY changed)
    Q_PROPERTY(QString noLabel READ noLabel NOTIFY changed)
    Q_PROPERTY(bool danger READ danger NOTIFY changed)
    Q_PROPERTY(int maxLength READ maxLength NOTIFY changed)
    Q_PROPERTY(QString fieldKey READ fieldKey NOTIFY changed)
    Q_PROPERTY(QString yesKey READ yesKey NOTIFY changed)

public:
    explicit PagePromptModel(QObject* parent = nullptr);
    ~PagePromptModel() override;

    void setWords(PrintingWords words) { _words = std::move(words); }

    // True only when the person chose yes. The no button reads `no`, else "Cancel".
    QCoro::Task<bool> confirm(QString title, QString body, QString yes,
                              std::optional<QString> no = std::nullopt, bool danger = false,
                              QString yesKey = {});
    // The text exactly as typed (cut to `maxLength`), or nothing when cancelled or dismissed.
    QCoro::Task<std::optional<QString>> askText(QString title, QString hint, QString send, int maxLength,
                                                QString fieldKey = {}, QString sendKey = {});

    bool open() const { return _open; }
    bool asksText() const { return _asksText; }
    QString title() const { return _title; }
    QString body() const { return _body; }
    QString hint() const { return _hint; }
    QString yesLabel() const { return _yes; }
    QString noLabel() const { return _no; }
    bool danger() const { return _danger; }
    int maxLength() const { return _maxLength; }
    QString fieldKey() const { return _fieldKey; }
    QString yesKey() const { return _yesKey; }

    // The yes (or send) button; `text` is the field's text for a text prompt.
    Q_INVOKABLE void answer(const QString& text = {});
    // The no button, tapping beside the dialog, or the page going away.
    Q_INVOKABLE void dismiss();

signals:
    void changed();

private:
    void show();
    void close(std::optional<QString> text, bool yes);

    PrintingWords _words;
    bool _open = false;
    bool _asksText = false;
    QString _title{};
    QString _body{};
    QString _hint{};
    QString _yes{};
    QString _no{};
    bool _danger = false;
    int _maxLength = 0;
    QString _fieldKey{};
    QString _yesKey{};
    QPointer<platform::Wakeup> _waiting{};
};

} // namespace brenvik
