import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Cloud.Connectors

// The connector address, selectable, with its copy button.
Panel {
    id: root
    property string wording: "en"

    RowLayout {
        ConnectorAddressModel {
            id: cardModel
            locale: root.wording
            onSnack: text => Kit.showSnack(root, text)
        }

        spacing: 12
        Icon {
            name: "link"
            size: 22
            color: Theme.colors.inkMuted
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: cardModel.label
                textFormat: Text.PlainText
                color: Theme.colors.ink
                font.family: Theme.plex
                font.pointSize: 13 * Theme.pt
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            TextEdit {
                objectName: "connector-address"
                Layout.fillWidth: true
                text: cardModel.address
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                color: Theme.colors.ink
                font.family: Theme.plexMono
                font.pointSize: 12.5 * Theme.pt
                // An address reads left to right in every language.
                LayoutMirroring.enabled: false
                horizontalAlignment: cardModel.rtl ? TextEdit.AlignRight : TextEdit.AlignLeft
            }
        }
        Btn {
            objectName: "copy-connector-address"
            iconName: "content_copy"
            label: cardModel.copyLabel
            press: () => cardModel.copy()
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
