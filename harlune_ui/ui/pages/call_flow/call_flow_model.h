#pragma once

#include "harlune_ui/ui/pages/call_flow/flow_cards.h"
#include "harlune_ui/ui/pages/call_flow/flow_geometry.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace harlune::ui {

class AppModel;

// What the page opens: the agent editor and the template flows. Each completes when its dialog has closed,
// however it closed.
struct FlowActions {
    std::function<QCoro::Task<void>(QQuickItem* view, AppModel* model, qint64 agentId)> openEditor{};
    std::function<QCoro::Task<void>(QQuickItem* view, AppModel* model)> setupTeam{};
    std::function<QCoro::Task<void>(QQuickItem* view, AppModel* model)> pickRole{};
    std::function<QCoro::Task<void>(QQuickItem* view, AppModel* model)> addPerson{};
    // "Remove this link?": true to remove.
    std::function<QCoro::Task<bool>(QQuickItem* view, QString text)> confirmRemove{};
    // "Go to an agent": the chosen agent's id, none when dismissed.
    std::function<QCoro::Task<std::optional<qint64>>(QQuickItem* view, QVariantList agents)> pickAgent{};
};

// The actions every new page starts with; the area's registration fills them in.
FlowActions& defaultFlowActions();

// The call flow page: which agent answers each line, who may pass calls to whom, and how many calls run at
// once. Everything it shows is computed here; the view only draws it.
class CallFlowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(harlune::ui::FlowCards* cards READ cards CONSTANT)
    Q_PROPERTY(QVariantList lines READ lineCards NOTIFY loaded)
    Q_PROPERTY(bool showStart READ showStart NOTIFY loaded)
    Q_PROPERTY(bool hasAgents READ hasAgents NOTIFY loaded)
    Q_PROPERTY(double canvasWidth READ canvasWidth NOTIFY layoutChanged)
    Q_PROPERTY(double canvasHeight READ canvasHeight NOTIFY layoutChanged)
    Q_PROPERTY(double scale READ scale NOTIFY viewMoved)
    Q_PROPERTY(double dx READ dx NOTIFY viewMoved)
    Q_PROPERTY(double dy READ dy NOTIFY viewMoved)
    Q_PROPERTY(QString zoomText READ zoomText NOTIFY viewMoved)
    Q_PROPERTY(bool tall READ tall NOTIFY tallChanged)
    // The window's height, told by the view; the canvas box grows with it while tall.
    Q_PROPERTY(double windowHeight READ windowHeight WRITE setWindowHeight NOTIFY tallChanged)
    Q_PROPERTY(double boxHeight READ boxHeight NOTIFY tallChanged)
    Q_PROPERTY(QString callsText READ callsText NOTIFY panelChanged)
    Q_PROPERTY(int shownMax READ shownMax NOTIFY panelChanged)
    Q_PROPERTY(bool minusEnabled READ minusEnabled NOTIFY panelChanged)
    Q_PROPERTY(bool plusEnabled READ plusEnabled NOTIFY panelChanged)
    Q_PROPERTY(QString plusTip READ plusTip NOTIFY panelChanged)
