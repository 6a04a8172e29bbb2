/*
 * Backs the page that lists the account's products and holds the form for creating one. Each paid
 * or slow action starts as a coroutine handed to run(), and its result goes into members that are
 * then copied as rows into the list models. The form's state is a category pair, selling points
 * and extra entries per field key. createProduct() sends it, clears it and loads the list again,
 * while suggest() merges generated selling points into it. After a co_await on the repository, a
 * coroutine checks that the page still exists before touching a member.
 */
#include "features/projects/presentation/pages/projects_page_state.h"

#include <QPointer>
#include <QVariantMap>

#include "core/errors/attempt.h"
#include "core/i18n/language.h"
#include "core/platform/clock.h"
#include "features/auth/application/auth_controller.h"
#include "data/repository/studio_repository.h"
#include "data/domain/idempotency_keys.h"
#include "shared/pages/busy_hold.h"

namespace kestrova {

namespace {
// QT_TRANSLATE_NOOP just marks a literal for extraction and yields it unchanged, so the tables
// built with this hold source texts. The translation happens later, through tr() in labelsOf() and
// extraFieldRows().
QString text(const char* source) { return QString::fromUtf8(source); }
}  // namespace

// Labels and hints are source texts, shown in the language spoken. The tone suggestions become
// the product's own data: the value stays as it is and its label is shown translated.
const QList<ProductExtraField>& productExtraFields() {
    // Built on the first call and kept. That is sound across a change of language because nothing
    // translated is stored here. Each entry is key, label, hint and suggestions. The key indexes
    // m_extra and m_extraInputs and is also the name under which createProduct() sends the
    // entries, so renaming one changes what is sent. The order is the order of the rows on the
    // page.
    static const QList<ProductExtraField> fields{
        {QStringLiteral("brand_logo"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "Logo 展示要求")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState",
                                "例如：右下角保留上传的品牌标识；需要精确图形时请将 Logo 随商品原图上传")),
         {}},
        {QStringLiteral("standard_colors"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "品牌标准色")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "例如：松石绿 #0F766E")), {}},
        {QStringLiteral("visual_tones"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "品牌视觉调性")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "例如：高端")),
         {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "国潮")),
          text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "自然")),
          text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "高端"))}},
        {QStringLiteral("origin_traceability"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "产地/溯源信息")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "例如：内蒙古乌兰察布；仅填写已确认的产地或来源信息")),
         {}},
        {QStringLiteral("production_process"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "工艺/生产流程")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "例如：低温物理压榨；仅填写已确认的制作或加工信息")),
         {}},
        {QStringLiteral("packaging_contents"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "包装/到手信息")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "例如：500ml 深色玻璃瓶；仅填写实际包装和随附内容")),
         {}},
        {QStringLiteral("certificates"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "证书信息")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "例如：有机认证（仅填写已确认资料）")), {}},
        {QStringLiteral("test_reports"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "检测信息")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "例如：第三方检测合格（仅填写已确认资料）")), {}},
        {QStringLiteral("awards"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "奖项信息")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "例如：年度设计奖（仅填写已确认资料）")), {}},
        {QStringLiteral("authorization_marks"), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "授权标志")),
         text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "例如：官方授权标志（仅填写已确认资料）")), {}},
    };
    return fields;
}

namespace {
// The names are what the product is sent and stored with; the choosers show them translated.
const QList<std::pair<QString, QStringList>>& categoryTable() {
    // Each name has to be marked under the context kestrova::ProjectsPageState, the one in which
    // labelsOf() looks it up. A name passed to text() without the macro would not be extracted,
    // and its chooser label would stay in the source language. The order here is the order in the
    // choosers.
    static const QList<std::pair<QString, QStringList>> table{
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "食品饮料")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "休闲食品")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "烘焙糕点")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "粮油调味")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "生鲜食品")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "水果蔬菜")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "茶咖饮品")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "营养滋补"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "家用电器")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "厨房电器")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "生活电器")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "大家电")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "个护健康")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "智能家居"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "数码办公")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "手机通讯")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "电脑办公")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "数码配件")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "摄影摄像")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "影音娱乐"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "美妆个护")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "护肤")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "彩妆")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "洗护发")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "香水香氛")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "个人护理"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "服饰鞋包")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "女装")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "男装")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "内衣家居服")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "女鞋")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "男鞋")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "箱包配件"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "母婴玩具")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "婴童服饰")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "喂养洗护")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "玩具乐器")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "童车童床")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "孕产用品"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "家居家装")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "家具")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "家纺")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "厨具餐具")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "灯具")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "收纳清洁")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "装修建材"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "运动户外")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "运动服饰")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "运动鞋包")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "健身器材")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "骑行装备")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "露营户外"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "汽车用品")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "车载电器")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "美容清洗")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "汽车内饰")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "汽车改装")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "摩托装备"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "宠物生活")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "宠物主粮")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "宠物零食")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "宠物用品")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "宠物护理"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "珠宝礼品")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "珠宝饰品")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "钟表")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "礼品文创")),
                                  text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "鲜花绿植"))}},
        {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "图书文具")), {text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "图书音像")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "文具用品")), text(QT_TRANSLATE_NOOP("kestrova::ProjectsPageState", "乐器配件"))}},
    };
    return table;
}

