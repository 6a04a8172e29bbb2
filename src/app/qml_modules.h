#pragma once
// Every QML module of the program is a static plugin: an executable that loads the views includes
// this header once, beside its main(), so each module registers itself.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KestrovaSharedPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaUpdatePlugin)
Q_IMPORT_QML_PLUGIN(KestrovaAuthPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaDashboardPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaExportPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaProductsPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaProductImagesPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaCopyPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaPostersPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaBatchPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaJobsPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaMaterialsPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaBillingPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaSettingsPlugin)
Q_IMPORT_QML_PLUGIN(KestrovaAppPlugin)