public:
    explicit CallFlowModel(QObject* parent = nullptr);
    ~CallFlowModel() override;

    QObject* modelObject() const;
    void setModelObject(QObject* model);
    void setModel(AppModel* model);
    QQuickItem* view() const { return _view; }
    void setView(QQuickItem* view);
    void setActions(FlowActions actions) { _actions = std::move(actions); }

    FlowCards* cards() { return &_cards; }
    QVariantList lineCards() const;
    bool showStart() const;
    bool hasAgents() const { return !_agents.isEmpty(); }
    double canvasWidth() const;
    double canvasHeight() const;
    double scale() const { return _transform.scale; }
    double dx() const { return _transform.dx; }
    double dy() const { return _transform.dy; }
    QString zoomText() const;
    bool tall() const { return _tall; }
    QString callsText() const;
    int shownMax() const;
    bool minusEnabled() const { return shownMax() > 1; }
    bool plusEnabled() const;
    // Only while the cap holds the number.
    QString plusTip() const;

    const QList<FlowAgent>& agents() const { return _agents; }
    const QList<FlowLine>& lines() const { return _lines; }
    const flow::Positions& positions() const { return _positions; }
    const QList<flow::Link>& links() const { return _links; }
    const flow::View& transform() const { return _transform; }
    QSizeF viewport() const { return _viewport; }
    std::optional<int> maxCalls() const { return _maxCalls; }
    // The link being dragged: from its source to the pointer; none while nothing is dragged.
    std::optional<std::pair<QPointF, QPointF>> dragLink() const;

    QCoro::Task<void> load();
    QCoro::Task<void> saveLayout();
    QCoro::Task<void> setPassTo(qint64 agentId, QList<qint64> ids);
    QCoro::Task<void> setLineAgent(int lineIndex, qint64 agentId);
    QCoro::Task<void> changeMaxCalls(int count);
    QCoro::Task<void> removeLinkAt(QPointF canvasPoint);
    QCoro::Task<void> tidy();
    QCoro::Task<void> openEditor(qint64 agentId);
    QCoro::Task<void> find();

    // The view's commands. Points and moves come in viewport pixels.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void setViewport(double width, double height);
    double windowHeight() const { return _windowHeight; }
    void setWindowHeight(double height);
    double boxHeight() const;
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void zoomAround(double factor, double x, double y);
    Q_INVOKABLE void fit();
    Q_INVOKABLE void goTo(qint64 agentId);
    Q_INVOKABLE void pan(double dx, double dy);
    Q_INVOKABLE void toggleTall();
    Q_INVOKABLE void plus();
    Q_INVOKABLE void minus();
    Q_INVOKABLE void tapBackground(double x, double y);
    Q_INVOKABLE void moveCard(qint64 agentId, double dx, double dy);
    Q_INVOKABLE void endCardMove();
    Q_INVOKABLE void tapCard(qint64 agentId);
    Q_INVOKABLE void startAgentLink(qint64 agentId);
    Q_INVOKABLE void startLineLink(int lineIndex);
    Q_INVOKABLE void moveLink(double dx, double dy);
    Q_INVOKABLE void endLink();
    Q_INVOKABLE void tidyUp();
    Q_INVOKABLE void findAgent();
    Q_INVOKABLE void runSetupTeam();
    Q_INVOKABLE void runPickRole();
    Q_INVOKABLE void runAddPerson();

signals:
    void modelChanged();
    void viewChanged();
    void loaded();
    void layoutChanged();
    void viewMoved();
    void tallChanged();
    void panelChanged();
    // The links or the dragged link changed: the painter draws again.
    void linksChanged();

private:
    void start(QCoro::Task<void> task);
    void setTransform(flow::View view);
    void relink();
    QCoro::Task<void> firstLoad();
    QCoro::Task<void> runFlow(std::function<QCoro::Task<void>(QQuickItem*, AppModel*)> flow);
    QCoro::Task<void> endLinkTask();

    QPointer<AppModel> _model{};
    QPointer<QQuickItem> _view{};
    QMetaObject::Connection _watch{};
    FlowActions _actions{};
    FlowCards _cards{};
    QList<FlowAgent> _agents{};
    QList<FlowLine> _lines{};
    flow::Positions _positions{};
    QList<flow::Link> _links{};
    std::optional<int> _dragLine{};
    std::optional<qint64> _dragAgent{};
    std::optional<QPointF> _dragPoint{};
    std::optional<int> _maxCalls{};
    flow::View _transform{};
    bool _tall = false;
    double _windowHeight = 0;
    QSizeF _viewport{1000, 640};
    bool _cardMoved = false;
};

} // namespace harlune::ui
