#pragma once

#include "harlune_ui/ui/pages/knowledge/knowledge_view_model.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace harlune::ui {

// The knowledge page: its head's add actions, the note when meaning search is unavailable, and "Try a
// question" with the passages the last search found (kept while the page is shown).
class KnowledgePageModel : public KnowledgeViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(harlune::ui::TextController* question READ question CONSTANT)
    // Empty while meaning search works.
    Q_PROPERTY(QString embedNote READ embedNote NOTIFY changed)
    Q_PROPERTY(bool searched READ searched NOTIFY resultsChanged)
    Q_PROPERTY(QString resultsLine READ resultsLine NOTIFY resultsChanged)
    // [{label, text}], best first.
    Q_PROPERTY(QVariantList hits READ hits NOTIFY resultsChanged)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    explicit KnowledgePageModel(QObject* parent = nullptr);
    ~KnowledgePageModel() override;

    TextController* question() const { return _question.get(); }
    QString embedNote() const;
    bool searched() const { return _searched; }
    QString resultsLine() const { return _resultsLine; }
    QVariantList hits() const { return _hits; }
    static QVariantMap words();

    Q_INVOKABLE void search();
    QCoro::Task<void> _search();

signals:
    void resultsChanged();

private:
    std::unique_ptr<TextController> _question;
    bool _searched{false};
    QString _resultsLine{};
    QVariantList _hits{};
    // Only the newest search's answer is shown.
    quint64 _searchNumber{0};
};

} // namespace harlune::ui
