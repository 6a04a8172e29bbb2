import QtQuick
import Kestrova

// A small hint under a field or heading.
BodyText {
    color: AppTheme.caption.color
    font.pixelSize: AppTheme.caption.size
}
