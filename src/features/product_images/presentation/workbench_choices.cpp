/*
 * Holds the choices for the next generation in m_s, with the selling points kept beside it as raw
 * text. Actions by the person change m_s, emit the signals of what changed and then edited(),
 * which the page answers by saving snapshot(). Loading goes the other way, through apply() and
 * keepBrandLogoAmong(), which announce the values without edited(). White background mode and the
 * top carousel package restrict other choices, so the methods that switch them also reset what
 * depends on them. The chip lists are derived from m_s and must be refreshed after it changes.
 */
#include "features/product_images/presentation/workbench_choices.h"

#include <QVariantMap>

#include <algorithm>

#include "core/i18n/language.h"
#include "features/product_images/domain/generation_rules.h"

namespace kestrova {

WorkbenchChoices::WorkbenchChoices(QObject* parent) : QObject(parent) {
    refreshPlatformChips();
    refreshAspectRatioChips();
    // The chips' labels and the notes follow the language spoken; the values stay.
    connect(&Language::instance(), &Language::changed, this, [this] {
        refreshPlatformChips();
        refreshAspectRatioChips();
        Q_EMIT platformChanged();
        Q_EMIT creativePackageChanged();
    });
}

// An unknown platform value gives an empty text.
QString WorkbenchChoices::platformDescription() const {
    const PlatformOption* option = findPlatformOption(m_s.platform);
    return option ? optionText(option->description) : QString();
}

bool WorkbenchChoices::aspectRatioLocked() const { return m_s.creativePackage == creative_package::kTopCarousel; }

QString WorkbenchChoices::aspectRatioNote() const {
    return aspectRatioLocked()
               ? tr("顶部轮播图固定使用 1:1 方图：商品/包装展示、高冲击核心视觉、丰富情境视觉各 1 张。")
               : QString();
}

OutputCounts WorkbenchChoices::effectiveOutputCounts() const {
    // The namespace is spelled out because the member of the same name hides the free function.
    return kestrova::effectiveOutputCounts(m_s.creativePackage, m_s.outputCounts);
}

// The form to save: it differs from m_s in holding the counts after the package's rule and the
// selling points parsed from the raw text. m_s itself is left untouched.
ProductImageSettings WorkbenchChoices::snapshot() const {
    ProductImageSettings settings = m_s;
    settings.outputCounts = effectiveOutputCounts();
    settings.sellingPoints = sellingPointBriefs(m_sellingPointsText);
    return settings;
}

// Stored choices win over the workspace. Without them the defaults apply, with the aspect ratio of
// the workspace, if there is one, and the context fields the product offers.
void WorkbenchChoices::apply(const std::optional<ProductImageSettings>& stored,
                             const std::optional<StudioImageProject>& project,
                             const QStringList& availableContextFields) {
    const ProductImageSettings defaults;
    ProductImageSettings next = stored.value_or(defaults);
    if (!stored) {
        if (project) next.aspectRatio = project->aspect_ratio;
        next.productContextFields = availableContextFields;
    }
    // A remembered "no template" still lets the workspace's own template show.
    if (!next.sceneTemplateId && project) next.sceneTemplateId = project->scene_template_id;
    // The carousel's fixed ratio holds for stored settings too: a stored carousel with "3:4" comes
    // back as "1:1".
    if (next.creativePackage == creative_package::kTopCarousel) next.aspectRatio = QStringLiteral("1:1");
    next.productContextFields = sanitizeProductContextFields(next.productContextFields);
    // A stored brand logo is checked against the product's logos by the page.
    m_sellingPointsText = next.sellingPoints.join(QLatin1Char('\n'));
    // `next` is moved away here, so the selling points had to be joined before. The chips follow
    // because they mark the selected entry from m_s.
    m_s = std::move(next);
    refreshPlatformChips();
    refreshAspectRatioChips();
    // The signals wait until everything is in place, so a listener that reads several values sees
    // one consistent set.
    Q_EMIT platformChanged();
    Q_EMIT aspectRatioChanged();
    Q_EMIT creativePackageChanged();
    Q_EMIT sceneTemplateChanged();
    Q_EMIT whiteBackgroundModeChanged();
    Q_EMIT autoCompleteDetailsChanged();
    Q_EMIT productContextFieldsChanged();
    Q_EMIT textMaterialsChanged();
    Q_EMIT visualMaterialsChanged();
    Q_EMIT brandLogoChanged();
    Q_EMIT outputCountsChanged();
}

// Forgets a brand logo that is not among the given ones, such as one deleted since the choices
// were saved. It does not emit edited(), so saving is up to the caller.
void WorkbenchChoices::keepBrandLogoAmong(const QList<StudioAsset>& logos) {
    if (!m_s.brandLogoAssetId) return;
    for (const auto& logo : logos) {
        if (logo.id == *m_s.brandLogoAssetId) return;
    }
    m_s.brandLogoAssetId.reset();
    Q_EMIT brandLogoChanged();
}

// No id means no logo. The id is taken as given, without a check against the product's logos.
void WorkbenchChoices::chooseBrandLogo(const std::optional<QString>& assetId) {
    m_s.brandLogoAssetId = assetId;
    Q_EMIT brandLogoChanged();
    Q_EMIT edited();
}

// False means only that the limit stopped the change, so the caller can say so. True also covers a
// count that stayed the same, in which case nothing is emitted.
bool WorkbenchChoices::adjustOutputCount(const QString& type, int delta) {
    switch (kestrova::adjustOutputCount(m_s.outputCounts, m_s.creativePackage, type, delta)) {
    case CountChange::unchanged:
        return true;
    case CountChange::limitReached:
        return false;
    case CountChange::changed:
        break;
    }
    Q_EMIT outputCountsChanged();
    Q_EMIT edited();
    return true;
}

namespace {
// Lays the given counts over the defaults: types not mentioned keep their default, and unknown
// types are added at the end. With defaults A=1, B=0 and `over` B=2, C=1, the result is A=1, B=2,
// C=1.
OutputCounts countsWith(const OutputCounts& over) {
    OutputCounts counts = defaultOutputCounts();
    for (const auto& [type, count] : over) {
        bool found = false;
        for (auto& entry : counts) {
            if (entry.first == type) {
                entry.second = count;
                found = true;
            }
        }
        if (!found) counts.append({type, count});
    }
    return counts;
}
}  // namespace

void WorkbenchChoices::applySceneTemplate(const QString& templateId) {
    m_s.sceneTemplateId = templateId;
    // White background mode left counts for its single picture only, so leaving it brings back the
    // cover package and the default counts. Outside that mode, package and counts are kept.
    if (m_s.whiteBackgroundMode) {
        m_s.whiteBackgroundMode = false;
        m_s.creativePackage = creative_package::kCover;
        m_s.outputCounts = defaultOutputCounts();
        Q_EMIT whiteBackgroundModeChanged();
        Q_EMIT creativePackageChanged();
        Q_EMIT outputCountsChanged();
        refreshAspectRatioChips();
    }
    Q_EMIT sceneTemplateChanged();
    Q_EMIT edited();
}

// Clears everything that would add a scene, text or other material to the picture. Only the ticks
// are removed; the text materials stay in the list, and applySceneTemplate() does not tick them
// again.
void WorkbenchChoices::enterWhiteBackgroundMode() {
    m_s.sceneTemplateId.reset();
    m_s.whiteBackgroundMode = true;
    m_s.creativePackage = creative_package::kCover;
    m_s.textMode = QStringLiteral("NONE");
    m_s.selectedTextMaterialIds.clear();
    m_s.selectedVisualMaterialIds.clear();
    m_s.productContextFields.clear();
    m_s.autoCompleteDetails = false;
    OutputCounts counts = defaultOutputCounts();
    // The binding is a reference, so the list is rewritten in place: one white background picture
    // and zero of every other type.
    for (auto& [type, count] : counts) count = type == QLatin1String("WHITE_BACKGROUND") ? 1 : 0;
    m_s.outputCounts = counts;
    refreshAspectRatioChips();
    Q_EMIT sceneTemplateChanged();
    Q_EMIT whiteBackgroundModeChanged();
    Q_EMIT creativePackageChanged();
    Q_EMIT textMaterialsChanged();
    Q_EMIT visualMaterialsChanged();
    Q_EMIT productContextFieldsChanged();
    Q_EMIT autoCompleteDetailsChanged();
    Q_EMIT outputCountsChanged();
    Q_EMIT edited();
}

// Ignored in white background mode, which is left by applying a scene template. Counts adjusted by
// hand are replaced by those of the new package.
void WorkbenchChoices::chooseCreativePackage(const QString& value) {
    if (m_s.whiteBackgroundMode || value.isEmpty()) return;
    m_s.creativePackage = value;
    const CreativePackageOption* option = findCreativePackageOption(value);
    // An unknown package borrows the cover's counts, while m_s.creativePackage keeps the value as
    // given.
    if (!option) option = findCreativePackageOption(creative_package::kCover);
    m_s.outputCounts = countsWith(option ? option->countsOnChoice : OutputCounts{});
    // The carousel forces the square ratio. The earlier ratio is not remembered, so switching to
    // another package afterwards stays at "1:1" until a new one is chosen.
    if (value == creative_package::kTopCarousel && m_s.aspectRatio != QLatin1String("1:1")) {
        m_s.aspectRatio = QStringLiteral("1:1");
        Q_EMIT aspectRatioChanged();
    }
    refreshAspectRatioChips();
    Q_EMIT creativePackageChanged();
    Q_EMIT outputCountsChanged();
    Q_EMIT edited();
}

// Only an addition goes through the sanitizer, since removing a field cannot bring in a new value.
void WorkbenchChoices::toggleProductContextField(const QString& value) {
    if (m_s.productContextFields.contains(value)) m_s.productContextFields.removeAll(value);
    else m_s.productContextFields = sanitizeProductContextFields(m_s.productContextFields + QStringList{value});
    Q_EMIT productContextFieldsChanged();
    Q_EMIT edited();
}

// Text is compared after trimming, so " new " repeats "new". Duplicates are looked for before the
// limit, so repeating a text in a full list is ignored rather than reported as limitReached. A new
// material starts unticked.
WorkbenchChoices::TextAdd WorkbenchChoices::addTextMaterial(const QString& content, const QString& id) {
    const QString text = content.trimmed();
    if (text.isEmpty()) return TextAdd::ignored;
    for (const auto& material : m_s.textMaterials) {
        if (material.content == text) return TextAdd::ignored;
    }
    if (m_s.textMaterials.size() >= image_limits::kMaxTextMaterials) return TextAdd::limitReached;
    m_s.textMaterials.append({id, text});
    Q_EMIT textMaterialsChanged();
    Q_EMIT edited();
    return TextAdd::added;
}

// A blank text changes nothing; it does not delete the material.
void WorkbenchChoices::editTextMaterial(int index, const QString& content) {
    const QString text = content.trimmed();
    if (index < 0 || index >= m_s.textMaterials.size() || text.isEmpty()) return;
    m_s.textMaterials[index] = m_s.textMaterials.at(index).copyWith(text);
    Q_EMIT textMaterialsChanged();
    Q_EMIT edited();
}

void WorkbenchChoices::removeTextMaterial(int index) {
    if (index < 0 || index >= m_s.textMaterials.size()) return;
    // The id must be read before the removal: afterwards the index points at the next material or
    // past the end. Without this step the ticked ids would keep one that no longer exists.
    m_s.selectedTextMaterialIds.removeAll(m_s.textMaterials.at(index).id);
    m_s.textMaterials.removeAt(index);
    Q_EMIT textMaterialsChanged();
    Q_EMIT edited();
}

void WorkbenchChoices::toggleTextMaterial(const QString& id, bool ticked) {
    // Returning when the state already matches keeps an id from being listed twice and avoids a
    // needless save.
    if (ticked == m_s.selectedTextMaterialIds.contains(id)) return;
    if (ticked) m_s.selectedTextMaterialIds.append(id);
    else m_s.selectedTextMaterialIds.removeAll(id);
    Q_EMIT textMaterialsChanged();
    Q_EMIT edited();
}

// Adds suggestions behind the existing texts and then cuts from the end, so surplus suggestions
// fall away first. With room for two and three new texts, the third is lost.
void WorkbenchChoices::mergeSuggestedTexts(const QStringList& texts, const std::function<QString()>& newId) {
    QList<TextMaterial> merged = m_s.textMaterials;
    for (const auto& text : texts) {
        // Searches the merged list rather than m_s, so a text repeated within the suggestions is
        // added once. newId() is called only for texts that are really new.
        const bool known = std::any_of(merged.cbegin(), merged.cend(),
                                       [&text](const TextMaterial& m) { return m.content == text; });
        if (!known) merged.append({newId(), text});
    }
    while (merged.size() > image_limits::kMaxTextMaterials) merged.removeLast();
    m_s.textMaterials = merged;
    Q_EMIT textMaterialsChanged();
    Q_EMIT edited();
}

bool WorkbenchChoices::toggleVisualMaterial(const QString& id, bool ticked) {
    if (ticked == m_s.selectedVisualMaterialIds.contains(id)) return true;
    // Only ticking is limited, so unticking still works when the selection is full. An id already
    // ticked has returned true above and does not count as over the limit.
    if (ticked && m_s.selectedVisualMaterialIds.size() >= image_limits::kMaxCompositionAssets) return false;
    if (ticked) m_s.selectedVisualMaterialIds.append(id);
    else m_s.selectedVisualMaterialIds.removeAll(id);
    Q_EMIT visualMaterialsChanged();
    Q_EMIT edited();
    return true;
}

void WorkbenchChoices::choosePlatform(const QString& value) {
    if (value.isEmpty() || value == m_s.platform) return;
    m_s.platform = value;
    refreshPlatformChips();
    Q_EMIT platformChanged();
    Q_EMIT edited();
}

void WorkbenchChoices::chooseAspectRatio(const QString& value) {
    // While the carousel is chosen the ratio stays locked, whatever value the view sends.
    if (value.isEmpty() || aspectRatioLocked() || value == m_s.aspectRatio) return;
    m_s.aspectRatio = value;
    refreshAspectRatioChips();
    Q_EMIT aspectRatioChanged();
    Q_EMIT edited();
}

void WorkbenchChoices::chooseAutoCompleteDetails(bool on) {
    if (on == m_s.autoCompleteDetails) return;
    m_s.autoCompleteDetails = on;
    Q_EMIT autoCompleteDetailsChanged();
    Q_EMIT edited();
}

// Rebuilds all the rows, with `selected` worked out from m_s, so call it after the platform has
// been set.
void WorkbenchChoices::refreshPlatformChips() {
    QVariantList rows;
    for (const auto& option : platformOptions()) {
        rows.append(QVariantMap{{QStringLiteral("value"), option.value},
                                {QStringLiteral("label"), optionText(option.label)},
                                {QStringLiteral("selected"), option.value == m_s.platform}});
    }
    m_platformChips.setItems(rows);
}

// The label puts the ratio before its translated name, so the "1:1" chip reads "1:1" followed by
// the name, while `value` stays the bare ratio.
void WorkbenchChoices::refreshAspectRatioChips() {
    QVariantList rows;
    for (const auto& option : aspectRatioOptions()) {
        rows.append(QVariantMap{{QStringLiteral("value"), option.value},
                                {QStringLiteral("label"), option.value + QLatin1Char(' ') + optionText(option.label)},
                                {QStringLiteral("selected"), option.value == m_s.aspectRatio}});
    }
    m_aspectRatioChips.setItems(rows);
}

}  // namespace kestrova
