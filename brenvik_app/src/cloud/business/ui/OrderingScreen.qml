import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Skeleton
import Brenvik.BusinessPages

// "Collection and delivery": the ordering form over the engine's settings and its Save button.
Item {
    id: root
    property var hubPage: null
    property var model: null
    property string wording: "en"
    readonly property alias screenState: screen
    implicitHeight: column.implicitHeight + 32
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    OrderingScreenState {
        id: screen
        engine: root.model
        wording: root.wording
        context: root
        onEngineChanged: if (engine) load()
        Component.onCompleted: if (engine) load()
    }

    ColumnLayout {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: Math.min(parent.width - 32, 640)
        spacing: 14

        Text {
            objectName: "ordering-title"
            Layout.fillWidth: true
            text: screen.words.title || ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: Theme.plex
            font.bold: true
            font.pointSize: 20 * Theme.pt
        }
        Text {
            objectName: "ordering-error"
            visible: screen.state === "error"
            Layout.fillWidth: true
            text: screen.loadError
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: Theme.colors.redInk
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Skeleton {
            objectName: "ordering-loading"
            visible: screen.state === "loading"
            Layout.fillWidth: true
            Layout.preferredHeight: 300
            layout: Skeleton.Settings
            label: screen.words.loading || ""
        }
        OrderingForm {
            objectName: "ordering-form"
            visible: screen.state === "ready"
            Layout.fillWidth: true
            form: screen.form
        }
        Btn {
            objectName: "save-ordering"
            visible: screen.state === "ready"
            Layout.fillWidth: true
            kind: "primary"
            label: screen.saveLabel
            enabled: !screen.saving
            press: () => screen.save()
        }
    }
}
