import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Money

// New business terms the service announced, for everyone who sees the settings.
Item {
    id: root
    property QtObject session: null
    property string wording: "en"
    readonly property TermsChangeBannerState model: TermsChangeBannerState {
        id: banner
        session: root.session
        wording: root.wording
    }
    visible: banner.shown
    implicitHeight: banner.shown ? panel.implicitHeight + 16 : 0
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    Panel {
        id: panel
        objectName: "terms-change"
        width: root.width
        borderColor: Theme.amber
        ColumnLayout {
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Icon {
                    Layout.alignment: Qt.AlignTop
                    name: "description"
                    size: 20
                    color: Theme.amber
                }
                Text {
                    objectName: "terms-change-title"
                    Layout.fillWidth: true
                    text: banner.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.colors.ink
                    font: Theme.titleFont(17)
                }
            }
            Muted {
                objectName: "terms-change-text"
                Layout.fillWidth: true
                size: 13
                text: banner.text
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            Btn {
                objectName: "terms-change-read"
                iconName: "open_in_new"
                label: banner.readLabel
                press: () => banner.read()
            }
        }
    }
}
