// The product chooser the workbenches share: its rule on its own, then loading against the
// in-process stand-in the way a page does.
#include <QPointer>

#include "core/storage/app_preferences.h"
#include "features/projects/presentation/product_chooser.h"
#include "shared/pages/page_state.h"
#include "support/page_harness.h"

namespace kestrova::testkit {
namespace {

// Checks how a product is picked from a listing, first as a pure function and then through a real
// chooser on a minimal page. The rule cases hand resolveProductChoice() a list and its candidates.
// The load cases open a ChooserHost, whose constructor starts fetching the listing and then adopts
// it, and may follow with a choice by hand and a second load. The preferences outlive the page, so
// they carry the last product from one page to the next. The final test watches the signals of a
// choice made by hand. This helper turns a UTF-8 literal into the QString that ids are compared
// as.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The id is all that is filled in, since the rule cases tell products apart by id alone.
StudioProject listed(const char* id) {
    StudioProject p;
    p.id = q(id);
    return p;
}

// ---- the rule ----

struct RuleCase {
    const char* name;
    // Sets which of the two is tried first, the current choice or the route.
    bool currentBeforeRoute;
    // When false, a listing in which no candidate is found leaves nothing chosen.
    bool fallBackToFirst;
    QList<StudioProject> products;
    // For each of the three candidates, nullopt means there is none, while an id missing from
    // products stands for one that is gone. Both must be passed over.
    std::optional<QString> current;
    std::optional<QString> route;
    std::optional<QString> last;
    std::optional<QString> expected;
};
inline void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class ChoiceRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ChoiceRule, FirstListedCandidateWins) {
    const auto& c = GetParam();
    ProductChoiceRule rule;
    rule.routeId = c.route;
    rule.currentBeforeRoute = c.currentBeforeRoute;
    rule.fallBackToFirst = c.fallBackToFirst;
    EXPECT_EQ(resolveProductChoice(c.products, rule, c.current, c.last), c.expected);
}

// p1 comes first, so it is the answer whenever the rule falls back to the first product.
const QList<StudioProject> kThree{listed("p1"), listed("p2"), listed("p3")};

// Candidates are tried in order, and one that is not in the list is skipped. In
// route_when_current_is_gone the current id is not listed, so the route's p2 is taken before the
// last used p1. The cases current_first and route_first share the current p3 and the route p2, and
// the flag alone turns the answer from p3 to p2.
INSTANTIATE_TEST_SUITE_P(
    Candidates, ChoiceRule,
    ::testing::Values(
        // The workbench: current, route, last used, first.
        RuleCase{"current_first", true, true, kThree, q("p3"), q("p2"), q("p1"), q("p3")},
        RuleCase{"route_when_current_is_gone", true, true, kThree, q("gone"), q("p2"), q("p1"), q("p2")},
        RuleCase{"last_when_route_is_unknown", true, true, kThree, std::nullopt, q("gone"), q("p3"), q("p3")},
        RuleCase{"first_when_nothing_is_listed", true, true, kThree, q("x"), q("y"), q("z"), q("p1")},
        RuleCase{"first_without_candidates", true, true, kThree, {}, {}, {}, q("p1")},
        RuleCase{"nothing_without_products", true, true, {}, q("p1"), q("p1"), q("p1"), std::nullopt},
        // The copy page: the route outranks the current choice.
        RuleCase{"route_first", false, true, kThree, q("p3"), q("p2"), {}, q("p2")},
        RuleCase{"current_when_route_is_unknown", false, true, kThree, q("p3"), q("gone"), {}, q("p3")},
        RuleCase{"no_fallback_chooses_nothing", false, false, kThree, q("x"), q("y"), q("z"), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- loading against the stand-in ----

const QString kLastUsedKey = QStringLiteral("kestrova.test.last_product");

// A page that shows nothing but a chooser; its load runs through PageState::run like every page's.
class ChooserHost : public PageState {
public:
    // The chooser is a QObject child of the host, so it is destroyed with the page and needs no
    // delete. It has to exist before load(), whose task uses it.
    ChooserHost(std::shared_ptr<StudioRepository> repository, ProductChoiceRule rule,
                std::shared_ptr<AppPreferences> preferences)
        : chooser(new ProductChooser(std::move(repository), std::move(rule), std::move(preferences), this)) {
        load();
    }
    // Public so that a test can reload the same page. It starts the work and returns, so the
    // caller has to wait for loading() to clear.
    void load() {
        run([this] { return fill(); }, [this](bool on) { setLoading(on); });
    }
    ProductChooser* chooser;

private:
    QCoro::Task<> fill() {
        // The page may be destroyed while the listing is on its way. The guard is taken before the
        // suspension, since this cannot be examined safely after it.
        QPointer self = this;
        ProductListing listing = co_await chooser->fetch();
        // Reading chooser goes through this, so the check must come before adopt().
        if (!self) co_return;
        // Fetching and adopting are separate steps, so nothing about the choice changes until a
        // listing has arrived. FailedReloadKeepsTheChoice depends on that.
        chooser->adopt(std::move(listing));
    }
};

// The markers are negative so that they cannot be mistaken for an index into the created products.
constexpr int kNone = -1;
constexpr int kUnknown = -2;     // an id the service does not know
constexpr int kFirstListed = -3;  // the service lists the newest first

// A case runs one load, or two when chooseThen is set. The defaults describe three products, no
// route, nothing stored and a fallback to the first, so each case names just what differs.
struct LoadCase {
    const char* name;
    bool products = true;  // the account has 甲, 乙, 丙
    bool currentBeforeRoute = false;
    bool remembers = false;  // the rule keeps the last product under kLastUsedKey
    bool fallBackToFirst = true;
    int route = kNone;          // product index, kNone or kUnknown
    int stored = kNone;         // last product already in the preferences
    int chooseThen = kNone;     // a person's choice after the first load...
    bool reopen = false;        // ...then a new page opens (else the same one reloads)
    bool listingFails = false;  // the (last) listing answers 500
    int expected = kNone;       // index of the chosen product
};
inline void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class ChooserLoad : public PageHarness<ChooserHost>, public ::testing::WithParamInterface<LoadCase> {
protected:
    // Used for the first page and for a reopened one, so both get the same rule. The preferences
    // are passed in even when the rule has no key, which lets a case show that a stored product is
    // then ignored.
    ChooserHost& open(const std::optional<QString>& route) {
        const auto& c = GetParam();
        ProductChoiceRule rule;
        rule.routeId = route;
        rule.currentBeforeRoute = c.currentBeforeRoute;
        rule.fallBackToFirst = c.fallBackToFirst;
        if (c.remembers) rule.lastUsedKey = kLastUsedKey;
        return adopt(std::make_unique<ChooserHost>(repo, std::move(rule), prefs));
    }
    // Hits one listing, whichever comes next, so it has to be called right before the load that
    // should fail. The message in the body is the text the page is expected to show.
    void failNextListing() {
        addFault(
            "api/products",
            R"(status:500;body:{"success":false,"error":{"code":"UNAVAILABLE","message":"商品列表暂不可用"}};times:1)");
    }
};

TEST_P(ChooserLoad, ChoosesByTheRule) {
    const auto& c = GetParam();
    QList<StudioProject> made;
    std::optional<QString> firstListed;
    if (c.products) {
        for (const char* name : {"甲", "乙", "丙"}) made << product(QString::fromUtf8(name));
        firstListed = await(repo->listProjects()).first().id;
        // Confirms that the newest product, 丙 at index 2, is listed first. Indexes 0 and 1 can
        // therefore not be reached by the fallback.
        ASSERT_EQ(firstListed, made.last().id);
    }
    // The markers are handled before made.at(), which would assert on a negative index. Without
    // products firstListed stays empty, so that marker gives nullopt too.
    const auto idOf = [&](int index) -> std::optional<QString> {
        if (index == kUnknown) return QStringLiteral("no-such-product");
        if (index == kFirstListed) return firstListed;
        if (index == kNone) return std::nullopt;
        return made.at(index).id;
    };
    // Written before the page opens, because the first load already looks for the last product.
    // With kUnknown it stores an id the service does not list.
    if (c.stored != kNone) prefs->setText(kLastUsedKey, *idOf(c.stored));
    const bool twoLoads = c.chooseThen != kNone;
    // Planted after listProjects() above, which would otherwise use up the fault. With two loads
    // it waits until the first has succeeded.
    if (c.listingFails && !twoLoads) failNextListing();

    // A pointer and not a reference, because the reopen branch has to aim it at a second host.
    ChooserHost* host = &open(idOf(c.route));
    if (twoLoads) {
        ASSERT_TRUE(messages.isEmpty());
        host->chooser->choose(*idOf(c.chooseThen));
        if (c.listingFails) failNextListing();
        if (c.reopen) {
            // With the old page gone, its choice can come back only through the preferences. The
            // pointer host is dangling until the next line sets it again.
            page.reset();
            host = &open(idOf(c.route));
        } else {
            host->load();
            // load() returns before the reply is in, and the checks below need the finished state.
            waitUntil([&] { return !host->loading(); });
        }
    }

    ProductChooser& chooser = *host->chooser;
    const std::optional<QString> expected = idOf(c.expected);
    EXPECT_EQ(chooser.chosenId(), expected);
    // The text form stands for no choice with an empty string, where chosenId() gives nullopt.
    EXPECT_EQ(chooser.chosenIdText(), expected.value_or(QString()));
    if (expected) {
        ASSERT_NE(chooser.chosen(), nullptr);
        EXPECT_EQ(chooser.chosen()->id, *expected);
        // The index must point at the chosen product's own row in the list model, not merely be in
        // range.
        EXPECT_EQ(chooser.productList()->at(chooser.chosenIndex()).value(QStringLiteral("id")).toString(),
                  *expected);
    } else {
        EXPECT_EQ(chooser.chosen(), nullptr);
        EXPECT_EQ(chooser.chosenIndex(), -1);
    }
    if (c.listingFails) {
        // Exactly one message, with the text the service sent. The row count is not checked here,
        // because a failed first load and a failed reload leave different lists.
        EXPECT_EQ(messages, QStringList{QStringLiteral("商品列表暂不可用")});
    } else {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(chooser.productList()->rowCount(), made.size());
    }
    // Holds for a choice that came from a fallback as well: in
    // LastUsedThatIsGoneFallsBackToTheFirst the unknown id is replaced by the first listed
    // product.
    if (c.remembers && expected) EXPECT_EQ(prefs->getText(kLastUsedKey), expected);
    // Without a key in the rule the preference must stay untouched: still product 1 in the case
    // that stored it, and absent in the others.
    if (!c.remembers) EXPECT_EQ(prefs->getText(kLastUsedKey), idOf(c.stored));
}

// Products 0 and 1 are listed after the first one, so a fallback cannot pass for them.
INSTANTIATE_TEST_SUITE_P(
    Chooser, ChooserLoad,
    ::testing::Values(
        LoadCase{.name = "RouteWinsWhenListed", .route = 1, .expected = 1},
        LoadCase{.name = "UnknownRouteFallsBackToTheFirst", .route = kUnknown, .expected = kFirstListed},
        LoadCase{.name = "UnknownRouteFallsBackToTheLastUsed",
                 .remembers = true,
                 .route = kUnknown,
                 .stored = 0,
                 .expected = 0},
        LoadCase{.name = "UnknownRouteWithoutFallbackChoosesNothing",
                 .fallBackToFirst = false,
                 .route = kUnknown,
                 .expected = kNone},
        LoadCase{.name = "ReloadKeepsTheCurrentChoiceOverTheRoute",
                 .currentBeforeRoute = true,
                 .route = 1,
                 .chooseThen = 0,
                 .expected = 0},
        LoadCase{.name = "ReloadGivesTheRoutePrecedenceWhenItRanksFirst",
                 .route = 1,
                 .chooseThen = 0,
                 .expected = 1},
        LoadCase{.name = "ReloadKeepsTheCurrentChoiceWithoutRoute", .chooseThen = 0, .expected = 0},
        LoadCase{.name = "LastUsedIsRememberedAndRestored",
                 .remembers = true,
                 .chooseThen = 1,
                 .reopen = true,
                 .expected = 1},
        LoadCase{.name = "LastUsedThatIsGoneFallsBackToTheFirst",
                 .remembers = true,
                 .stored = kUnknown,
                 .expected = kFirstListed},
        LoadCase{.name = "AStoredLastUsedIsIgnoredWhenTheRuleHasNone", .stored = 1, .expected = kFirstListed},
        LoadCase{.name = "EmptyListChoosesNothing",
                 .products = false,
                 .remembers = true,
                 .route = kUnknown,
                 .stored = kUnknown,
                 .expected = kNone},
        LoadCase{.name = "FailedLoadChoosesNothing",
                 .remembers = true,
                 .route = 1,
                 .listingFails = true,
                 .expected = kNone},
        LoadCase{.name = "FailedReloadKeepsTheChoice", .chooseThen = 0, .listingFails = true, .expected = 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a person's choice ----

class ChooserPick : public PageHarness<ChooserHost> {};

TEST_F(ChooserPick, TellsThePageOnceWithTheProductLeft) {
    const auto a = product(QStringLiteral("甲"));
    const auto b = product(QStringLiteral("乙"));
    ProductChoiceRule rule;
    rule.routeId = a.id;
    rule.lastUsedKey = kLastUsedKey;
    // The harness owns the host and the host owns the chooser, so the reference stays valid for
    // the rest of the test.
    ProductChooser& chooser = *adopt(std::make_unique<ChooserHost>(repo, rule, prefs)).chooser;
    QList<std::pair<QString, QString>> picks;
    int chosenSignals = 0;
    // Connected after the first load, so the choice of a by the route is not counted among the
    // picks.
    QObject::connect(&chooser, &ProductChooser::picked, [&](const QString& id, const QString& previous) {
        picks.append({id, previous});
    });
    QObject::connect(&chooser, &ProductChooser::chosenChanged, [&] { ++chosenSignals; });

    // Of the three calls only the first changes anything: it moves from a to b, giving the single
    // pair of b and the product left, a.
    chooser.choose(b.id);
    chooser.choose(b.id);       // already chosen
    chooser.choose(QString());  // no choice
    EXPECT_EQ(picks, (QList<std::pair<QString, QString>>{{b.id, a.id}}));
    EXPECT_EQ(chosenSignals, 1);
    EXPECT_EQ(chooser.chosenId(), b.id);
    EXPECT_EQ(chooser.productList()->at(chooser.chosenIndex()).value(QStringLiteral("id")).toString(), b.id);
    // The choice is remembered at once, without another load, and the empty id has not wiped it.
    EXPECT_EQ(prefs->getText(kLastUsedKey), b.id);
}

}  // namespace
}  // namespace kestrova::testkit
