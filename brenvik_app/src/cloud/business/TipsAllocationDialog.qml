import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Business

// How one captured payment's staff tip and service charge are shared: the shift, the method, the ticked
// workers with their minutes or role weights or the one named worker, and the reason. It only fills in
// the allocation; the service works out the shares.
ColumnLayout {
    id: root
    property StaffTipAllocationState allocation: null
    readonly property var words: root.allocation ? root.allocation.words : ({})
    spacing: 10

    Text {
        objectName: "tip-allocation-title"
        Layout.fillWidth: true
        text: root.allocation ? root.allocation.title : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font: Theme.titleFont(18)
    }
    Field {
        Layout.fillWidth: true
        label: root.words.shift || ""
        TextInputField {
            objectName: "tip-allocation-shift"
            text: root.allocation ? root.allocation.shift : ""
            onTextEdited: root.allocation.shift = text
        }
    }
    Segmented {
        objectName: "tip-allocation-method"
        Layout.fillWidth: true
        value: root.allocation ? root.allocation.method : "equal"
        items: [{value: "equal", label: root.words.methodEqual || ""},
                {value: "hours", label: root.words.methodHours || ""},
                {value: "role", label: root.words.methodRole || ""},
                {value: "named", label: root.words.methodNamed || ""}]
        change: (method) => { root.allocation.method = method }
    }
    Muted {
        Layout.fillWidth: true
        text: root.words.guidance || ""
        horizontalAlignment: Text.AlignLeft
    }
    Repeater {
        model: root.allocation ? root.allocation.workers : []
        delegate: ColumnLayout {
            required property var modelData
            Layout.fillWidth: true
            spacing: 4
            CheckBox {
                objectName: "tip-worker-" + modelData.id
                text: modelData.name
                checked: modelData.selected
                onToggled: root.allocation.setSelected(modelData.id, checked)
            }
            Field {
                visible: modelData.figureShown
                Layout.fillWidth: true
                Layout.leftMargin: 28
                label: modelData.figureLabel
                TextInputField {
                    objectName: "tip-figure-" + modelData.id
                    text: modelData.figure
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: root.allocation.setFigure(modelData.id, text)
                }
            }
            Btn {
                objectName: "tip-receive-" + modelData.id
                visible: modelData.namedShown
                Layout.leftMargin: 28
                small: true
                kind: modelData.named ? "primary" : "ghost"
                label: root.words.receive || ""
                press: () => root.allocation.setNamed(modelData.id)
            }
        }
    }
    Field {
        Layout.fillWidth: true
        label: root.words.reason || ""
        TextArea {
            objectName: "tip-allocation-reason"
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            wrapMode: TextEdit.Wrap
            text: root.allocation ? root.allocation.reason : ""
            color: Theme.colors.ink
            onTextChanged: if (root.allocation && text !== root.allocation.reason) root.allocation.reason = text
        }
    }
    Text {
        objectName: "tip-allocation-error"
        Layout.fillWidth: true
        visible: root.allocation && root.allocation.error !== ""
        text: root.allocation ? root.allocation.error : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.redInk
    }
}
