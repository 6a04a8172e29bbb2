#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include "features/product_images/domain/product_image_settings.h"
#include "data/domain/studio_models.h"
#include "shared/models/keyed_list_model.h"

namespace kestrova {

// The choices the workbench remembers per product, and the chips that show them. A change made
// by the user emits `edited()`, on which the page writes the product's settings; a change made
// by loading or switching products does not.
class WorkbenchChoices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the workbench")
    Q_PROPERTY(QString platform READ platform NOTIFY platformChanged)
    Q_PROPERTY(QString platformDescription READ platformDescription NOTIFY platformChanged)
    Q_PROPERTY(QString aspectRatio READ aspectRatio NOTIFY aspectRatioChanged)
    Q_PROPERTY(bool aspectRatioLocked READ aspectRatioLocked NOTIFY creativePackageChanged)
    Q_PROPERTY(QString aspectRatioNote READ aspectRatioNote NOTIFY creativePackageChanged)
    Q_PROPERTY(QString creativePackage READ creativePackage NOTIFY creativePackageChanged)
    Q_PROPERTY(bool whiteBackgroundMode READ whiteBackgroundMode NOTIFY whiteBackgroundModeChanged)
    Q_PROPERTY(bool autoCompleteDetails READ autoCompleteDetails WRITE chooseAutoCompleteDetails NOTIFY
                   autoCompleteDetailsChanged)
    Q_PROPERTY(kestrova::KeyedListModel* platformChips READ platformChips CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* aspectRatioChips READ aspectRatioChips CONSTANT)

public:
    explicit WorkbenchChoices(QObject* parent = nullptr);

    [[nodiscard]] QString platform() const { return m_s.platform; }
    [[nodiscard]] QString platformDescription() const;
    [[nodiscard]] QString aspectRatio() const { return m_s.aspectRatio; }
    [[nodiscard]] bool aspectRatioLocked() const;
    [[nodiscard]] QString aspectRatioNote() const;
    [[nodiscard]] QString creativePackage() const { return m_s.creativePackage; }
    [[nodiscard]] bool whiteBackgroundMode() const { return m_s.whiteBackgroundMode; }
    [[nodiscard]] bool autoCompleteDetails() const { return m_s.autoCompleteDetails; }
    [[nodiscard]] KeyedListModel* platformChips() { return &m_platformChips; }
    [[nodiscard]] KeyedListModel* aspectRatioChips() { return &m_aspectRatioChips; }

    [[nodiscard]] const QString& textMode() const { return m_s.textMode; }
    [[nodiscard]] const QString& sceneStyle() const { return m_s.sceneStyle; }
    [[nodiscard]] const std::optional<QString>& sceneTemplateId() const { return m_s.sceneTemplateId; }
    [[nodiscard]] const std::optional<QString>& brandLogoAssetId() const { return m_s.brandLogoAssetId; }
    [[nodiscard]] const QStringList& productContextFields() const { return m_s.productContextFields; }
    [[nodiscard]] const QList<TextMaterial>& textMaterials() const { return m_s.textMaterials; }
    [[nodiscard]] const QStringList& selectedTextMaterialIds() const { return m_s.selectedTextMaterialIds; }
    [[nodiscard]] const QStringList& selectedVisualMaterialIds() const { return m_s.selectedVisualMaterialIds; }
    [[nodiscard]] const OutputCounts& outputCounts() const { return m_s.outputCounts; }
    [[nodiscard]] OutputCounts effectiveOutputCounts() const;
    [[nodiscard]] const QString& sellingPointMode() const { return m_s.sellingPointMode; }
    [[nodiscard]] const QString& sellingPointsText() const { return m_sellingPointsText; }
    [[nodiscard]] const QString& generationMode() const { return m_generationMode; }

    // What is written for the product: the effective counts and the selling point briefs.
    [[nodiscard]] ProductImageSettings snapshot() const;
    // Load and switch: the stored settings over the image project over the defaults.
    void apply(const std::optional<ProductImageSettings>& stored, const std::optional<StudioImageProject>& project,
               const QStringList& availableContextFields);
    void setGenerationMode(const QString& mode) { m_generationMode = mode; }
    // The brand logo is kept only while it names one of the product's logos.
    void keepBrandLogoAmong(const QList<StudioAsset>& logos);
    // Part of the library's work; each emits edited().
    void chooseBrandLogo(const std::optional<QString>& assetId);
    // One step on a working count; the limit message when it cannot.
    [[nodiscard]] bool adjustOutputCount(const QString& type, int delta);

    // A scene template the service accepted; leaves white-background mode.
    void applySceneTemplate(const QString& templateId);
    // White-background mode: everything but the ratio and the originals is switched off.
    void enterWhiteBackgroundMode();
    void chooseCreativePackage(const QString& value);
    void toggleProductContextField(const QString& value);
    enum class TextAdd { added, ignored, limitReached };
    // Adds a trimmed text that is not there yet, unticked.
    [[nodiscard]] TextAdd addTextMaterial(const QString& content, const QString& id);
    void editTextMaterial(int index, const QString& content);
    void removeTextMaterial(int index);
    void toggleTextMaterial(const QString& id, bool ticked);
    // Appends suggestions whose text is new, in order; keeps the first eight materials.
    void mergeSuggestedTexts(const QStringList& texts, const std::function<QString()>& newId);
    // False when a fourth image would be ticked.
    [[nodiscard]] bool toggleVisualMaterial(const QString& id, bool ticked);

    Q_INVOKABLE void choosePlatform(const QString& value);
    Q_INVOKABLE void chooseAspectRatio(const QString& value);
    void chooseAutoCompleteDetails(bool on);

Q_SIGNALS:
    void platformChanged();
    void aspectRatioChanged();
    void creativePackageChanged();
    void sceneTemplateChanged();
    void whiteBackgroundModeChanged();
    void autoCompleteDetailsChanged();
    void productContextFieldsChanged();
    void textMaterialsChanged();
    void visualMaterialsChanged();
    void brandLogoChanged();
    void outputCountsChanged();
    // A remembered choice was changed by the user.
    void edited();

private:
    void refreshPlatformChips();
    void refreshAspectRatioChips();

    ProductImageSettings m_s;
    QString m_sellingPointsText;
    QString m_generationMode = QStringLiteral("AI_FUSION");
    KeyedListModel m_platformChips{{"value", "label", "selected"}, "value"};
    KeyedListModel m_aspectRatioChips{{"value", "label", "selected"}, "value"};
};

}  // namespace kestrova