// Replaces one entry, then keeps the first of any duplicates and at most `max` entries.
void replaceEntry(QStringList& list, int index, const QString& text, int max) {
    // An index outside the list leaves it untouched, so the duplicate and size steps below do not
    // run either.
    if (index < 0 || index >= list.size()) return;
    list[index] = text;
    // Editing an entry into the text of another merges the two at the earlier place. With [a, b,
    // c], setting index 2 to a gives [a, b, a] and then [a, b]; setting index 0 to c gives [c, b,
    // c] and then [c, b].
    list.removeDuplicates();
    while (list.size() > max) list.removeLast();
}
}  // namespace

const QStringList& primaryProductCategories() {
    // The lambda runs once, on the first call; later calls return the same list, in table order.
    static const QStringList names = [] {
        QStringList list;
        for (const auto& [primary, secondary] : categoryTable()) list << primary;
        return list;
    }();
    return names;
}

QStringList secondaryProductCategories(const QString& primary) {
    for (const auto& [name, secondary] : categoryTable()) {
        // Compares with the source name, so callers pass a chooser's value and not its translated
        // label. An unknown name falls through to an empty list.
        if (name == primary) return secondary;
    }
    return {};
}

ProjectsPageState::ProjectsPageState(std::shared_ptr<StudioRepository> repository,
                                     std::shared_ptr<AccountController> account, std::shared_ptr<Clock> clock,
                                     QObject* parent)
    : PageState(parent), m_repository(std::move(repository)), m_account(std::move(account)), m_clock(std::move(clock)) {
    // Gives every known field an empty entry list. From here on m_extra.contains(key) is the test
    // for a known key, on which setExtraInput() and the extra info methods rely.
    for (const auto& field : productExtraFields()) m_extra.insert(field.key, {});
    m_extraFieldList.setItems(extraFieldRows());
    // Texts made here follow the language spoken; the lists are filled again in place.
    connect(&Language::instance(), &Language::changed, this, [this] {
        // Rows hold texts already translated, so a new language needs them built again; entries
        // and products themselves are unchanged. The signals below are emitted without a change of
        // state, because the category labels and both button texts depend on the language too.
        // With `this` as context, the connection ends when the page is destroyed.
        m_extraFieldList.setItems(extraFieldRows());
        m_productList.setItems(productRows());
        Q_EMIT categoryChanged();
        Q_EMIT creatingChanged();
        Q_EMIT suggestingChanged();
    });
    setLoading(true);
    reload();
}

QString ProjectsPageState::createButtonText() const {
    return m_creating ? tr("创建中...") : tr("创建商品");
}

QString ProjectsPageState::suggestButtonText() const {
    // The cost is written into the text here and again in suggest()'s quota message, while the
    // check itself uses kSuggestionCost. A change of price has to reach all three.
    return m_suggesting ? tr("生成中") : tr("算法生成 4 条 · 3 点");
}

QStringList ProjectsPageState::secondaryCategories() const {
    return m_primary ? secondaryProductCategories(*m_primary) : QStringList{};
}

QStringList ProjectsPageState::labelsOf(const QStringList& values) {
    QStringList labels;
    for (const QString& value : values) {
        // tr() looks a text up by its source string, so the value itself, as UTF-8, is the key. A
        // value with no translation comes back as it is, which keeps one label for each value.
        const QByteArray source = value.toUtf8();
        labels.append(tr(source.constData()));
    }
    return labels;
}

QVariantList ProjectsPageState::valueChoices(const QStringList& values) {
    const QStringList labels = labelsOf(values);
    QVariantList choices;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Pairs by index, which holds because labelsOf() returns one label per value in the same
        // order. The value is what gets stored, so a choice made in one language still matches
        // after switching to another.
        choices.append(QVariantMap{{QStringLiteral("value"), values.at(i)}, {QStringLiteral("label"), labels.at(i)}});
    }
    return choices;
}

