/*
 * Holds what the poster workbench shows and changes: the choices, the copy texts, the draft, the
 * finished posters and the flags of running work. QML reads it through properties and models,
 * writes the five copy texts directly and starts everything else through invokable methods, while
 * longer work runs in coroutines. Poster type, content and reference image are kept as optional
 * ids beside the loaded lists; the product choice stays in the chooser. Several properties share
 * one notify signal, so a change to a field has to emit the signal of each property that reads it.
 */
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "features/posters/domain/poster_model.h"
#include "data/domain/studio_models.h"
#include "shared/models/keyed_list_model.h"
#include "shared/pages/page_state.h"
#include "features/export/data/saved_files.h"
#include "features/export/presentation/export_presets.h"
#include "features/projects/presentation/product_chooser.h"

namespace kestrova {

// Forward declarations are enough here: the class holds the services only through std::shared_ptr,
// and findCoinQuota only names QuotaBalance in its signature. Code that creates the services or
// calls that function needs the full types.
class AccountController;
class Clock;
class FileDialogs;
class StudioRepository;
struct QuotaBalance;

// The "Z_COIN" row of the quota balances, or nothing.
[[nodiscard]] std::optional<QuotaBalance> findCoinQuota(const QList<QuotaBalance>& balances);
// The nine characters no file name may hold become "-", then trimmed; device names made safe.
[[nodiscard]] QString posterSafeName(const QString& text);
// The path a downloaded poster is written to: `chosen`, with "." + extension added unless it
// already ends with it (any case).
[[nodiscard]] QString posterTargetPath(const QString& chosen, const QString& extension);

// The poster workbench: a poster type, a reference image, five copy texts and a visual direction
// make a draft on the service, from which the service renders the poster.
class PosterEditorPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(ViewState viewState READ viewState NOTIFY viewStateChanged)
    Q_PROPERTY(kestrova::ProductChooser* chooser READ chooser CONSTANT)
    Q_PROPERTY(kestrova::ExportChoice* exportChoice READ exportChoice CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY busyChanged)
    Q_PROPERTY(bool generatingAi READ generatingAi NOTIFY busyChanged)
    Q_PROPERTY(bool generatingCopy READ generatingCopy NOTIFY busyChanged)
    Q_PROPERTY(QString generateButtonText READ generateButtonText NOTIFY balanceChanged)
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY balanceChanged)
    Q_PROPERTY(bool canDownload READ canDownload NOTIFY postersChanged)
    Q_PROPERTY(kestrova::KeyedListModel* contentOptions READ contentOptions CONSTANT)
    Q_PROPERTY(int selectedContentIndex READ selectedContentIndex NOTIFY selectionChanged)
    Q_PROPERTY(kestrova::KeyedListModel* templateTiles READ templateTiles CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* referenceTiles READ referenceTiles CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* posterThumbnails READ posterThumbnails CONSTANT)
    Q_PROPERTY(int posterCount READ posterCount NOTIFY postersChanged)
    Q_PROPERTY(QString previewUrl READ previewUrl NOTIFY postersChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY copyChanged)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY copyChanged)
    Q_PROPERTY(QString sellingPoint READ sellingPoint WRITE setSellingPoint NOTIFY copyChanged)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY copyChanged)
    Q_PROPERTY(QString cta READ cta WRITE setCta NOTIFY copyChanged)
    Q_PROPERTY(kestrova::KeyedListModel* visualDirectionOptions READ visualDirectionOptions CONSTANT)
    Q_PROPERTY(int visualDirectionIndex READ visualDirectionIndex NOTIFY directionChanged)
    Q_PROPERTY(QString directionNote READ directionNote NOTIFY directionChanged)

