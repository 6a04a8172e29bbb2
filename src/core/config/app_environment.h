#pragma once
#include <QString>

namespace kestrova {

// The environments a build can run as, in declaration order.
enum class AppEnvironment { development, testing, production };

[[nodiscard]] QString environmentName(AppEnvironment env);
// "AppEnvironment." followed by the value's name.
[[nodiscard]] QString environmentText(AppEnvironment env);
// First value whose name equals `name`; development when none does.
[[nodiscard]] AppEnvironment environmentFromName(const QString& name);

}  // namespace kestrova
