/*
 * Runs the product copy page: follows the chosen product, lists its plans, shows one in full and
 * asks the service for new ones. Loading, switching product and generating are coroutines that
 * wait on the repository and then hand their plans to setContents, which rebuilds the row models
 * and sends the signals. selectedContent turns the selected id into the plan behind the title,
 * tags and sections. Platform and style are held as a key and a source text and translated for
 * display. After a wait, a coroutine checks that the page state still exists before it touches
 * members.
 */
#include "features/copy/presentation/product_copy_page_state.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>

#include "core/i18n/language.h"
#include "core/i18n/source_texts.h"
#include "core/errors/user_message.h"
#include "core/platform/clock.h"
#include "shared/pages/busy_hold.h"
#include "features/auth/application/auth_controller.h"
#include "data/repository/studio_repository.h"
#include "data/domain/idempotency_keys.h"

namespace kestrova {

namespace {
// The key is what gets stored, compared and sent; the label has to pass through tr() before it is
// shown.
struct PlatformEntry {
    const char* key;
    const char* label;  // the source text
};
// Built once, so it holds source texts and not translations, which would freeze the first
// language. The order matters: it is the order of the options and the index that platformIndex
// returns.
const QList<PlatformEntry>& copyPlatforms() {
    static const QList<PlatformEntry> platforms{
        {"xiaohongshu", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "小红书")}, {"douyin", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "抖音")},
        {"taobao", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "淘宝")},        {"tmall", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "天猫")},
        {"jd", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "京东")},            {"pinduoduo", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "拼多多")},
        {"dewu", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "得物")},          {"amazon", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "亚马逊")},
        {"tiktok", "TikTok"},      {"facebook", "Facebook"},
        {"kuaishou", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "快手")},      {"video_account", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "视频号")},
        {"general", QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "通用")},
    };
    return platforms;
}

// Text of spaces alone counts as missing, but text with content comes back untrimmed, with its own
// spacing and line breaks.
QString nonBlank(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty() ? *text : QString();
}

// The thirteen parts of a plan, in reading order.
const QList<std::pair<const char*, std::optional<QString> StudioContent::*>>& sections() {
    static const QList<std::pair<const char*, std::optional<QString> StudioContent::*>> list{
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "标题"), &StudioContent::title},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "3 秒 Hook"), &StudioContent::hook},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "海报内容"), &StudioContent::poster_copy},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "短文案"), &StudioContent::short_copy},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "短视频脚本"), &StudioContent::video_script},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "分镜脚本"), &StudioContent::storyboard},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "直播口播"), &StudioContent::live_script},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "小红书笔记"), &StudioContent::xiaohongshu_note},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "抖音文案"), &StudioContent::tiktok_copy},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "评论引导"), &StudioContent::comment_guide},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "私域话术"), &StudioContent::private_domain_script},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "风险提示"), &StudioContent::risk_warnings},
        {QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "关键词"), &StudioContent::keywords},
    };
    return list;
}
}  // namespace

QString copyPlatformLabel(const QString& key) {
    for (const auto& entry : copyPlatforms()) {
        // Translating at lookup lets a label follow a language change. "TikTok" and "Facebook" are
        // not marked for translation and normally come back as written.
        if (key == QLatin1String(entry.key)) return ProductCopyPageState::tr(entry.label);
    }
    return ProductCopyPageState::tr("通用");
}

QString contentSummary(const StudioContent& content) {
    QString summary = nonBlank(content.hook);
    if (summary.isEmpty()) summary = nonBlank(content.poster_copy);
    return summary.isEmpty() ? ProductCopyPageState::tr("等待内容生成") : summary;
}

QString contentTimeLabel(const std::optional<QDateTime>& createdAt) {
    if (!createdAt) return ProductCopyPageState::tr("历史方案");
    // The format is the language's (a translation gives its own order and month names).
    return QLocale().toString(createdAt->toLocalTime(), ProductCopyPageState::tr("MM-dd HH:mm", "date and time format"));
}

