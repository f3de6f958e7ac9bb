/*
 * Makes a skill out of a document the owner picks. addSkillFromDocument() runs the picker and
 * turns failures into toasts, while addSkill() does the work and simply throws. The text is read
 * before anything is stored, and the source is added before the skill row, which needs its id. The
 * model is checked after each wait, as it may be gone by then.
 */
#include "harlune_ui/ui/pages/knowledge/skill_from_document.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"
#include "harlune_ui/state/knowledge_api.h"
#include "harlune_ui/ui/pages/knowledge/document_pickers.h"
#include "harlune_ui/ui/pages/knowledge/skill_document.h"
#include "harlune_ui/ui/shared/photo_pick.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace harlune::ui {
namespace {

Q_LOGGING_CATEGORY(skillLog, "harlune.ui.knowledge.skill")

// Reads, indexes and stores the skill; what fails here is the document's fault as the owner sees it.
QCoro::Task<void> addSkill(QPointer<AppModel> model, QString path) {
    const QString name = path.section(u'/', -1);
    QFile file(path);
    // The sentence starts in lower case because it is shown after "Couldn’t read that document: ".
    if (!file.open(QIODevice::ReadOnly))
        throw platform::UserError(QStringLiteral("the file can't be opened."));
    const QByteArray bytes = file.readAll();
    file.close();
    auto reading = model->knowledge().readText(bytes, name, path);
    // An unreadable document throws here, before a source or a skill exists.
    const QString text = co_await std::move(reading);
    if (!model)
        co_return;
    // The fallback title is the file name without its last suffix: "menu.v2.pdf" gives "menu.v2".
    const SkillDocument skill = readSkillDocument(text, QFileInfo(name).completeBaseName());
    auto adding = model->knowledge().addFile(bytes, name, path, QStringLiteral("all"),
                                             QStringLiteral("Skill: ") + skill.title);
    const qint64 sourceId = co_await std::move(adding);
    if (!model)
        co_return;
    auto inserting = model->db().insert(QStringLiteral("skills"),
                                        Json{{"name", platform::toStdString(skill.title)},
                                             {"description", platform::toStdString(skill.description)},
                                             {"instructions", platform::toStdString(skill.instructions)},
                                             {"source_id", sourceId},
                                             {"enabled", 1}});
    co_await std::move(inserting);
    if (!model)
        co_return;
    // The two-argument arg() fills both places in one pass, so a "%2" inside a title stays as it
    // is.
    auto logging = model->log(QStringLiteral("Added skill %1 from %2").arg(skill.title, name));
    co_await std::move(logging);
    if (!model)
        co_return;
    model->notifyListeners();
    // Only the toast gets the title through shownText(); the row keeps it as read.
    model->toast(
        QStringLiteral("Skill “%1” added. Duz will use it on the next call.").arg(shownText(skill.title)));
}

} // namespace

QCoro::Task<void> addSkillFromDocument(QPointer<AppModel> model, FilePicker& picker,
                                       QPointer<QQuickItem> context) {
    Q_UNUSED(context);
    QStringList chosen;
    // The picker has its own handler, so its failure is shown without the words about reading a
    // document.
    try {
        auto choosing = picker.choose(QStringLiteral("Documents"), documentExtensions(), false);
        chosen = co_await std::move(choosing);
    } catch (...) {
        // std::current_exception() gives the failure only while the handler is running.
        const QString message = platform::failureMessage(std::current_exception());
        qCWarning(skillLog) << "the file picker failed:" << message;
        if (model)
            model->toast(message);
        co_return;
    }
    // An empty choice ends the action without a message.
    if (chosen.isEmpty() || !model)
        co_return;
    std::exception_ptr failure;
    try {
        auto adding = addSkill(model, chosen.first());
        co_await std::move(adding);
    } catch (...) {
        failure = std::current_exception();
    }
    // Covers everything addSkill() throws, from opening the file to the log line; without a model
    // there is nowhere to show it.
    if (failure && model)
        model->toast(QStringLiteral("Couldn’t read that document: ") + platform::failureMessage(failure));
}

} // namespace harlune::ui
