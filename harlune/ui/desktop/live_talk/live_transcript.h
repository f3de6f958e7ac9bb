#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace harlune::desk {

// One line of the live transcript: who said it ("you" or "ai") and its whole text so far.
struct LiveLine {
    QString who{};
    QString text{};

    bool operator==(const LiveLine&) const = default;
};

// The live transcript, one row per transcription segment in the order segments first came. A new segment
// inserts one row and a segment that grows changes its own row, so the list never rebuilds while the
// conversation runs.
class LiveTranscript : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { WhoRole = Qt::UserRole + 1, TextRole };

    // Longer texts are shown cut here (the whole text is kept); one segment can carry a runaway text.
    static constexpr qsizetype kShownChars = 4000;

    explicit LiveTranscript(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(_lines.size()); }
    const QList<LiveLine>& lines() const { return _lines; }

    // The segment's line gets `text` as its whole text; an unknown segment adds a line for `who`.
    void apply(const QString& segmentId, const QString& who, const QString& text);
    void clear();

signals:
    void countChanged();

private:
    QList<LiveLine> _lines;
    QHash<QString, qsizetype> _rowOf;
};

} // namespace harlune::desk