ProductCopyPageState::ProductCopyPageState(std::shared_ptr<StudioRepository> repository,
                                           std::shared_ptr<AccountController> account, std::shared_ptr<Clock> clock,
                                           std::optional<QString> productId, QObject* parent)
    : PageState(parent),
      m_repository(std::move(repository)),
      m_account(std::move(account)),
      m_clock(std::move(clock)) {
    ProductChoiceRule rule;
    rule.routeId = std::move(productId);
    // The chooser is a child of this object and is deleted with it. It has to exist before
    // selectedProductId, strategyLine or canGenerate is called, as they use m_chooser without a
    // null check.
    m_chooser = new ProductChooser(m_repository, std::move(rule), nullptr, this);
    // canGenerate needs a product.
    connect(m_chooser, &ProductChooser::chosenChanged, this, &ProductCopyPageState::generatingChanged);
    // The id is captured by value because the signal's reference may be gone by the time the task
    // uses it.
    connect(m_chooser, &ProductChooser::picked, this,
            [this](const QString& id) { run([this, id] { return switchProduct(id); }); });
    fillPlatformOptions();
    // Texts made here follow the language spoken; the lists are filled again in place.
    connect(&Language::instance(), &Language::changed, this, [this] {
        // Rows hold text that is already translated, so they are rebuilt. The strategy line,
        // button text, title, tags and style labels are worked out when read and need just their
        // change signals.
        fillPlatformOptions();
        refreshContentRows();
        refreshDetail();
        Q_EMIT strategyChanged();
        Q_EMIT generatingChanged();
        Q_EMIT detailChanged();
        Q_EMIT styleChanged();
    });
    setLoading(true);
    refreshDetail();
    reload();
}

void ProductCopyPageState::fillPlatformOptions() {
    QVariantList options;
    for (const auto& entry : copyPlatforms()) {
        options.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(entry.key)},
                                   {QStringLiteral("label"), tr(entry.label)}});
    }
    m_platformOptions.setItems(options);
}

// ---- what the page shows ----

QString ProductCopyPageState::strategyLine() const {
    const StudioProject* product = m_chooser->chosen();
    const QString category = product ? product->category.value_or(QString()) : QString();
    // Without a product, or with a blank category, the line is empty rather than half filled.
    if (category.trimmed().isEmpty()) return {};
    // The two-argument arg() fills both places in one pass, so a category that itself contains
    // "%1" is left as it is.
    return tr("当前策略：%1 · %2").arg(copyPlatformLabel(m_platform), category);
}


// Gives the position in the same table that fills the options, so the two agree: "xiaohongshu" is
// 0, "taobao" is 2 and "general" is 12.
int ProductCopyPageState::platformIndex() const {
    for (int i = 0; i < copyPlatforms().size(); ++i) {
        if (m_platform == QLatin1String(copyPlatforms().at(i).key)) return i;
    }
    return -1;  // a product platform outside the table: shown as the hint until one is chosen
}

namespace {
// A style is sent to the service as written; its label is the same source text, translated.
const char* const kStyles[] = {
    QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "搜索转化"),
    QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "内容种草"),
    QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "真实体验"),
    QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "高端品牌"),
    QT_TRANSLATE_NOOP("kestrova::ProductCopyPageState", "直播口播"),
};
}  // namespace

QStringList ProductCopyPageState::styles() const { return sourceTexts(kStyles); }

QStringList ProductCopyPageState::styleLabels() const { return translatedTexts("kestrova::ProductCopyPageState", kStyles); }

QString ProductCopyPageState::generateButtonText() const {
    return m_generating ? tr("正在生成方案...") : tr("生成文案方案（5 点）");
}

// Falls back to the first plan when the selected id is unset or not in the list, so null means
// there are no plans. The pointer leads into m_contents and must not be kept across setContents or
// a co_await.
const StudioContent* ProductCopyPageState::selectedContent() const {
    if (m_contents.isEmpty()) return nullptr;
    for (const auto& content : m_contents) {
        if (content.id == m_selectedContentId) return &content;
    }
    return &m_contents.first();
}

QString ProductCopyPageState::detailTitle() const {
    const StudioContent* content = selectedContent();
    const QString title = content ? nonBlank(content->title) : QString();
    return title.isEmpty() ? tr("文案详情") : title;
}

