/*
 * Declares the object QML binds to for the material and settings panels. The lists are models that
 * live inside the object, so their pointers stay constant while their rows change. The text
 * properties are worked out from the shared context when read, and a change signal tells QML when
 * to read them again. The object's own state is small: the text being typed and the flag for a
 * running suggestion; the choices themselves live in the context.
 */
#pragma once
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include "features/product_images/presentation/workbench_context.h"
#include "shared/models/keyed_list_model.h"

namespace kestrova {

// What shapes a generation besides the originals: scene template or white background, creative
// package, brand logo, text and image materials, and the product facts handed to the engine.
class LibraryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the workbench")
    Q_PROPERTY(kestrova::KeyedListModel* templateChips READ templateChips CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* packageChips READ packageChips CONSTANT)
    Q_PROPERTY(QString packageDescription READ packageDescription NOTIFY packageChanged)
    Q_PROPERTY(bool showDetailGuide READ showDetailGuide NOTIFY packageChanged)
    Q_PROPERTY(QString detailGuideText READ detailGuideText NOTIFY contextChanged)
    Q_PROPERTY(kestrova::KeyedListModel* brandLogoTiles READ brandLogoTiles CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* textMaterialTiles READ textMaterialTiles CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* imageMaterialTiles READ imageMaterialTiles CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* contextChips READ contextChips CONSTANT)
    Q_PROPERTY(QString textInput MEMBER m_textInput NOTIFY textInputChanged)
    Q_PROPERTY(bool suggestingTexts READ suggestingTexts NOTIFY suggestingTextsChanged)
    Q_PROPERTY(kestrova::KeyedListModel* outputRows READ outputRows CONSTANT)
    Q_PROPERTY(QString outputSummary READ outputSummary NOTIFY outputChanged)
    Q_PROPERTY(bool outputOverBalance READ outputOverBalance NOTIFY outputChanged)

public:
    // In points. The notice in suggestImageTexts() spells out the same figure, so the two have to
    // change together.
    static constexpr int kSuggestionCost = 3;
    // Scenes beyond this number get no chip.
    static constexpr int kShownTemplates = 6;

    // The context is kept by reference and has to outlive this object.
    LibraryState(WorkbenchContext& context, WorkbenchServices services, QObject* parent);

    // The model belongs to this object; callers must not delete it or keep the pointer longer than
    // the object lives.
    [[nodiscard]] KeyedListModel* templateChips() { return &m_templateChips; }
    [[nodiscard]] KeyedListModel* packageChips() { return &m_packageChips; }
    [[nodiscard]] QString packageDescription() const;
    [[nodiscard]] bool showDetailGuide() const;
    // Depends on the number of chosen facts, hence its contextChanged notification.
    [[nodiscard]] QString detailGuideText() const;
    [[nodiscard]] KeyedListModel* brandLogoTiles() { return &m_logoTiles; }
    [[nodiscard]] KeyedListModel* textMaterialTiles() { return &m_textTiles; }
    [[nodiscard]] KeyedListModel* imageMaterialTiles() { return &m_imageTiles; }
    [[nodiscard]] KeyedListModel* contextChips() { return &m_contextChips; }
    [[nodiscard]] bool suggestingTexts() const { return m_suggestingTexts; }
    [[nodiscard]] KeyedListModel* outputRows() { return &m_outputRows; }
    [[nodiscard]] QString outputSummary() const;
    // True when the balance is below the cost of the effective counts; it informs the page and
    // blocks nothing here.
    [[nodiscard]] bool outputOverBalance() const;

    // Needs a selected product; without one the user gets a notice and nothing changes. The chip
    // moves only once the service has answered.
    Q_INVOKABLE void selectTemplate(const QString& templateId);
    Q_INVOKABLE void selectWhiteBackground();
    Q_INVOKABLE void selectCreativePackage(const QString& value);
    // A tap on a logo tile: the chosen one is unchosen, another is chosen.
    Q_INVOKABLE void toggleBrandLogo(const QString& assetId);
    // The radio button: always chooses.
    Q_INVOKABLE void chooseBrandLogo(const QString& assetId);
    // Takes its text from the textInput property, so the page has to write that before calling.
    Q_INVOKABLE void addImageText();
    // The index is the position in the kept texts, which is also the row in textMaterialTiles, as
    // the rows are built in that order.
    Q_INVOKABLE void editTextMaterial(int index, const QString& content);
    Q_INVOKABLE void removeTextMaterial(int index);
    Q_INVOKABLE void toggleTextMaterial(const QString& id, bool ticked);
    Q_INVOKABLE void toggleVisualMaterial(const QString& id, bool ticked);
    Q_INVOKABLE void toggleProductContextField(const QString& value);
    // Does nothing without a selected product or while an earlier request is still running.
    Q_INVOKABLE void suggestImageTexts();

Q_SIGNALS:
    void packageChanged();
    void contextChanged();
    void textInputChanged();
    void suggestingTextsChanged();
    // Covers the summary and the balance check, and is also sent when only the remaining balance
    // moves.
    void outputChanged();

private:
    // Shared entry for both switches: it checks for a product, then runs switchTemplate() as a
    // busy action.
    void startTemplateSwitch(const QString& templateId, bool whiteBackground);
    QCoro::Task<> switchTemplate(QString productId, QString templateId, bool whiteBackground);
    QCoro::Task<> suggest(QString productId);
    void setSuggestingTexts(bool suggesting);
    // The ids in taken are avoided along with those of the kept texts; pass the ones issued but
    // not yet stored.
    [[nodiscard]] QString newTextMaterialId(QSet<QString> taken = {}) const;
    // The refresh methods replace all rows of their model, so they can be called at any time and
    // in any order.
    void refreshTemplates();
    void refreshPackages();
    void refreshLogos();
    void refreshTexts();
    void refreshImages();
    void refreshContext();
    void refreshOutput();

    WorkbenchContext& m_context;
    WorkbenchServices m_services;
    // QML writes this directly through the MEMBER property.
    QString m_textInput;
    bool m_suggestingTexts = false;
    // The first list names the fields of a row and the last argument names its key. The maps built
    // in the refresh methods have to use the same names.
    KeyedListModel m_templateChips{{"templateId", "label", "selected"}, "templateId"};
    KeyedListModel m_packageChips{{"value", "label", "selected"}, "value"};
    KeyedListModel m_logoTiles{{"assetId", "title", "imageUrl", "chosen"}, "assetId"};
    KeyedListModel m_textTiles{{"materialId", "content", "ticked"}, "materialId"};
    KeyedListModel m_imageTiles{{"assetId", "title", "imageUrl", "ticked"}, "assetId"};
    KeyedListModel m_contextChips{{"value", "label", "selected"}, "value"};
    KeyedListModel m_outputRows{{"type", "label", "description", "count"}, "type"};
};

}  // namespace kestrova
