/*
 * Declares the state object behind the copy page and the helpers that word a plan's platform,
 * summary and time. QML reads properties and list models from it and calls back through the
 * invokable methods and writable properties. Each of those either changes a choice at once or
 * starts a coroutine that ends in setContents. One signal often serves several properties, so a
 * new property has to use the signal that is sent when its inputs change. The list models are
 * members whose rows are replaced, which is why their properties can be CONSTANT.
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

#include "data/domain/studio_models.h"
#include "shared/models/keyed_list_model.h"
#include "shared/pages/page_state.h"
#include "features/projects/presentation/product_chooser.h"

namespace kestrova {

class AccountController;
class Clock;
class StudioRepository;

// The label of a copy platform key; "通用" for one we do not know.
[[nodiscard]] QString copyPlatformLabel(const QString& key);
// A plan's line under its title in the list: hook, else poster text, else "等待内容生成".
[[nodiscard]] QString contentSummary(const StudioContent& content);
// "MM-dd HH:mm" in local time, or "历史方案" without a time.
[[nodiscard]] QString contentTimeLabel(const std::optional<QDateTime>& createdAt);

// The copy workbench: a product's copy plans, each read in full, and the generation of new ones.
class ProductCopyPageState : public kestrova::PageState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the router")
    Q_PROPERTY(kestrova::ProductChooser* chooser READ chooser CONSTANT)
    Q_PROPERTY(QString strategyLine READ strategyLine NOTIFY strategyChanged)
    Q_PROPERTY(kestrova::KeyedListModel* platformOptions READ platformOptions CONSTANT)
    Q_PROPERTY(int platformIndex READ platformIndex NOTIFY strategyChanged)
    Q_PROPERTY(QString platform READ platform NOTIFY strategyChanged)
    // The styles as sent, and their labels in the same order, in the language spoken.
    Q_PROPERTY(QStringList styles READ styles CONSTANT)
    Q_PROPERTY(QStringList styleLabels READ styleLabels NOTIFY styleChanged)
    Q_PROPERTY(QString style READ style WRITE chooseStyle NOTIFY styleChanged)
    Q_PROPERTY(QString keywords MEMBER m_keywords NOTIFY keywordsChanged)
    Q_PROPERTY(QString direction MEMBER m_direction NOTIFY directionChanged)
    Q_PROPERTY(bool generating READ generating NOTIFY generatingChanged)
    Q_PROPERTY(QString generateButtonText READ generateButtonText NOTIFY generatingChanged)
    Q_PROPERTY(bool canGenerate READ canGenerate NOTIFY generatingChanged)
    Q_PROPERTY(kestrova::KeyedListModel* contentList READ contentList CONSTANT)
    Q_PROPERTY(int contentCount READ contentCount NOTIFY contentsChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(QString detailTitle READ detailTitle NOTIFY detailChanged)
    Q_PROPERTY(QStringList detailTags READ detailTags NOTIFY detailChanged)
    Q_PROPERTY(kestrova::KeyedListModel* detailSections READ detailSections CONSTANT)

public:
    // The button text and the notice about too little quota spell out the 5 themselves,
    // translations included, so they have to change along with this number.
    static constexpr int kGenerationCost = 5;

    ProductCopyPageState(std::shared_ptr<StudioRepository> repository, std::shared_ptr<AccountController> account,
                         std::shared_ptr<Clock> clock, std::optional<QString> productId, QObject* parent = nullptr);

    [[nodiscard]] ProductChooser* chooser() { return m_chooser; }
    [[nodiscard]] QString strategyLine() const;
    [[nodiscard]] KeyedListModel* platformOptions() { return &m_platformOptions; }
    [[nodiscard]] int platformIndex() const;
    [[nodiscard]] QString platform() const { return m_platform; }
    [[nodiscard]] QStringList styles() const;
    [[nodiscard]] QStringList styleLabels() const;
    [[nodiscard]] QString style() const { return m_style; }
    [[nodiscard]] bool generating() const { return m_generating; }
    [[nodiscard]] QString generateButtonText() const;
    // Does not look at the quota: with too few points the button stays usable and generateCopy
    // answers with a notice.
    [[nodiscard]] bool canGenerate() const { return !m_generating && selectedProductId().has_value(); }
    [[nodiscard]] KeyedListModel* contentList() { return &m_contentList; }
    [[nodiscard]] int contentCount() const { return int(m_contents.size()); }
    [[nodiscard]] bool hasDetail() const { return selectedContent() != nullptr; }
    [[nodiscard]] QString detailTitle() const;
    [[nodiscard]] QStringList detailTags() const;
    [[nodiscard]] KeyedListModel* detailSections() { return &m_detailSections; }

    // A reference to the chooser's own value, so it changes with the choice; copy it before a
    // co_await.
    [[nodiscard]] const std::optional<QString>& selectedProductId() const { return m_chooser->chosenId(); }
    [[nodiscard]] const QList<StudioContent>& contents() const { return m_contents; }
    // Null when there are no plans; otherwise it points into m_contents and holds until the list
    // is replaced.
    [[nodiscard]] const StudioContent* selectedContent() const;

    Q_INVOKABLE void reload();
    [[nodiscard]] bool refreshable() const override { return true; }
    void refresh() override { reload(); }
    Q_INVOKABLE void choosePlatform(const QString& key);
    void chooseStyle(const QString& style);
    Q_INVOKABLE void selectContent(const QString& contentId);
    Q_INVOKABLE void generate();

    // Fetches products and plans anew. The platform returns to the product's own and the first
    // plan is selected, so choices made by hand in those two are lost, while style, keywords and
    // direction stay.
    QCoro::Task<> load();
    // Shows the plans of the product the person chose.
    QCoro::Task<> switchProduct(QString productId);
    QCoro::Task<> generateCopy();

Q_SIGNALS:
    // Covers the platform, its index and the strategy line, which all depend on the platform or
    // the product.
    void strategyChanged();
    void styleChanged();
    void keywordsChanged();
    void directionChanged();
    // Also sent when the chosen product changes, because canGenerate depends on it.
    void generatingChanged();
    void contentsChanged();
    void detailChanged();

private:
    // The one place that assigns m_contents, so that rows, detail and count stay in step with it.
    void setContents(QList<StudioContent> contents, std::optional<QString> selected);
    void fillPlatformOptions();
    void refreshContentRows();
    void refreshDetail();
    void setGenerating(bool generating);
    void takeProductPlatform();

    std::shared_ptr<StudioRepository> m_repository;
    std::shared_ptr<AccountController> m_account;
    std::shared_ptr<Clock> m_clock;

    // Not owned through this pointer: the constructor makes the chooser a child of this object,
    // and Qt deletes it.
    ProductChooser* m_chooser = nullptr;
    QList<StudioContent> m_contents;
    std::optional<QString> m_selectedContentId;
    // Used until a product is known; takeProductPlatform then puts the product's platform here,
    // which may be a key outside the table.
    QString m_platform = QStringLiteral("xiaohongshu");
    // Has to match one of the source texts in kStyles exactly, as it is sent without another
    // check.
    QString m_style = QStringLiteral("内容种草");
    // Written straight from QML through the MEMBER property, so it may hold outer spaces;
    // generateCopy trims it when it builds the request.
    QString m_keywords;
    QString m_direction;
    bool m_generating = false;
    // The names in these three models are the map keys that the fill and refresh methods write, so
    // both sides have to change together.
    KeyedListModel m_platformOptions{{"key", "label"}, "key"};
    KeyedListModel m_contentList{{"id", "title", "summary", "tags", "selected"}, "id"};
    KeyedListModel m_detailSections{{"label", "text", "empty"}, "label"};
};

}  // namespace kestrova