QStringList ProductCopyPageState::detailTags() const {
    const StudioContent* content = selectedContent();
    if (!content) return {};
    QStringList tags{copyPlatformLabel(content->platform)};
    // The style is shown as stored, in the source language; a missing or blank one adds no tag, so
    // the list has two or three entries.
    const QString style = content->generation_style.value_or(QString()).trimmed();
    if (!style.isEmpty()) tags << style;
    tags << tr("生成于 %1").arg(contentTimeLabel(content->created_at));
    return tags;
}

void ProductCopyPageState::refreshContentRows() {
    // Marking goes by the resolved plan, not by m_selectedContentId, so the marked row is the plan
    // the detail shows even when the fallback to the first one applies.
    const StudioContent* selected = selectedContent();
    QVariantList rows;
    for (const auto& content : m_contents) {
        const QString summary = contentSummary(content);
        const QString title = nonBlank(content.title);
        QStringList tags{copyPlatformLabel(content.platform)};
        const QString style = content.generation_style.value_or(QString()).trimmed();
        if (!style.isEmpty()) tags << style;
        tags << contentTimeLabel(content.created_at);
        rows.append(QVariantMap{{QStringLiteral("id"), content.id},
                                {QStringLiteral("title"), title.isEmpty() ? tr("未命名方案") : title},
                                {QStringLiteral("summary"), summary},
                                {QStringLiteral("tags"), tags},
                                {QStringLiteral("selected"), selected && selected->id == content.id}});
    }
    m_contentList.setItems(rows);
}

// Rebuilds the sections of the selected plan, or clears them when there is none, and tells the
// page that title and tags may have changed too.
void ProductCopyPageState::refreshDetail() {
    const StudioContent* content = selectedContent();
    QVariantList rows;
    if (content) {
        // A blank part still gets its row, so a shown plan has all thirteen. The "empty" flag
        // tells the placeholder from real text.
        for (const auto& [label, field] : sections()) {
            const QString text = nonBlank(content->*field);
            rows.append(QVariantMap{{QStringLiteral("label"), tr(label)},
                                    {QStringLiteral("text"), text.isEmpty() ? tr("暂无内容") : text},
                                    {QStringLiteral("empty"), text.isEmpty()}});
        }
    }
    m_detailSections.setItems(rows);
    Q_EMIT detailChanged();
}

// Replaces plans and selection together; the rows and the detail are derived from both, so both
// are set before either refresh. With plans a, b, c and no selection, a is selected; with an empty
// list the selection stays unset.
void ProductCopyPageState::setContents(QList<StudioContent> contents, std::optional<QString> selected) {
    m_contents = std::move(contents);
    m_selectedContentId = std::move(selected);
    if (!m_selectedContentId && !m_contents.isEmpty()) m_selectedContentId = m_contents.first().id;
    refreshContentRows();
    refreshDetail();
    Q_EMIT contentsChanged();
}

void ProductCopyPageState::setGenerating(bool generating) {
    // Stops here when nothing changes, so bindings on the button are not woken for nothing.
    if (m_generating == generating) return;
    m_generating = generating;
    Q_EMIT generatingChanged();
}

void ProductCopyPageState::takeProductPlatform() {
    // The product's own platform replaces what was picked by hand; without a product the current
    // one stays. The signal goes out either way, because the strategy line also depends on the
    // product's category.
    if (const StudioProject* product = m_chooser->chosen()) m_platform = product->platform;
    Q_EMIT strategyChanged();
}

// ---- choices ----

void ProductCopyPageState::choosePlatform(const QString& key) {
    if (key.isEmpty() || key == m_platform) return;
    m_platform = key;
    Q_EMIT strategyChanged();
}

void ProductCopyPageState::chooseStyle(const QString& style) {
    // The argument must be an entry of styles(), not a translated label, since it goes to the
    // service as written. Anything else is ignored and the current style stays.
    if (style.isEmpty() || style == m_style || !styles().contains(style)) return;
    m_style = style;
    Q_EMIT styleChanged();
}

void ProductCopyPageState::selectContent(const QString& contentId) {
    // An unset selection equals no id, so the first choice gets through. Choosing the selected
    // plan again does nothing.
    if (contentId == m_selectedContentId) return;
    m_selectedContentId = contentId;
    refreshContentRows();
    refreshDetail();
}

