import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Safety

// The account page's row that opens the deletion dialog.
Tile {
    id: root
    property QtObject session: null
    property string email: ""
    property bool ownsBusiness: false
    property string wording: "en"
    readonly property DeleteAccountTileModel model: tileModel
    objectName: "delete-account"
    title: SafetyTexts.text("deleteTitle", root.wording)
    subtitle: SafetyTexts.deleteTileSubtitle(root.ownsBusiness, root.wording)
    leading: Component {
        Rectangle {
            implicitWidth: 38
            implicitHeight: 38
            radius: 9
            color: Theme.colors.pageBg
            border.width: 1
            border.color: Theme.colors.lineColor
            Icon {
                anchors.centerIn: parent
                name: "delete_forever"
                size: 19
                color: Theme.red
            }
        }
    }
    trailing: Component {
        Btn {
            objectName: "delete-account-open"
            label: SafetyTexts.text("deleteOpen", root.wording)
            kind: "danger"
            small: true
            press: () => tileModel.open(root)
        }
    }

    DeleteAccountTileModel {
        id: tileModel
        session: root.session
        email: root.email
        ownsBusiness: root.ownsBusiness
    }
}
