import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Hub

// "Use English" for a business in Iran, with the note on how to get Persian back; elsewhere it takes no
// space. Tapping the row or its switch asks the session to keep the other value; the row shows what the
// session then holds.
Item {
    id: root
    property QtObject session: null
    // "en", "fa" or "faDigits"; empty: the localisation above the view.
    property string wording: ""
    readonly property BusinessLanguageSwitchState model: BusinessLanguageSwitchState {
        id: choice
        session: root.session
        wording: root.wording
    }
    visible: choice.shown
    implicitWidth: choice.shown ? row.implicitWidth : 0
    implicitHeight: choice.shown ? row.implicitHeight : 0

    T.AbstractButton {
        id: row
        objectName: "business-use-english"
        width: root.width
        height: row.implicitHeight
        checkable: false
        checked: choice.value
        focusPolicy: Qt.StrongFocus
        implicitWidth: line.implicitWidth
        implicitHeight: line.implicitHeight + 16
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: choice.value
        Accessible.name: choice.title
        onClicked: choice.change(!choice.value)
        Keys.onReturnPressed: row.clicked()
        Keys.onEnterPressed: row.clicked()

        contentItem: Item {
            RowLayout {
                id: line
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "business-use-english-title"
                        Layout.fillWidth: true
                        text: choice.title
                        textFormat: Text.PlainText
                        // English in every wording: written left to right, at the start of the reading direction.
                        horizontalAlignment: root.LayoutMirroring.enabled ? Text.AlignRight : Text.AlignLeft
                        LayoutMirroring.enabled: false
                        color: Theme.colors.ink
                        font.family: Theme.plex
                        font.pointSize: 14 * Theme.pt
                        font.weight: Font.DemiBold
                    }
                    Muted {
                        objectName: "business-use-english-subtitle"
                        Layout.fillWidth: true
                        text: choice.subtitle
                        size: 12.5
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                KitSwitch {
                    id: toggle
                    objectName: "business-use-english-switch"
                    Layout.alignment: Qt.AlignVCenter
                    checked: choice.value
                    Accessible.name: choice.title
                    // The row shows the session's value; a toggle only reports the wish.
                    onToggled: {
                        const wanted = toggle.checked
                        toggle.checked = Qt.binding(() => choice.value)
                        choice.change(wanted)
                    }
                }
            }
        }
    }
}
