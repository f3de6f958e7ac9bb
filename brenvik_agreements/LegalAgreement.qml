import QtQuick
import Harlune.Ui.Theme
import Brenvik.Agreements

// The agreement sentence under a form, with its links to the legal pages.
Text {
    id: root
    property bool customer: false
    property bool partner: false
    property string action: "By continuing you agree to"
    // Empty: the opening made from the action.
    property string lead: ""
    property string wording: "en"
    objectName: "legal-agreement"
    text: LegalTexts.agreement(root.customer, root.partner, root.action, root.lead, root.wording)
    textFormat: Text.StyledText
    linkColor: Theme.colors.ink
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    color: Theme.colors.inkMuted
    font.family: Theme.plex
    font.pointSize: 12.5 * Theme.pt
    lineHeightMode: Text.ProportionalHeight
    lineHeight: 1.5
    onLinkActivated: link => LegalTexts.open(link)

    HoverHandler {
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
