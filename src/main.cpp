#include <QtQml/qqmlextensionplugin.h>

#include "app/bootstrap.h"

Q_IMPORT_QML_PLUGIN(KestrovaPlugin)

int main(int argc, char** argv) { return kestrova::bootstrap(argc, argv); }