public:
    // The class has no ViewState field of its own, so viewStateChanged has to follow any change
    // that alters what viewState() returns. Q_ENUM lets QML compare the states by name.
    enum class ViewState { LOADING, NO_PRODUCTS, NO_TEMPLATES, READY };
    Q_ENUM(ViewState)
    static constexpr int kCopyCost = 3;
    // canGenerate compares the balance with this cost: 9 points left allow a poster, 8 do not. The
    // copy cost plays no part in that check.
    static constexpr int kPosterCost = 9;

    // `productId` is empty when the page opens without a given product. The presets and the saved
    // files default to null pointers, so the page must also work when built without them.
    PosterEditorPageState(std::shared_ptr<StudioRepository> repository, std::shared_ptr<AccountController> account,
                          std::shared_ptr<FileDialogs> fileDialogs, std::shared_ptr<Clock> clock,
                          std::optional<QString> productId, std::shared_ptr<ExportPresets> exportPresets = {},
                          std::shared_ptr<SavedFilesRepository> savedFiles = {}, QObject* parent = nullptr);

    [[nodiscard]] ViewState viewState() const;
    [[nodiscard]] ProductChooser* chooser() { return m_chooser; }
    // The export preset a downloaded poster is written with.
    [[nodiscard]] ExportChoice* exportChoice() const { return m_exportChoice; }
    // The three busy flags are separate fields but share busyChanged, so a change to one makes QML
    // read all three again.
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] bool generatingAi() const { return m_generatingAi; }
    [[nodiscard]] bool generatingCopy() const { return m_generatingCopy; }
    [[nodiscard]] qint64 remaining() const;
    [[nodiscard]] QString generateButtonText() const;
    // Reads a busy flag as well as the balance, yet QML hears of changes only through
    // balanceChanged. A change to m_generatingAi needs that signal too, or the button keeps its
    // old state.
    [[nodiscard]] bool canGenerate() const { return !m_generatingAi && remaining() >= kPosterCost; }
    // Depends on m_generatingAi as well as on the chosen poster, so both changes call for
    // postersChanged. A poster already chosen cannot be downloaded while a new one is being made.
    [[nodiscard]] bool canDownload() const { return !m_generatingAi && m_selectedPosterAsset.has_value(); }
    // The model accessors return addresses of members, which stay the same for the life of the
    // page; that is why their properties are CONSTANT and new rows reach QML through the model
    // itself. The page owns the models, so the pointers must not be deleted or used after it is
    // gone.
    [[nodiscard]] KeyedListModel* contentOptions() { return &m_contentOptions; }
    [[nodiscard]] int selectedContentIndex() const;
    [[nodiscard]] KeyedListModel* templateTiles() { return &m_templateTiles; }
    [[nodiscard]] KeyedListModel* referenceTiles() { return &m_referenceTiles; }
    [[nodiscard]] KeyedListModel* posterThumbnails() { return &m_posterThumbnails; }
    // Counted from m_assets at each read, so there is no counter to keep in step, but replacing
    // m_assets calls for postersChanged.
    [[nodiscard]] int posterCount() const { return int(generatedPosterAssets(m_assets).size()); }
    [[nodiscard]] QString previewUrl() const;
    // The five texts are fields of one PosterCopy and share copyChanged, so editing one makes QML
    // read all five again.
    [[nodiscard]] QString title() const { return m_copy.title; }
    [[nodiscard]] QString subtitle() const { return m_copy.subtitle; }
    [[nodiscard]] QString sellingPoint() const { return m_copy.sellingPoint; }
    [[nodiscard]] QString price() const { return m_copy.price; }
    [[nodiscard]] QString cta() const { return m_copy.cta; }
    void setTitle(const QString& text);
    void setSubtitle(const QString& text);
    void setSellingPoint(const QString& text);
    void setPrice(const QString& text);
    void setCta(const QString& text);
    [[nodiscard]] KeyedListModel* visualDirectionOptions() { return &m_directionOptions; }
    [[nodiscard]] int visualDirectionIndex() const;
    [[nodiscard]] QString directionNote() const;

    [[nodiscard]] const PosterCopy& copy() const { return m_copy; }
    [[nodiscard]] const QString& visualDirection() const { return m_visualDirection; }
    // Passed straight on from the chooser, so the page keeps no second copy of the product choice
    // that could drift from it.
    [[nodiscard]] const std::optional<QString>& selectedProductId() const { return m_chooser->chosenId(); }
    [[nodiscard]] const std::optional<QString>& selectedTemplateId() const { return m_selectedTemplateId; }
    [[nodiscard]] const std::optional<QString>& selectedContentId() const { return m_selectedContentId; }
    // Returned by value, so the caller's copy survives a reload of the lists.
    [[nodiscard]] std::optional<StudioAsset> selectedAsset() const;
    [[nodiscard]] const std::optional<StudioPosterDraft>& draft() const { return m_draft; }
    [[nodiscard]] const std::optional<StudioAsset>& selectedPosterAsset() const { return m_selectedPosterAsset; }
    [[nodiscard]] const QList<StudioContent>& contents() const { return m_contents; }
    [[nodiscard]] Json canvasSchema() const;

    // The invokable actions return nothing to QML. C++ code that has to know when work is finished
    // can await the tasks declared below.
    Q_INVOKABLE void chooseContent(const QString& contentId);
    Q_INVOKABLE void chooseTemplate(const QString& templateId);
    Q_INVOKABLE void chooseAsset(const QString& assetId);
    Q_INVOKABLE void choosePosterAsset(const QString& assetId);
    Q_INVOKABLE void chooseVisualDirection(const QString& key);
    Q_INVOKABLE void generatePosterCopy();
    Q_INVOKABLE void saveDraft();
    Q_INVOKABLE void generateAiDesign();
    Q_INVOKABLE void downloadAiPoster();

    QCoro::Task<> loadInitial();
    // `productId` is taken by value because the coroutine needs its own copy: a reference could
    // dangle once the body suspends and the caller returns. `this` gets no such protection, so the
    // page must still be alive when a suspended task resumes and touches its members.
    QCoro::Task<> loadProjectResources(QString productId);
    // Opens the product the person chose.
    QCoro::Task<> switchProduct(QString productId);
    QCoro::Task<> makePosterCopy();
    // The saved draft; nothing without a product and a poster type (said when `notifyUser`). A
    // failure passes on to the action that saved.
    QCoro::Task<std::optional<StudioPosterDraft>> storeDraft(bool notifyUser);
    QCoro::Task<> saveDraftAndTell();
    QCoro::Task<> makeAiPoster();
    QCoro::Task<> savePosterToDisk();

