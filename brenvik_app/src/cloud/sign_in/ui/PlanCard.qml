import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui

// The card of one plan: its name and badge, the price, the gift and description lines, what the plan holds
// and the button. `card` is one map of PlansScreenState.cards (PlanCard::view); `choose` is the button's
// action, absent while the card cannot be chosen. Plain columns and rows, no layouts: a catalogue draws
// many cards at once.
Panel {
    id: root
    property var card: ({})
    property var choose: null
    readonly property string check: "<img src=\"image://hlicon/check/" + Theme.green
                                    + "\" width=\"15\" height=\"15\" align=\"middle\">&nbsp;&nbsp;"
    objectName: "plan-" + (root.card.code || "")
    hInset: 20
    vInset: 18
    borderColor: root.card.current ? "#F2A93B" : Theme.colors.lineColor

    Column {
        id: content
        spacing: 10

        Item {
            width: content.width
            height: Math.max(name.height, badge.visible ? badge.height : 0)
            Text {
                id: name
                objectName: "plan-name"
                anchors.left: parent.left
                width: parent.width - (badge.visible ? badge.width + 8 : 0)
                horizontalAlignment: Text.AlignLeft
                text: root.card.name || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colors.ink
                font.family: Theme.bricolage
                font.pointSize: 18 * Theme.pt
                font.weight: Font.Bold
            }
            // Only the current plan has a badge: the others build none.
            Loader {
                id: badge
                anchors.right: parent.right
                anchors.verticalCenter: name.verticalCenter
                active: (root.card.badge || "") !== ""
                visible: active
                sourceComponent: Pill {
                    objectName: "plan-badge"
                    label: root.card.badge || ""
                    tone: root.card.badgeTone || "amber"
                }
            }
        }
        Text {
            objectName: "plan-price"
            width: content.width
            horizontalAlignment: Text.AlignLeft
            text: root.card.price || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.ink
            font: Theme.titleFont(22)
        }
        Muted {
            objectName: "plan-gift"
            visible: text !== ""
            width: content.width
            horizontalAlignment: Text.AlignLeft
            size: 13
            text: root.card.giftLine || ""
        }
        Muted {
            objectName: "plan-description"
            visible: text !== ""
            width: content.width
            horizontalAlignment: Text.AlignLeft
            size: 13
            text: root.card.description || ""
        }
        // One text for all the lines, each behind its check mark: a text item per line made a catalogue
        // slow to show.
        Text {
            objectName: "plan-features"
            width: content.width
            horizontalAlignment: Text.AlignLeft
            text: (root.card.featureMarkup || []).map(function(line) { return root.check + line }).join("<br>")
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            // The pitch of the lines with their gaps, the same in both wordings.
            lineHeightMode: Text.FixedHeight
            lineHeight: 27
            color: Theme.colors.ink
            font.family: Theme.plex
            font.pointSize: 13 * Theme.pt
        }
        Item {
            width: 1
            height: 4
        }
        Btn {
            objectName: "plan-choose-" + (root.card.code || "")
            width: content.width
            label: root.card.button || ""
            kind: root.card.buttonKind || "normal"
            press: root.choose
        }
    }
}
