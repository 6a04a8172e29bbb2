#pragma once
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace kestrova {

// The platform's key-value preferences store. Reads come from memory; writes raise
// PreferencesError when they cannot be kept.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    [[nodiscard]] virtual std::optional<QVariant> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// Preferences in an INI file (the platform's native store on Windows); the file is kept
// readable by its owner only, since it may hold a fallback copy of a session.
class SettingsKeyValueStore final : public KeyValueStore {
public:
    // The store of this build's scope.
    SettingsKeyValueStore();
    // A store in the given file (tests, tools).
    explicit SettingsKeyValueStore(const QString& filePath);
    ~SettingsKeyValueStore() override;

    [[nodiscard]] std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    [[nodiscard]] QString fileName() const;

private:
    void persist();
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kestrova
