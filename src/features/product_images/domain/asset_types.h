#pragma once
#include <QString>

namespace kestrova::asset_types {

// The asset types of a product's own uploads, as the service names them.
inline QString creativeMaterial() { return QStringLiteral("creative_material"); }
inline QString brandLogo() { return QStringLiteral("brand_logo"); }

}  // namespace kestrova::asset_types
