/*
 * Keeps settings in an INI file through QSettings, with permissions for the owner only. Both
 * constructors prepare the file before anything is written. Each change then goes through
 * persist(), which writes at once, throws PreferencesError when that fails, and sets the
 * permissions again.
 */
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSettings>

#include "core/config/app_config.h"
#include "core/platform/key_value_store.h"
#include "core/storage/preferences_error.h"

namespace kestrova {

struct SettingsKeyValueStore::Impl {
    std::unique_ptr<QSettings> settings;
};

namespace {
// Create the file owner-only before QSettings first writes it, so no copy is ever readable by others.
void restrictToOwner(const QString& path) {
    if (path.isEmpty()) return;
    QFileInfo info(path);
    if (!info.dir().exists()) QDir().mkpath(info.absolutePath());
    if (!info.exists()) {
        // NewOnly keeps a file that appeared since the check from being emptied.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) file.close();
    }
    // Also tightens a file left by an earlier run.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
}  // namespace

SettingsKeyValueStore::SettingsKeyValueStore() : d(std::make_unique<Impl>()) {
    // Here QSettings picks the path, so it must exist before the file can be restricted; the other
    // constructor knows the path and restricts first.
    d->settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, settingsOrganisation(),
                                              settingsApplication());
    restrictToOwner(d->settings->fileName());
}

SettingsKeyValueStore::SettingsKeyValueStore(const QString& filePath) : d(std::make_unique<Impl>()) {
    restrictToOwner(filePath);
    d->settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

SettingsKeyValueStore::~SettingsKeyValueStore() = default;

std::optional<QVariant> SettingsKeyValueStore::value(const QString& key) const {
    // Tells a missing key from one stored with an empty value.
    if (!d->settings->contains(key)) return std::nullopt;
    return d->settings->value(key);
}

void SettingsKeyValueStore::setValue(const QString& key, const QVariant& value) {
    d->settings->setValue(key, value);
    persist();
}

void SettingsKeyValueStore::remove(const QString& key) {
    // QSettings removes child keys too: removing "a" also drops "a/b".
    d->settings->remove(key);
    persist();
}

QString SettingsKeyValueStore::fileName() const { return d->settings->fileName(); }

void SettingsKeyValueStore::persist() {
    // setValue() and remove() report no errors themselves; write failures appear in status() after
    // a sync.
    d->settings->sync();
    if (d->settings->status() != QSettings::NoError) {
        throw PreferencesError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "无法保存本机设置。")));
    }
    // Rewrites go through a new file; keep it owner-only.
    QFile::setPermissions(d->settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace kestrova