QVariantList ProjectsPageState::productRows() const {
    QVariantList rows;
    for (const auto& product : m_products) {
        // A missing category and an empty one are shown alike, with the placeholder. A stored
        // category is shown as stored, untranslated.
        const QString category = product.category.value_or(QString());
        rows.append(QVariantMap{{QStringLiteral("id"), product.id},
                                {QStringLiteral("name"), product.name},
                                {QStringLiteral("category"), category.isEmpty() ? tr("未分类") : category}});
    }
    return rows;
}

QVariantList ProjectsPageState::extraFieldRows() const {
    QVariantList fields;
    for (const auto& field : productExtraFields()) {
        fields.append(QVariantMap{{QStringLiteral("key"), field.key},
                                  {QStringLiteral("label"), tr(field.label.toUtf8().constData())},
                                  {QStringLiteral("hint"), tr(field.hint.toUtf8().constData())},
                                  {QStringLiteral("suggestions"), valueChoices(field.suggestions)},
                                  {QStringLiteral("entries"), m_extra.value(field.key)}});
    }
    return fields;
}

void ProjectsPageState::setCreating(bool creating) {
    // Emits on a real change only, so a repeated busy report does not make the button text be read
    // again.
    if (m_creating == creating) return;
    m_creating = creating;
    Q_EMIT creatingChanged();
}

void ProjectsPageState::setSuggesting(bool suggesting) {
    if (m_suggesting == suggesting) return;
    m_suggesting = suggesting;
    Q_EMIT suggestingChanged();
}

void ProjectsPageState::setSellingPoints(QStringList points) {
    // Replaces the whole list and refills the model from it, which keeps the two in step. The
    // other methods change a copy and pass it here. Rows carry no id, so edits and removals name a
    // point by its index.
    m_sellingPoints = std::move(points);
    QVariantList rows;
    for (const auto& point : m_sellingPoints) rows.append(QVariantMap{{QStringLiteral("text"), point}});
    m_sellingPointList.setItems(rows);
}

void ProjectsPageState::setExtraEntries(const QString& key, QStringList entries) {
    // insert() would add an unknown key just as readily, so the callers check
    // m_extra.contains(key) first. All fields' rows are rebuilt, not just this one's.
    m_extra.insert(key, std::move(entries));
    m_extraFieldList.setItems(extraFieldRows());
}

void ProjectsPageState::setPrimaryCategory(const QString& category) {
    m_primary = category.isEmpty() ? std::nullopt : std::optional<QString>(category);
    // A secondary category belongs to its primary, so any choice of primary drops it, even
    // choosing the same one again. Both change before the signal, so a listener does not see a
    // mixed pair.
    m_secondary.reset();
    Q_EMIT categoryChanged();
}

void ProjectsPageState::setSecondaryCategory(const QString& category) {
    // Without a primary there is nothing for the choice to belong to, and it is ignored. An empty
    // string below clears the choice.
    if (!m_primary) return;
    m_secondary = category.isEmpty() ? std::nullopt : std::optional<QString>(category);
    Q_EMIT categoryChanged();
}

void ProjectsPageState::setExtraInput(const QString& key, const QString& text) {
    // A field with no input yet reads as an empty string, so clearing it again does nothing. The
    // comparison also ends the loop when a text field writes back the text it was just told about.
    if (!m_extra.contains(key) || m_extraInputs.value(key) == text) return;
    m_extraInputs.insert(key, text);
    Q_EMIT extraInputChanged(key, text);
}

QString ProjectsPageState::categoryText() const {
    // Gives for example "食品饮料 / 茶咖饮品". With nothing chosen the result is just the separator, so
    // createProduct() and suggest() check that both parts are set before using it.
    return m_primary.value_or(QString()) + QStringLiteral(" / ") + m_secondary.value_or(QString());
}

void ProjectsPageState::reload() {
    run([this] { return load(); });
}

void ProjectsPageState::create() {
    // A second press while a creation is running is dropped, so one form does not become two
    // products. The flag is handed to run() as this action's busy setter.
    if (m_creating) return;
    run([this] { return createProduct(); }, [this](bool busy) { setCreating(busy); },
        [this](const QString& failure) {
            // The failure stays on the form and is shown as a message as well. Missing input takes
            // another path: createProduct() sets the error text itself and returns normally.
            setErrorText(failure);
            notify(failure);
        });
}

void ProjectsPageState::suggestSellingPoints() {
    if (m_suggesting) return;
    // No busy setter is passed: suggest() raises the flag itself once its checks have passed, so a
    // refused request does not flash the busy text.
    run([this] { return suggest(); }, {}, [this](const QString& failure) { setErrorText(failure); });
}

