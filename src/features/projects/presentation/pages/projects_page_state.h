/*
 * Holds the state that QML shows and edits for the product page: the loaded products, the create
 * form, and flags for work in progress. Simple text fields are written straight into members
 * through MEMBER properties, while categories, selling points and extra information go through
 * methods. List data is held in plain Qt containers and also in KeyedListModel members, which are
 * what QML sees as lists. QML starts work through void invokables; the coroutines are for C++
 * callers that can await a QCoro::Task.
 */
#pragma once
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "data/domain/studio_models.h"
#include "shared/models/keyed_list_model.h"
#include "shared/pages/page_state.h"

namespace kestrova {

// Forward declarations are enough for the shared_ptr members, because a shared_ptr binds its
// deleter when it is created. Code that calls into these classes must include their headers.
class AccountController;
class Clock;
class StudioRepository;

// One kind of brand or provenance information a product may carry.
struct ProductExtraField {
    // The key identifies the field in extraInput(), extraEntries() and the methods that change
    // them. All four members are also roles of m_extraFieldList, which adds the entries.
    QString key;
    QString label;
    QString hint;
    QStringList suggestions;
};

[[nodiscard]] const QList<ProductExtraField>& productExtraFields();
// First-level categories in display order, and the second-level choices of one.
[[nodiscard]] const QStringList& primaryProductCategories();
// Returns a list by value, unlike the two functions above, whose references are valid only as long
// as the lists they refer to.
[[nodiscard]] QStringList secondaryProductCategories(const QString& primary);

// Everything the product centre shows and does: the product list and the create form. Each
// property has its own signal, so typing into one field re-evaluates only what shows that field.
class ProjectsPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(QString listError READ listError NOTIFY listErrorChanged)
    Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged)
    Q_PROPERTY(QString createButtonText READ createButtonText NOTIFY creatingChanged)
    Q_PROPERTY(bool suggesting READ suggesting NOTIFY suggestingChanged)
    Q_PROPERTY(QString suggestButtonText READ suggestButtonText NOTIFY suggestingChanged)
    Q_PROPERTY(QString primaryCategory READ primaryCategory WRITE setPrimaryCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString secondaryCategory READ secondaryCategory WRITE setSecondaryCategory NOTIFY categoryChanged)
    Q_PROPERTY(QStringList primaryCategories READ primaryCategories CONSTANT)
    Q_PROPERTY(QStringList secondaryCategories READ secondaryCategories NOTIFY categoryChanged)
    // Their labels, in the same order and the language spoken; the names above are what is sent.
    Q_PROPERTY(QStringList primaryCategoryLabels READ primaryCategoryLabels NOTIFY categoryChanged)
    Q_PROPERTY(QStringList secondaryCategoryLabels READ secondaryCategoryLabels NOTIFY categoryChanged)
    Q_PROPERTY(kestrova::KeyedListModel* sellingPointList READ sellingPointList CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* extraFieldList READ extraFieldList CONSTANT)
    Q_PROPERTY(kestrova::KeyedListModel* productList READ productList CONSTANT)
    Q_PROPERTY(int productCount READ productCount NOTIFY productCountChanged)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY nameChanged)
    Q_PROPERTY(QString sellingPointInput MEMBER m_sellingPointInput NOTIFY sellingPointInputChanged)
    Q_PROPERTY(QString brand MEMBER m_brand NOTIFY brandChanged)
    Q_PROPERTY(QString materialOrIngredient MEMBER m_material NOTIFY materialOrIngredientChanged)
    Q_PROPERTY(QString targetAudience MEMBER m_audience NOTIFY targetAudienceChanged)
    Q_PROPERTY(QString usageScenario MEMBER m_scenario NOTIFY usageScenarioChanged)
    Q_PROPERTY(QString productStory MEMBER m_story NOTIFY productStoryChanged)