Q_SIGNALS:
    void viewStateChanged();
    void selectionChanged();
    void busyChanged();
    void balanceChanged();
    void postersChanged();
    void copyChanged();
    void directionChanged();

private:
    // A borrowed pointer. Ask for it again after a co_await instead of keeping it, since the
    // choice may have changed in between.
    [[nodiscard]] const StudioProject* selectedProject() const { return m_chooser->chosen(); }
    [[nodiscard]] const StudioPosterTemplate* selectedTemplate() const;
    [[nodiscard]] const StudioContent* selectedContent() const;
    // Derived again at each call rather than stored, so a new choice of template leaves nothing to
    // update here.
    [[nodiscard]] QString posterType() const { return posterTypeOf(selectedTemplate()); }
    void applyTemplate(const QString& templateId);
    void prefillCopy(bool resetVisualDirection);
    void setCopy(const PosterCopy& copy);
    void setVisualDirection(const QString& key);
    void fillDirectionOptions();
    void refreshTemplates();
    void refreshContents();
    void refreshReferences();
    void refreshPosters();
    // Takes the flag by reference, so one helper can serve all three busy flags.
    void setFlag(bool& flag, bool on);

    std::shared_ptr<StudioRepository> m_repository;
    std::shared_ptr<AccountController> m_account;
    std::shared_ptr<FileDialogs> m_fileDialogs;
    std::shared_ptr<Clock> m_clock;
    // Starts null, but the accessors above dereference it without a check, so the constructor has
    // to set it before anything reads the product choice.
    ProductChooser* m_chooser = nullptr;
    ExportChoice* m_exportChoice = nullptr;
    std::shared_ptr<SavedFilesRepository> m_savedFiles;  // none: saves are not recorded

    bool m_saving = false;
    bool m_generatingAi = false;
    bool m_generatingCopy = false;
    // Pointers to elements of these lists go stale when a list is replaced or reallocated, so they
    // must not be kept across a reload.
    QList<StudioPosterTemplate> m_templates;
    QList<StudioAsset> m_assets;
    QList<StudioAsset> m_references;
    QList<StudioContent> m_contents;
    // An empty optional means nothing is chosen. A reload can leave an id with no matching entry
    // in its list.
    std::optional<QString> m_selectedTemplateId;
    std::optional<QString> m_selectedContentId;
    std::optional<QString> m_selectedAssetId;
    std::optional<StudioPosterDraft> m_draft;
    // A whole asset rather than an id, so it stays readable when m_assets is replaced.
    std::optional<StudioAsset> m_selectedPosterAsset;
    PosterCopy m_copy;
    QString m_visualDirection = kDefaultVisualDirection;

    // The first argument lists the roles of a row, the second names the role that identifies it;
    // in all five models that key is itself one of the roles.
    KeyedListModel m_directionOptions{{"key", "label"}, "key"};
    KeyedListModel m_contentOptions{{"id", "title"}, "id"};
    // `selected` is part of the row, so a new choice means updating the tiles as well as the
    // stored id. The two option models have no such role; there QML gets an index property
    // instead.
    KeyedListModel m_templateTiles{
        {"templateId", "name", "description", "iconName", "palette", "selected"}, "templateId"};
    KeyedListModel m_referenceTiles{{"assetId", "imageUrl", "selected"}, "assetId"};
    KeyedListModel m_posterThumbnails{{"assetId", "imageUrl", "selected"}, "assetId"};
};

}  // namespace kestrova