QCoro::Task<> ProjectsPageState::load() {
    // The page may be destroyed while the coroutine is suspended. The QPointer then becomes null,
    // and the check after the await stops the code from touching members that are gone.
    QPointer self = this;
    setLoading(true);
    m_listError.clear();
    Q_EMIT listErrorChanged();
    // A failed load shows its error with a retry, instead of spinning for ever.
    const auto listed = co_await attempt(m_repository->listProjects());
    if (!self) co_return;
    // On failure the products from the previous load stay in place, with the error beside them.
    if (listed) {
        m_products = *listed;
        m_productList.setItems(productRows());
        Q_EMIT productCountChanged();
    }
    // Set after either outcome. createProduct() reads an empty m_listError as a successful load.
    m_listError = listed.error;
    Q_EMIT listErrorChanged();
    setLoading(false);
}

void ProjectsPageState::clearForm() {
    // All the texts are emptied before the first signal, so a handler that reads several of them
    // sees the form cleared throughout.
    for (auto* text : {&m_name, &m_sellingPointInput, &m_brand, &m_material, &m_audience, &m_scenario, &m_story}) {
        text->clear();
    }
    Q_EMIT nameChanged();
    Q_EMIT sellingPointInputChanged();
    Q_EMIT brandChanged();
    Q_EMIT materialOrIngredientChanged();
    Q_EMIT targetAudienceChanged();
    Q_EMIT usageScenarioChanged();
    Q_EMIT productStoryChanged();
    // setExtraInput() writes into m_extraInputs, so the loop runs over a copy whose iterators stay
    // valid. Going through the setter also emits the signal for each field that had text.
    const auto inputs = m_extraInputs;
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) setExtraInput(it.key(), QString());
    m_primary.reset();
    m_secondary.reset();
    Q_EMIT categoryChanged();
    setSellingPoints({});
    // Empties the lists but keeps the keys. Clearing m_extra itself would make every key unknown,
    // and the extra fields would then ignore all input.
    for (auto it = m_extra.begin(); it != m_extra.end(); ++it) it->clear();
    m_extraFieldList.setItems(extraFieldRows());
}

QCoro::Task<> ProjectsPageState::createProduct() {
    QPointer self = this;
    const QString name = m_name.trimmed();
    if (name.isEmpty()) {
        setErrorText(tr("请先填写商品名称。"));
        co_return;
    }
    // Both parts are required, as categoryText() would otherwise yield half a pair.
    if (!m_primary || !m_secondary) {
        setErrorText(tr("请选择一级类目和细分类目。"));
        co_return;
    }
    setErrorText(QString());

    ProjectInput input;
    input.name = name;
    input.category = categoryText();
    // Points are sent as one string: two points A and B become "A、B".
    input.sellingPoints = m_sellingPoints.join(QStringLiteral("、"));
    input.brand = m_brand;
    input.targetAudience = m_audience;
    input.usageScenario = m_scenario;
    // Optional facts travel as JSON, and blank ones are left out instead of being sent empty. With
    // one colour entered and nothing else, the object is {"standard_colors": ["松石绿 #0F766E"]}.
    Json raw = Json::object();
    if (const QString material = m_material.trimmed(); !material.isEmpty()) raw["material_or_ingredient"] = sstr(material);
    if (const QString story = m_story.trimmed(); !story.isEmpty()) raw["product_story"] = sstr(story);
    for (const auto& field : productExtraFields()) {
        const QStringList entries = m_extra.value(field.key);
        if (entries.isEmpty()) continue;
        Json list = Json::array();
        for (const auto& entry : entries) list.push_back(sstr(entry));
        raw[sstr(field.key)] = std::move(list);
    }
    input.rawData = std::move(raw);

    // A failure here leaves the coroutine at once, so the form keeps what was typed and the user
    // can try again. The form is cleared below only after the service has accepted the product.
    co_await m_repository->createProject(input);
    if (!self) co_return;
    clearForm();
    notify(tr("商品已创建。"));
    co_await load();
    // load() keeps its failure in m_listError and returns normally, so it is thrown here to reach
    // create()'s failure handler. By then the product exists and the form is empty; the error
    // concerns the list alone.
    if (self && !m_listError.isEmpty()) throw AppError(m_listError);
}

