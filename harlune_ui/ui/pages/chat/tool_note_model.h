#pragma once

#include "harlune_ui/ui/pages/chat/chat_page_labels.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace harlune::ui {

/** How a tool call went, as its note shows it. */
enum class ToolNoteKind { denied, fixing, used, error };

/** @brief What one tool note shows. Outside texts are plain, without direction controls, and cut. */
struct ToolNoteView {
    ToolNoteKind kind{ToolNoteKind::error};
    /** The kind's label, " ", the server, " › " and the tool. */
    QString title{};
    /** The call's arguments as JSON indented by two spaces. */
    QString input{};
    QString result{};
};

/** @brief The longest input or result a note shows; the rest is cut with "…". */
inline constexpr qsizetype toolNoteLongest = 6000;

/** @brief The note of a tool note's JSON text; none when it is not a JSON object (the note shows nothing). */
std::optional<ToolNoteView> toolNoteView(const QString& content, const ToolNoteLabels& labels = {});
/** @brief "denied", "fixing", "used" or "error". */
QString toolNoteKindName(ToolNoteKind kind);

/** @brief One tool note of the chat: its look from the note's JSON and whether it is opened. */
class ToolNoteModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY changed)
    Q_PROPERTY(harlune::ui::ToolNoteLabels labels READ labels WRITE setLabels NOTIFY changed)
    Q_PROPERTY(bool open READ open WRITE setOpen NOTIFY changed)
    /** @brief False for content that is not a JSON object: then the note takes no room. */
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    /** @brief "block", "info", "check" or "error". */
    Q_PROPERTY(QString icon READ icon NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString input READ input NOTIFY changed)
    Q_PROPERTY(QString result READ result NOTIFY changed)
    /** @brief 460 while closed, 620 while open. */
    Q_PROPERTY(int maxWidth READ maxWidth NOTIFY changed)
    /** @brief 2 while closed, 6 while open. */
    Q_PROPERTY(int titleLines READ titleLines NOTIFY changed)

public:
    using QObject::QObject;

    QString content() const { return _content; }
    void setContent(const QString& content);
    ToolNoteLabels labels() const { return _labels; }
    void setLabels(const ToolNoteLabels& labels);
    bool open() const { return _open; }
    void setOpen(bool open);
    Q_INVOKABLE void toggle() { setOpen(!_open); }

    bool shown() const { return _view.has_value(); }
    QString kind() const { return _view ? toolNoteKindName(_view->kind) : QString(); }
    QString icon() const;
    QString title() const { return _view ? _view->title : QString(); }
    QString input() const { return _view ? _view->input : QString(); }
    QString result() const { return _view ? _view->result : QString(); }
    int maxWidth() const { return _open ? 620 : 460; }
    int titleLines() const { return _open ? 6 : 2; }

Q_SIGNALS:
    void changed();

private:
    QString _content{};
    ToolNoteLabels _labels{};
    bool _open{false};
    std::optional<ToolNoteView> _view{};
};

} // namespace harlune::ui
