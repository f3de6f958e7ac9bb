#pragma once

#include "harlune_ui/ui/pages/knowledge/knowledge_view_model.h"
#include "harlune_ui/ui/widgets/text_controller.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace harlune::ui {

// The assistant page: the main assistant's name, first sentence, instructions, pronunciations and language,
// filled once when the page opens and saved on request; its voice; and the skills it may use. Only the
// fields the owner changed since loading are written, so a change made elsewhere to another field stays.
class AssistantPageModel : public KnowledgeViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY formChanged)
    Q_PROPERTY(QString title READ title NOTIFY formChanged)
    Q_PROPERTY(harlune::ui::TextController* name READ name CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* greeting READ greeting CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* instructions READ instructions CONSTANT)
    Q_PROPERTY(harlune::ui::TextController* pronunciation READ pronunciation CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY formChanged)
    // The drop-down's entry: the language, or "English" for one the list does not hold.
    Q_PROPERTY(QString languageShown READ languageShown NOTIFY formChanged)
    Q_PROPERTY(QVariantList languageItems READ languageItems CONSTANT)
    Q_PROPERTY(QString voice READ voice NOTIFY changed)
    Q_PROPERTY(QVariantList voiceItems READ voiceItems NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    explicit AssistantPageModel(QObject* parent = nullptr);
    ~AssistantPageModel() override;

    bool loaded() const { return _agent.has_value(); }
    QString title() const;
    TextController* name() const { return _name.get(); }
    TextController* greeting() const { return _greeting.get(); }
    TextController* instructions() const { return _instructions.get(); }
    TextController* pronunciation() const { return _pronunciation.get(); }
    QString language() const { return _language; }
    QString languageShown() const;
    static QVariantList languageItems();
    QString voice() const;
    QVariantList voiceItems() const;
    static QVariantMap words();

    // Fills the form once.
    Q_INVOKABLE void open();
    Q_INVOKABLE void save();
    Q_INVOKABLE void tryIt();
    Q_INVOKABLE void chooseLanguage(const QString& language);
    Q_INVOKABLE void chooseVoice(const QString& voice);
    Q_INVOKABLE void hearGreeting();
    // A skill row's label.
    Q_INVOKABLE QString skillLabel(const QVariantMap& row) const;
    Q_INVOKABLE void setSkill(qint64 id, bool on);
    Q_INVOKABLE void addSkill();

    QCoro::Task<void> _load();
    // Whether the form was stored; a format error is toasted and stores nothing.
    QCoro::Task<bool> _save();
    // Opens the talk page after a save that stored the form.
    QCoro::Task<void> _tryIt();
    QCoro::Task<void> _setSkill(qint64 id, bool on);
    QCoro::Task<void> _addSkill();

signals:
    void formChanged();

private:
    // The form as it was loaded or last saved.
    QCoro::Task<void> saveOnly();

    struct Baseline {
        QString name{};
        QString greeting{};
        QString instructions{};
        QString pronunciation{};
        QString language{};
    };

    std::optional<Json> _agent{};
    std::unique_ptr<TextController> _name;
    std::unique_ptr<TextController> _greeting;
    std::unique_ptr<TextController> _instructions;
    std::unique_ptr<TextController> _pronunciation;
    QString _language{QStringLiteral("English")};
    QString _pronunciationsKey{};
    Baseline _baseline{};
    bool _opened{false};
};

} // namespace harlune::ui