QCoro::Task<> ProjectsPageState::suggest() {
    QPointer self = this;
    const QString name = m_name.trimmed();
    if (name.isEmpty() || !m_primary || !m_secondary) {
        setErrorText(tr("请先填写商品名称并选择类目，再生成卖点。"));
        co_return;
    }
    // Refuses before any request is sent, going by the quota the account holds locally. At the 3
    // points named in the message, 2 remaining is refused and 3 goes ahead.
    if (m_account->quotaRemaining() < kSuggestionCost) {
        setErrorText(tr("服务额度不足，算法生成卖点需要 3 点。"));
        co_return;
    }
    setErrorText(QString());
    // A local, so the flag is released however the coroutine ends, by return or by failure. It
    // also covers the quota refresh at the end.
    const BusyHold suggesting(this, [this](bool on) { setSuggesting(on); });

    DraftSellingPointsInput input;
    input.brand = m_brand;
    input.materialOrIngredient = m_material;
    input.targetAudience = m_audience;
    input.usageScenario = m_scenario;
    input.productStory = m_story;
    input.category = categoryText();
    input.name = name;
    // The request costs points, so it carries a key built from the clock and the operation, by
    // which a repeat of the same request can be told from a new one.
    input.idempotencyKey = idempotencyKey(*m_clock, PaidOperation::suggestDraftSellingPoints);
    const QStringList suggestions = co_await m_repository->suggestDraftSellingPoints(input);
    if (!self) co_return;
    // Read after the await, so points the user added or removed in the meantime count.
    QStringList merged = m_sellingPoints;
    for (const auto& suggestion : suggestions) {
        if (!m_sellingPoints.contains(suggestion)) merged << suggestion;
    }
    // Existing points come first, so suggestions are what the limit cuts. With a limit of 6, 4
    // points and 4 new suggestions make 8, and the first 2 suggestions are kept.
    setSellingPoints(merged.mid(0, kMaxEntries));
    // The suggestions are already shown by now; this brings the displayed quota in line with what
    // they cost.
    co_await m_account->refreshQuotaState();
}

void ProjectsPageState::addSellingPoint() {
    const QString text = m_sellingPointInput.trimmed();
    // Blank and repeated texts are ignored without a message, and the input keeps its text. It is
    // also kept at the limit below, and cleared only once the point has been added.
    if (text.isEmpty() || m_sellingPoints.contains(text)) return;
    if (m_sellingPoints.size() >= kMaxEntries) {
        notify(tr("最多保留 6 条卖点。"));
        return;
    }
    setSellingPoints(m_sellingPoints + QStringList{text});
    m_sellingPointInput.clear();
    Q_EMIT sellingPointInputChanged();
}

void ProjectsPageState::editSellingPoint(int index, const QString& text) {
    const QString trimmed = text.trimmed();
    // A blank edit keeps the old text; deleting is left to removeSellingPoint().
    if (trimmed.isEmpty()) return;
    QStringList points = m_sellingPoints;
    replaceEntry(points, index, trimmed, kMaxEntries);
    setSellingPoints(points);
}

void ProjectsPageState::removeSellingPoint(int index) {
    // removeAt() requires a valid index, so one that no longer matches a row is dropped here.
    if (index < 0 || index >= m_sellingPoints.size()) return;
    QStringList points = m_sellingPoints;
    points.removeAt(index);
    setSellingPoints(points);
}

void ProjectsPageState::addExtraInfo(const QString& key) {
    // Stops an unknown key before setExtraEntries() could add it to m_extra.
    if (!m_extra.contains(key)) return;
    const QString text = m_extraInputs.value(key).trimmed();
    QStringList entries = m_extra.value(key);
    if (text.isEmpty() || entries.contains(text)) return;
    if (entries.size() >= kMaxEntries) {
        // The limit applies to each field separately. The figure is literal text, as in
        // addSellingPoint(), and has to follow kMaxEntries.
        notify(tr("每类资料最多保留 6 条。"));
        return;
    }
    // The entry is stored before the input is cleared, and setExtraInput() then tells the page to
    // empty the text box.
    setExtraEntries(key, entries + QStringList{text});
    setExtraInput(key, QString());
}

void ProjectsPageState::editExtraInfo(const QString& key, int index, const QString& text) {
    if (!m_extra.contains(key)) return;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return;
    QStringList entries = m_extra.value(key);
    // Same rules as for selling points: a text equal to another entry of this field merges with
    // it, while the same text under another field is left alone.
    replaceEntry(entries, index, trimmed, kMaxEntries);
    setExtraEntries(key, entries);
}

void ProjectsPageState::removeExtraInfo(const QString& key, int index) {
    if (!m_extra.contains(key)) return;
    QStringList entries = m_extra.value(key);
    // Returns before setExtraEntries(), so a stale index does not rebuild the rows.
    if (index < 0 || index >= entries.size()) return;
    entries.removeAt(index);
    setExtraEntries(key, entries);
}

}  // namespace kestrova