public:
    // Plain class constants are invisible to QML, so a page that shows either number has to get it
    // through a property or a text built in C++.
    static constexpr int kMaxEntries = 6;
    static constexpr int kSuggestionCost = 3;

    // The services are held by shared_ptr, so each stays alive at least as long as this object
    // does.
    ProjectsPageState(std::shared_ptr<StudioRepository> repository, std::shared_ptr<AccountController> account,
                      std::shared_ptr<Clock> clock, QObject* parent = nullptr);

    [[nodiscard]] QString listError() const { return m_listError; }
    [[nodiscard]] bool creating() const { return m_creating; }
    // QML reads this text again only on creatingChanged. If the text comes to depend on anything
    // else, that change must emit the signal too.
    [[nodiscard]] QString createButtonText() const;
    [[nodiscard]] bool suggesting() const { return m_suggesting; }
    [[nodiscard]] QString suggestButtonText() const;
    // The form's error box.
    [[nodiscard]] QString errorMessage() const { return errorText(); }
    // An unset category reads as an empty string here. C++ code that must tell unset from empty
    // has to look at the optional itself.
    [[nodiscard]] QString primaryCategory() const { return m_primary.value_or(QString()); }
    [[nodiscard]] QString secondaryCategory() const { return m_secondary.value_or(QString()); }
    [[nodiscard]] QStringList primaryCategories() const { return primaryProductCategories(); }
    [[nodiscard]] QStringList secondaryCategories() const;
    // The labels are built anew on each read, but QML reads them again only on categoryChanged, so
    // a language switch reaches them only if that signal is emitted.
    [[nodiscard]] QStringList primaryCategoryLabels() const { return labelsOf(primaryCategories()); }
    [[nodiscard]] QStringList secondaryCategoryLabels() const { return labelsOf(secondaryCategories()); }
    [[nodiscard]] const QStringList& sellingPoints() const { return m_sellingPoints; }
    // A key without entries gives an empty list, and looking it up adds nothing to the map.
    [[nodiscard]] QStringList extraEntries(const QString& key) const { return m_extra.value(key); }
    [[nodiscard]] const QList<StudioProject>& products() const { return m_products; }
    // Returns the address of a member, so the pointer stays the same for the life of this object,
    // as a CONSTANT property requires, and callers must not delete it. The same holds for the next
    // two models.
    [[nodiscard]] KeyedListModel* sellingPointList() { return &m_sellingPointList; }
    [[nodiscard]] KeyedListModel* extraFieldList() { return &m_extraFieldList; }
    [[nodiscard]] KeyedListModel* productList() { return &m_productList; }
    // QList counts in qsizetype, while the property is an int, hence the explicit cast.
    [[nodiscard]] int productCount() const { return int(m_products.size()); }

    // Changing the first level clears the second.
    void setPrimaryCategory(const QString& category);
    void setSecondaryCategory(const QString& category);
    // A call to an invokable creates no QML binding on its result. An input whose text is changed
    // from elsewhere therefore learns of it through extraInputChanged.
    Q_INVOKABLE QString extraInput(const QString& key) const { return m_extraInputs.value(key); }
    // What is typed into one information field; changes no list.
    Q_INVOKABLE void setExtraInput(const QString& key, const QString& text);
    // A suggestion chip replaces what was typed in the field's input.
    Q_INVOKABLE void chooseExtraSuggestion(const QString& key, const QString& text) { setExtraInput(key, text); }

    Q_INVOKABLE void reload();
    // refresh() forwards to reload(), so a refresh through the PageState interface and one started
    // from QML take the same path.
    [[nodiscard]] bool refreshable() const override { return true; }
    void refresh() override { reload(); }
    Q_INVOKABLE void create();
    Q_INVOKABLE void suggestSellingPoints();
    Q_INVOKABLE void addSellingPoint();
    // The edit dialog's result; an empty text changes nothing.
    Q_INVOKABLE void editSellingPoint(int index, const QString& text);
    Q_INVOKABLE void removeSellingPoint(int index);
    Q_INVOKABLE void addExtraInfo(const QString& key);
    Q_INVOKABLE void editExtraInfo(const QString& key, int index, const QString& text);
    Q_INVOKABLE void removeExtraInfo(const QString& key, int index);

    QCoro::Task<> load();
    QCoro::Task<> createProduct();
    QCoro::Task<> suggest();

Q_SIGNALS:
    void listErrorChanged();
    void creatingChanged();
    void suggestingChanged();
    void categoryChanged();
    void productCountChanged();
    void nameChanged();
    void sellingPointInputChanged();
    void brandChanged();
    void materialOrIngredientChanged();
    void targetAudienceChanged();
    void usageScenarioChanged();
    void productStoryChanged();
    // The input of one information field changed from the page's side (a chip, a cleared entry).
    void extraInputChanged(const QString& key, const QString& text);

private:
    [[nodiscard]] QString categoryText() const;
    // Values that are their own source texts: their labels in the language spoken, and the same
    // as {value, label}.
    [[nodiscard]] static QStringList labelsOf(const QStringList& values);
    [[nodiscard]] static QVariantList valueChoices(const QStringList& values);
    void setCreating(bool creating);
    void setSuggesting(bool suggesting);
    // Takes the complete new list by value, so a caller can edit a copy and move it in rather than
    // change the member piecemeal.
    void setSellingPoints(QStringList points);
    void setExtraEntries(const QString& key, QStringList entries);
    void clearForm();
    [[nodiscard]] QVariantList extraFieldRows() const;
    [[nodiscard]] QVariantList productRows() const;

    std::shared_ptr<StudioRepository> m_repository;
    std::shared_ptr<AccountController> m_account;
    std::shared_ptr<Clock> m_clock;

    QString m_listError;
    bool m_creating = false;
    bool m_suggesting = false;
    std::optional<QString> m_primary;
    std::optional<QString> m_secondary;
    // The containers here and the models below describe the same data for C++ and for QML.
    // Changing a container alone leaves the page showing the old rows.
    QStringList m_sellingPoints;
    QMap<QString, QStringList> m_extra;
    // Text typed but not yet added, by information key. It is kept apart from m_extra, so a
    // half-typed entry is not among the field's entries.
    QMap<QString, QString> m_extraInputs;
    QList<StudioProject> m_products;
    // No key role is named, unlike in the two models below: a selling point is plain text that the
    // edit and remove methods address by index.
    KeyedListModel m_sellingPointList{{"text"}};
    KeyedListModel m_extraFieldList{{"key", "label", "hint", "suggestions", "entries"}, "key"};
    KeyedListModel m_productList{{"id", "name", "category"}, "id"};

    // For a write from QML, the setter generated for a MEMBER property compares, stores and emits
    // the notify signal only on a real change. C++ code that assigns one of these members directly
    // must emit the signal itself, or bound inputs keep the old text.
    QString m_name;
    QString m_sellingPointInput;
    QString m_brand;
    QString m_material;
    QString m_audience;
    QString m_scenario;
    QString m_story;
};

}  // namespace kestrova
