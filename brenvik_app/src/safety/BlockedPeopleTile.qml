import QtQuick
import Harlune.Ui.Theme
import Harlune.Ui
import Brenvik.Safety

// The privacy section's row that opens the list of blocked people.
Tile {
    id: root
    property QtObject session: null
    property string wording: "en"
    objectName: "blocked-people"
    title: SafetyTexts.text("blockedPeople", root.wording)
    leading: Component {
        Icon {
            name: "block"
            size: 22
            color: Theme.colors.ink
        }
    }
    trailing: Component {
        Icon {
            name: "safety_chevron"
            size: 20
            color: Theme.colors.inkMuted
            // Points to the end of the reading direction.
            rotation: root.wording.startsWith("fa") ? 180 : 0
        }
    }
    tap: () => opener.open(root)

    BlockedPeopleTileModel {
        id: opener
        session: root.session
        wording: root.wording
    }
}
