import QtQuick
import QtQuick.Layouts
import Harlune.Ui.Theme
import Harlune.Ui
import Harlune.Ui.Lines
import Brenvik.Account
import Brenvik.Hub

// The phone set-up in three steps; it opens the pages where each step is done and sends nothing itself.
Item {
    id: root
    // Set by the hub page frame; "Check connection" closes it.
    property var hubPage: null
    // The hub's page host.
    property var pages: null
    property QtObject session: null
    // The business's engine model, for the lines page.
    property var model: null
    property bool buy: false
    // "en", "fa" or "faDigits".
    property string wording: "en"
    readonly property PhoneSetupGuideState state: PhoneSetupGuideState {
        id: guide
        session: root.session
        buy: root.buy
        wording: root.wording
        onOpenStaff: {
            if (root.pages)
                root.pages.openHubPage(guide.words.staffPage, staffBody,
                                       {"session": root.session, "wording": root.wording}, 0, null)
        }
    }
    objectName: "phone-setup-guide"
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: root.wording !== "en"
    LayoutMirroring.childrenInherit: true

    component Para: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        color: Theme.colors.ink
        font.family: root.wording === "en" ? Theme.plex : "Noto Sans Arabic"
        font.pointSize: 13.5 * Theme.pt
        visible: text !== ""
    }

    Component {
        id: linesBody
        LinesPage {
            model: root.model
        }
    }
    Component {
        id: staffBody
        TeamPage {}
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 14

        Muted {
            objectName: "phone-setup-step"
            Layout.fillWidth: true
            text: guide.stepLine
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "phone-setup-title"
            Layout.fillWidth: true
            text: guide.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.colors.ink
            font.family: root.wording === "en" ? Theme.bricolage : "Noto Sans Arabic"
            font.pointSize: 20 * Theme.pt
            font.weight: Font.DemiBold
        }
        Para {
            objectName: "phone-setup-text"
            text: guide.text
        }
        Btn {
            objectName: "phone-setup-connect"
            visible: guide.connectShown
            kind: "primary"
            label: guide.words.connect
            iconName: "phone_forwarded"
            press: () => {
                if (root.pages)
                    root.pages.openHubPage(guide.words.connectPage, linesBody, {"model": root.model}, 0, null)
            }
        }
        Para {
            objectName: "phone-setup-other-devices"
            text: guide.otherDevicesText
        }
        Btn {
            objectName: "phone-setup-staff"
            visible: guide.staffShown
            kind: "primary"
            label: guide.words.staff
            iconName: "groups"
            press: () => guide.chooseStaff()
        }
        Para {
            objectName: "phone-setup-ask-owner"
            text: guide.askOwnerText
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
            Btn {
                objectName: "phone-setup-back"
                visible: guide.backShown
                kind: "ghost"
                label: guide.words.back
                press: () => guide.back()
            }
            Item {
                Layout.fillWidth: true
            }
            Btn {
                objectName: "phone-setup-next"
                visible: guide.nextShown
                kind: "primary"
                label: guide.words.next
                press: () => guide.next()
            }
            Btn {
                objectName: "phone-setup-finish"
                visible: guide.finishShown
                kind: "primary"
                label: guide.words.finish
                press: () => { if (root.hubPage) root.hubPage.close() }
            }
        }
    }
}
