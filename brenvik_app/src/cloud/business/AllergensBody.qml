import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// The allergens step: the note on the 14 allergens, how the kitchen handles them, and the promise to keep
// each dish's allergens up to date. Read-only while the details may not change.
ColumnLayout {
    id: root
    property PartnerOnboardingState screen
    property string wording: "en"
    readonly property AllergensBodyState viewState: body
    readonly property var words: body.words
    objectName: "partner-step-allergens"
    LayoutMirroring.enabled: root.wording === "fa" || root.wording === "faDigits"
    LayoutMirroring.childrenInherit: true
    spacing: 10

    AllergensBodyState {
        id: body
        screen: root.screen
    }

    Muted {
        objectName: "allergen-note"
        Layout.fillWidth: true
        text: root.words.note || ""
        horizontalAlignment: Text.AlignLeft
    }
    PartnerStepField {
        Layout.fillWidth: true
        label: root.words.procedures || ""
        hint: root.words.hint || ""
        key: "allergen-procedures"
        lines: 4
        readOnly: !body.editable
        text: body.text
        onEdited: (text) => body.text = text
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        CheckBox {
            id: box
            objectName: "allergen-confirmed"
            checked: body.confirmed
            enabled: body.editable
            Accessible.name: root.words.confirm || ""
            // The box follows the state, never its own click.
            onToggled: {
                const wanted = box.checked
                box.checked = Qt.binding(() => body.confirmed)
                body.confirmed = wanted
            }
        }
        Text {
            Layout.fillWidth: true
            text: root.words.confirm || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: body.editable ? Theme.colors.ink : Theme.colors.inkMuted
            font.family: Theme.plex
            font.pointSize: 13.5 * Theme.pt
            MouseArea {
                anchors.fill: parent
                enabled: body.editable
                onClicked: body.confirmed = !body.confirmed
            }
        }
    }
}