// ---- loading ----

void ProductCopyPageState::reload() { run([this] { return load(); }); }

QCoro::Task<> ProductCopyPageState::load() {
    // The page can be closed while a reply is awaited. The coroutine then resumes with a dangling
    // this, so self is checked after each co_await before a member is used.
    QPointer self = this;
    // Lives until the coroutine ends, whether by finishing, by an early co_return or by an
    // exception.
    const BusyHold loading(this, [this](bool on) { setLoading(on); });
    ProductListing listing = co_await m_chooser->fetch();
    if (!self) co_return;
    // Both replies are fetched before anything is adopted. If this second call throws, the
    // product, platform and plans on the page remain as they were.
    QList<StudioContent> contents = co_await m_repository->listContents(listing.chosen);
    if (!self) co_return;

    // The chooser comes first: takeProductPlatform reads the chosen product from it, and would
    // otherwise take the platform of the previous one.
    m_chooser->adopt(std::move(listing));
    takeProductPlatform();
    setContents(std::move(contents), std::nullopt);
}

// Expects the chooser to have moved to productId already, since the platform is read from its
// chosen product. The id is taken by value so that the coroutine keeps its own copy across the
// wait.
QCoro::Task<> ProductCopyPageState::switchProduct(QString productId) {
    QPointer self = this;
    takeProductPlatform();
    // The old plans are cleared before the wait, so they are not shown under the new product while
    // its own are fetched.
    setContents({}, std::nullopt);
    QList<StudioContent> contents = co_await m_repository->listContents(productId);
    // A reply for a product that is no longer chosen is dropped.
    if (!self || selectedProductId() != productId) co_return;
    setContents(std::move(contents), std::nullopt);
}

// ---- generating ----

void ProductCopyPageState::generate() {
    // Turns away a press without a product or during a run before a task is started.
    if (!selectedProductId() || m_generating) return;
    run([this] { return generateCopy(); });
}

QCoro::Task<> ProductCopyPageState::generateCopy() {
    QPointer self = this;
    // Checked again because this method is public and can be started without generate(). The
    // dereference of selectedProductId below relies on it.
    if (!selectedProductId() || m_generating) co_return;
    // Checked before the busy state is set and before a request is sent. With 4 points left the
    // person gets a notice; with 5 the run goes ahead.
    if (m_account->quotaRemaining() < kGenerationCost) {
        notify(tr("服务额度不足，生成一套商品文案需要 5 点。"));
        co_return;
    }
    // While this is held m_generating turns away a second run, so one press cannot lead to two
    // paid requests. It covers the quota refresh and the new listing too, not just the generation.
    const BusyHold generating(this, [this](bool on) { setGenerating(on); });
    // A copy, because the person may choose another product during the waits. The request and the
    // listing stay with the product the run began with, and the copy is compared with the current
    // choice at the end.
    const QString productId = *selectedProductId();
    CopyGenerationInput input;
    // Trimmed for the request alone; the text in the page's fields stays as typed.
    input.customDirection = m_direction.trimmed();
    input.idempotencyKey = idempotencyKey(*m_clock, PaidOperation::generateCopy);
    input.keywords = m_keywords.trimmed();
    input.platform = m_platform;
    input.productId = productId;
    input.style = m_style;
    const StudioCopyJob job = co_await m_repository->generateCopy(input);
    if (!self) co_return;
    // Comes before the product check, so the points shown are brought up to date even if the
    // person has moved to another product.
    co_await m_account->refreshQuotaState();
    if (!self) co_return;
    QList<StudioContent> contents = co_await m_repository->listContents(productId);
    if (!self) co_return;
    // If another product is chosen by now, neither the plans nor the notice are shown, as they
    // would not belong to what is on the page.
    if (selectedProductId() == productId) {
        // Selects the new plan by its id. A job without content passes nullopt, and setContents
        // then selects the first plan.
        setContents(std::move(contents), job.content ? std::optional<QString>(job.content->id) : std::nullopt);
        notify(tr("文案方案已生成。"));
    }
}

}  // namespace kestrova
