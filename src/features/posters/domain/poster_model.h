#pragma once
#include <QLatin1String>
#include <QList>
#include <QString>

#include <optional>

#include "core/json/json.h"
#include "data/domain/studio_models.h"

namespace kestrova {

// The poster editor's rules that need no service and no screen: what a template stands for, how
// the copy is filled in, and how the editor's state goes into and comes back out of a canvas schema.

namespace poster_type {
inline constexpr QLatin1String kNewProduct{"new_product"};
inline constexpr QLatin1String kPromotion{"promotion"};
inline constexpr QLatin1String kCampaign{"campaign"};
}  // namespace poster_type

// The layout's "poster_type" when it is a text, else new_product (also without a template).
[[nodiscard]] QString posterTypeOf(const StudioPosterTemplate* tpl);

// How a poster type is presented. `palette` names the type's colours in the view's theme.
struct PosterTypeLook {
    QString description;
    QString iconName;
    QString palette;
    friend bool operator==(const PosterTypeLook&, const PosterTypeLook&) = default;
};
// A type we do not know looks like new_product.
[[nodiscard]] PosterTypeLook posterTypeLook(const QString& posterType);

struct VisualDirection {
    QString key;
    QString label;
};
// The six directions, in the order the editor offers them: the key the service gets and the
// label in the language spoken.
[[nodiscard]] QList<VisualDirection> visualDirections();
[[nodiscard]] bool isVisualDirection(const QString& key);
inline constexpr QLatin1String kDefaultVisualDirection{"random"};

// The five texts on a poster; in a canvas schema they are "title", "subtitle", "selling_point",
// "price" and "cta".
struct PosterCopy {
    QString title;
    QString subtitle;
    QString sellingPoint;
    QString price;
    QString cta;
    friend bool operator==(const PosterCopy&, const PosterCopy&) = default;
};

// product_name, else name.
[[nodiscard]] QString productDisplayName(const StudioProject& product);

struct Prefill {
    PosterCopy copy;
    QString visualDirection;
};
// The copy a new poster starts with, from the product and the chosen copy plan (either may be
// absent). A poster copy plan may also choose the visual direction; a reset always goes back to
// random.
[[nodiscard]] Prefill prefillPosterCopy(const StudioProject* product, const StudioContent* plan,
                                        const QString& posterType, const QString& currentDirection,
                                        bool resetVisualDirection);

// The template's layout keys first, unchanged and in order, then the five texts (trimmed),
// "visual_direction" and "asset_id" (null without a reference image). A layout key of the same
// name is overwritten where it stands.
[[nodiscard]] Json buildCanvasSchema(const StudioPosterTemplate* tpl, const PosterCopy& copy,
                                     const QString& visualDirection, const std::optional<QString>& assetId);

struct AppliedSchema {
    PosterCopy copy;
    QString visualDirection;
    std::optional<QString> assetId;
    friend bool operator==(const AppliedSchema&, const AppliedSchema&) = default;
};
// The editor's state from a stored schema. Missing or null texts are empty, a missing call to action
// is the default one, an unknown direction is random; other keys are ignored. DecodingError when
// the schema is not an object or one of the seven keys holds something other than a text or null.
[[nodiscard]] AppliedSchema applyCanvasSchema(const Json& schema);

// Originals, cutouts and white backgrounds that have an address, in the given order.
[[nodiscard]] QList<StudioAsset> referenceAssets(const QList<StudioAsset>& materials);
// Posters generated earlier, in the given order.
[[nodiscard]] QList<StudioAsset> generatedPosterAssets(const QList<StudioAsset>& materials);
// The first cutout, else white background, else original, else the first of any kind.
[[nodiscard]] std::optional<StudioAsset> preferredReferenceAsset(const QList<StudioAsset>& references);
// The selected one while it is still among the references, else the preferred one.
[[nodiscard]] std::optional<StudioAsset> selectedReferenceAsset(const QList<StudioAsset>& references,
                                                                const std::optional<QString>& selectedId);

// "<display name>-<template name>".
[[nodiscard]] QString posterDraftName(const StudioProject& product, const StudioPosterTemplate& tpl);

}  // namespace kestrova
