import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Brenvik.Deliveries

// The hand-over photo the cloud keeps for one order, or why there is none.
Item {
    id: root
    property QtObject session: null
    property string tenant: ""
    property int app: 0
    property var order: null
    property bool canManage: false
    property string wording: "en"
    readonly property HandoverEvidenceViewState model: viewState
    objectName: "handover-evidence-view"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true

    HandoverEvidenceViewState {
        id: viewState
        session: root.session
        tenant: root.tenant
        app: root.app
        order: root.order
        canManage: root.canManage
        wording: root.wording
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 12

        BusyIndicator {
            objectName: "handover-evidence-loading"
            visible: viewState.busy
            running: visible
            Layout.alignment: Qt.AlignHCenter
        }
        Image {
            objectName: "handover-evidence-photo"
            visible: !viewState.busy && viewState.photo !== ""
            source: viewState.photo
            fillMode: Image.PreserveAspectFit
            asynchronous: false
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? Math.min(root.width, 480) * 0.75 : 0
        }
        Text {
            objectName: "handover-evidence-none"
            visible: viewState.loaded && !viewState.busy && viewState.photo === "" && viewState.error === ""
            Layout.fillWidth: true
            text: viewState.words["evidence-none"] || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "handover-evidence-error"
            visible: !viewState.busy && viewState.error !== ""
            Layout.fillWidth: true
            text: viewState.error
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 14 * Theme.pt
            wrapMode: Text.Wrap
        }
    }
}
