/*
 * Works out which parts of the business home page show, from the engine model, the host's feature
 * gate and the rows of the "lines" table. The answers are computed on each read and not cached, so
 * a change in one of these inputs has to end in changed() for QML to read them again. Setting the
 * model also hands it to the rows, and componentComplete looks up the extras when none were set.
 * The actions check the gate themselves before they reach the model.
 */
#include "brenvik_app/src/cloud/pages/home/business_home_page.h"

#include "brenvik_app/src/cloud/pages/home/business_home_texts.h"
#include "harlune_ui/ui/shell/page_reselect.h"
#include "platform/async/start_guarded.h"

#include <QQmlEngine>

namespace brenvik {

BusinessHomePage::BusinessHomePage(QObject* parent)
    : QObject(parent) {
    _lines.setTable(QStringLiteral("lines"));
    connect(&_lines, &harlune::ui::Rows::rowsChanged, this, &BusinessHomePage::changed);
    // Loading has a signal of its own, and linesLoaded depends on it as well as the rows do on
    // theirs.
    connect(&_lines, &harlune::ui::Rows::loadedChanged, this, &BusinessHomePage::changed);
}

// The QObject base would drop this connection only after the members are gone; cutting it first
// keeps a model's notification from reaching a half-destroyed page.
BusinessHomePage::~BusinessHomePage() {
    disconnect(_modelConnection);
}

QObject* BusinessHomePage::modelObject() const {
    return _model.data();
}

void BusinessHomePage::setModelObject(QObject* model) {
    // An object of another type casts to null, so setting one clears the model.
    auto* next = qobject_cast<harlune::ui::AppModel*>(model);
    if (next == _model)
        return;
    // The old model goes first; otherwise it would keep raising changed() on a page that no longer
    // reads it.
    disconnect(_modelConnection);
    _model = next;
    // The answering setting and the gate's answers may move with any engine state.
    if (next)
        _modelConnection = connect(next, &platform::Notifier::changed, this, &BusinessHomePage::changed);
    _lines.setModel(next);
    emit modelChanged();
    emit changed();
}

void BusinessHomePage::setExtras(harlune::ui::UiExtras* extras) {
    // Noted before the equality check: setting null while the extras are still null counts as a
    // choice, and componentComplete then skips its lookup.
    _extrasSet = true;
    if (extras == _extras)
        return;
    _extras = extras;
    emit changed();
}

void BusinessHomePage::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QVariantMap BusinessHomePage::words() const {
    return business_home_texts::words(_wording);
}

void BusinessHomePage::componentComplete() {
    _complete = true;
    // Waits for completion because QML has assigned the initial properties by then, so an extras
    // value given in the view wins over the one found above it.
    if (!_extrasSet) {
        if (auto* attached = qobject_cast<harlune::ui::UiExtrasAttached*>(
                qmlAttachedPropertiesObject<harlune::ui::UiExtras>(this, true)))
            _extras = attached->extras();
        emit changed();
    }
}

bool BusinessHomePage::allows(const QString& key) const {
    return harlune::ui::uiAllows(_extras.data(), key);
}

bool BusinessHomePage::connected() const {
    for (const Json& line : _lines.rows()) {
        const auto status = line.find("status");
        // The type is tested before the read, so a line with a missing or non-text status is
        // passed over and the search goes on. Without rows the answer is false.
        if (status != line.end() && status->is_string() && status->get<std::string>() == "connected")
            return true;
    }
    return false;
}

// Shares its gate key with callFlowShown, but also needs a connected line: with "page.agents"
// allowed and no line connected, only the call flow shows.
bool BusinessHomePage::phoneSetupShown() const {
    return connected() && allows(QStringLiteral("page.agents"));
}

bool BusinessHomePage::answeringShown() const {
    return connected() && allows(QStringLiteral("home.status"));
}

bool BusinessHomePage::answeringChangeable() const {
    return allows(QStringLiteral("answering"));
}

bool BusinessHomePage::answering() const {
    return _model ? _model->answering() : true;
}

QString BusinessHomePage::linesText() const {
    return business_home_texts::linesSummary(_wording, lineCount(), answering());
}

bool BusinessHomePage::callFlowShown() const {
    return allows(QStringLiteral("page.agents"));
}

bool BusinessHomePage::liveShown() const {
    return connected() && allows(QStringLiteral("home.live"));
}

bool BusinessHomePage::chatShown() const {
    return allows(QStringLiteral("page.chat"));
}

bool BusinessHomePage::talkShown() const {
    return allows(QStringLiteral("page.talk"));
}

bool BusinessHomePage::assistantShown() const {
    return chatShown() || talkShown();
}

void BusinessHomePage::changeAnswering(bool on) {
    if (!_model || !answeringChangeable())
        return;
    // A refused change shows as the switch staying where the engine keeps it; the failure is only logged.
    platform::startGuarded(this, _model->setAnswering(on));
}

void BusinessHomePage::showPage(harlune::ui::PageId page) {
    if (_model)
        _model->showPage(page);
}

void BusinessHomePage::openCallFlow() {
    if (callFlowShown())
        showPage(harlune::ui::PageId::agents);
}

void BusinessHomePage::openChat() {
    if (!chatShown())
        return;
    // Comes after the gate check, so a withheld chat is not reset, and before showPage, so the
    // chat has started over when it appears.
    harlune::ui::PageReselect::instance().reselect(harlune::ui::PageId::chat);
    showPage(harlune::ui::PageId::chat);
}

void BusinessHomePage::openTalk() {
    if (talkShown())
        showPage(harlune::ui::PageId::talk);
}

} // namespace brenvik

#include "moc_business_home_page.cpp"
