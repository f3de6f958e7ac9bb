import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Agreements

// The switch with which a business allows or refuses the use of its data to improve the service's AI, laid
// out as the kit's list row with its texts under the title. The page gives the state (with its load and
// save) and the description.
Item {
    id: root
    property AiTrainingTileState tileState: null
    property string description: ""
    readonly property AiTrainingTileState st: root.tileState
    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 29

    RowLayout {
        id: row
        x: 20
        y: 14
        width: root.width - 40
        spacing: 14
        LogoBox {
            Layout.alignment: Qt.AlignTop
            icon: "sparkle"
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "ai-training-title"
                Layout.fillWidth: true
                text: root.st ? root.st.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 14 * Theme.pt
                font.weight: Font.DemiBold
            }
            Muted {
                objectName: "ai-training-description"
                Layout.fillWidth: true
                visible: root.description !== ""
                text: root.description
                size: 12.5
            }
            Muted {
                objectName: "ai-training-owners"
                Layout.fillWidth: true
                visible: root.st !== null && root.st.showsOwnersNote
                text: root.st ? root.st.ownersNote : ""
                size: 12.5
            }
            LegalLink {
                objectName: "ai-training-how"
                Layout.topMargin: 4
                label: root.st ? root.st.howLabel : ""
                url: root.st ? root.st.howAddress : ""
            }
            Muted {
                objectName: "ai-training-saving"
                visible: root.st !== null && root.st.saving
                text: root.st ? root.st.savingText : ""
            }
            Text {
                objectName: "ai-training-error"
                Layout.fillWidth: true
                visible: root.st !== null && root.st.problem !== ""
                text: root.st ? root.st.problem : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.redInk
                font.family: Theme.plex
                font.pointSize: 12.5 * Theme.pt
            }
            Btn {
                objectName: "ai-training-retry"
                visible: root.st !== null && root.st.showsRetry
                kind: "ghost"
                small: true
                label: root.st ? root.st.retryLabel : ""
                press: function() { root.st.retry() }
            }
        }
        Spinner {
            objectName: "ai-training-progress"
            Layout.alignment: Qt.AlignTop
            visible: root.st !== null && root.st.showsProgress
            size: 24
            stroke: 2
        }
        KitSwitch {
            id: toggle
            objectName: "ai-training-switch"
            Layout.alignment: Qt.AlignTop
            visible: root.st !== null && root.st.showsSwitch
            enabled: root.st !== null && root.st.canChange
            checked: root.st !== null && root.st.allowed
            onToggled: {
                const wanted = toggle.checked
                // What shows follows the state, which may refuse the change.
                toggle.checked = Qt.binding(() => root.st !== null && root.st.allowed)
                root.st.change(wanted)
            }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.lineColor
    }

    Component.onCompleted: if (root.st) root.st.shown()
    Component.onDestruction: if (root.st) root.st.leave()
}
