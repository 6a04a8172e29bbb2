#pragma once
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/providers/provider_container.h"
#include "features/export/domain/export_preset.h"
#include "features/export/domain/image_export.h"
#include "shared/models/keyed_list_model.h"

namespace kestrova {

class AppPreferences;

// Every export preset: the built-in ones and the user's own, kept with the preferences, and the
// choice last made at each place a picture is saved from. One object for the program, so a preset
// added in Settings is offered at the next save.
class ExportPresets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One for the program")
    Q_PROPERTY(kestrova::KeyedListModel* presetList READ presetList CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* platformChoices READ platformChoices CONSTANT)

public:
    static constexpr const char* kPresetsKey = "kestrova_export_presets";
    static constexpr const char* kChoicesKey = "kestrova_export_choices";

    explicit ExportPresets(std::shared_ptr<AppPreferences> preferences, QObject* parent = nullptr);

    // Built-in presets first, then the user's in the order they were made. Rows: id, name,
    // platformLabel, summary, builtIn.
    [[nodiscard]] KeyedListModel* presetList() { return &m_presetList; }
    [[nodiscard]] const QList<ExportPreset>& all() const { return m_all; }
    [[nodiscard]] std::optional<ExportPreset> find(const QString& id) const;
    [[nodiscard]] KeyedListModel* platformChoices() { return &m_platformChoices; }

    // The preset last chosen at `place` (a marketplace, "poster" …); the original when none was or
    // it is gone.
    [[nodiscard]] ExportPreset choiceFor(const QString& place) const;
    void rememberChoice(const QString& place, const QString& presetId);

    // A preset as the editor shows it: format "jpeg"/"png", sizing "box"/"width"/"longest_side",
    // fit "pad"/"crop", background "#rrggbb", maxKilobytes. A built-in one comes as a copy to be
    // saved under a new name.
    Q_INVOKABLE QVariantMap draftOf(const QString& id) const;
    // A fresh preset to fill in.
    Q_INVOKABLE QVariantMap newDraft() const;
    // Adds the draft (no id) or replaces the user preset it came from. The reason it was refused
    // in the program's words, or empty when it was kept.
    Q_INVOKABLE QString saveDraft(const QVariantMap& draft);
    // Removes one of the user's presets; empty, or why not.
    Q_INVOKABLE QString remove(const QString& id);

Q_SIGNALS:
    void presetsChanged();

private:
    void load();
    void refresh();
    [[nodiscard]] QString store(const QList<ExportPreset>& own);
    [[nodiscard]] QList<ExportPreset> own() const;

    std::shared_ptr<AppPreferences> m_preferences;
    QList<ExportPreset> m_all;
    KeyedListModel m_presetList{{"id", "name", "platformLabel", "summary", "builtIn"}, "id"};
    KeyedListModel m_platformChoices{{"value", "label"}, "value"};
};

extern const Provider<ExportPresets> exportPresetsProvider;

// The preset drop-down at one place pictures are saved from: what is chosen there, remembered
// per place, so each marketplace opens with its own.
class ExportChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a page state")
    Q_PROPERTY(kestrova::KeyedListModel* presetList READ presetList CONSTANT)
    Q_PROPERTY(QString chosenId READ chosenId NOTIFY chosenChanged)
    Q_PROPERTY(int chosenIndex READ chosenIndex NOTIFY chosenChanged)
    Q_PROPERTY(QString chosenSummary READ chosenSummary NOTIFY chosenChanged)

public:
    ExportChoice(std::shared_ptr<ExportPresets> presets, QString place, QObject* parent = nullptr);

    [[nodiscard]] KeyedListModel* presetList() { return m_presets->presetList(); }
    [[nodiscard]] QString chosenId() const { return m_chosen.id; }
    [[nodiscard]] int chosenIndex() const;
    [[nodiscard]] QString chosenSummary() const { return m_chosen.summary(); }
    [[nodiscard]] const ExportPreset& chosen() const { return m_chosen; }
    [[nodiscard]] const QString& place() const { return m_place; }

    // Another place (the workbench's marketplace changed): its remembered choice.
    void setPlace(const QString& place);
    Q_INVOKABLE void choose(const QString& presetId);

Q_SIGNALS:
    void chosenChanged();

private:
    void reread();

    std::shared_ptr<ExportPresets> m_presets;
    QString m_place;
    ExportPreset m_chosen;
};

// exportImage() on a worker thread; the original preset needs none.
[[nodiscard]] QCoro::Task<ExportedImage> exportImageInBackground(QByteArray source, QString sourceName,
                                                                 ExportPreset preset);

}  // namespace kestrova
