import QtQuick
import Kestrova.Shared

// A small hint under a field or heading.
BodyText {
    color: AppTheme.caption.color
    font.pixelSize: AppTheme.caption.size
}
