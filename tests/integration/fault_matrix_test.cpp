// Every page that talks to the service, and the account's start-up, against every way an answer can
// go wrong: each case ends in one message in the program's own words, busy flags cleared, nothing the
// user typed lost, and the page working again once the fault has passed. Prints the matrix it covered.
#include <QTemporaryDir>

#include <iostream>
#include <map>

#include "core/config/app_config.h"
#include "core/network/wire_contract.h"
#include "core/providers/service_providers.h"
#include "features/auth/data/auth_repository.h"
#include "features/billing/data/wallet_repository.h"
#include "features/auth/presentation/pages/launch_page_state.h"
#include "features/batch/presentation/batch_page_state.h"
#include "features/billing/application/wallet_providers.h"
#include "features/billing/presentation/billing_page_state.h"
#include "features/copy/presentation/product_copy_page_state.h"
#include "features/dashboard/application/dashboard_provider.h"
#include "features/dashboard/presentation/pages/dashboard_page_state.h"
#include "features/jobs/presentation/jobs_page_state.h"
#include "features/materials/presentation/materials_page_state.h"
#include "features/posters/presentation/poster_editor_page_state.h"
#include "features/product_images/presentation/generation_state.h"
#include "features/product_images/presentation/originals_state.h"
#include "features/product_images/presentation/product_images_page_state.h"
#include "features/projects/presentation/pages/projects_page_state.h"
#include "data/repository/studio_repository.h"
#include "support/controller_harness.h"
#include "support/pictures.h"

namespace kestrova::testkit {
namespace {

using namespace std::chrono_literals;

// The kind picks both how the fault is planted and which outcome the test body expects. Answer,
// Slow and RenewalFails put their spec on the row's path and expect a message; ExpiresMidFlow
// plants nothing and expects the action to succeed.
enum class Kind { Answer, Slow, RenewalFails, ExpiresMidFlow };

// The name is a column of the printed matrix and part of the test's name, so two faults must still
// differ after caseName turns punctuation into underscores.
struct Fault {
    const char* name;
    Kind kind;
    // Slow and RenewalFails send their spec to the service too; only ExpiresMidFlow leaves it
    // unread, so it is empty there.
    const char* spec;  // the stand-in's fault knob for Answer faults
    // Only for the actions whose answer is a wallet record.
    bool walletAnswersOnly = false;
};

// Declared ahead because the rows' functions take the fixture by reference, while the fixture
// itself needs MatrixCase, and so Row, as its parameter type.
class FaultMatrixTest;
using Step = std::function<void(FaultMatrixTest&)>;
using Check = std::function<bool(FaultMatrixTest&)>;

// One action of one page.
struct Row {
    // Page and action together are the matrix key and the start of the test name, so the pair must
    // be unique: a repeat would overwrite cells and give GoogleTest duplicate names.
    const char* page;
    const char* action;
    // Routes that carry an id have a * in its place, since the id is only known once the row has
    // run.
    std::string path;  // what the fault is put on
    // When false, allCases leaves out the two session faults for this row.
    bool renews;       // runs with a session a 401 can renew
    // Runs before the fault is planted, so the calls made here are answered normally, and messages
    // they cause are thrown away.
    Step open;         // makes what the action needs and opens the page
    // Runs a second time on the same page once the fault is cleared, so it has to work from
    // whatever state the failed attempt left behind.
    Step act;          // types what a user types and starts the action
    // The outcome is judged once this reads false, so it must cover the whole action, including
    // work that goes on after the first answer.
    Check busy;        // a busy flag of the action is still up
    // Must be false after a failed attempt and true after a good one, so it has to test something
    // the opening of the page has not already made true for good.
    Check succeeded;
    Step kept;  // expectations on what the user typed or had
    std::function<QString(FaultMatrixTest&)> shown = {};  // where the page says it, when not as a message
    // The answer's keys, each of the wrong kind, where the generic body misses them.
    std::string wrongBody = {};
    // Its reader takes what it can and falls back on the rest, by design: a wrongly typed answer is
    // not an error there.
    bool lenient = false;
    // Its answer is a wallet record (an order, a payment, a redemption).
    bool readsWallet = false;
};

// The row is pointed to, not copied; that holds because rows() keeps its vector in a static that
// is not changed after it is built. The small Fault is copied.
struct MatrixCase {
    const Row* row;
    Fault fault;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MatrixCase; otherwise failures would show the parameter as raw bytes.
void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.row->page << " " << c.row->action << " x " << c.fault.name; }

// Filled as the cases run, printed once at the end.
std::map<std::string, std::map<std::string, std::string>>& matrix() {
    // Built on first use, so it does not depend on the order in which globals are initialised. It
    // lives in this process only: a run filtered to a few cases prints just those.
    static std::map<std::string, std::map<std::string, std::string>> cells;
    return cells;
}

// GoogleTest builds a new fixture for each case, so the messages, page and ids below start empty
// every time. Rows reach them only through the reference they are handed.
class FaultMatrixTest : public ControllerHarness, public ::testing::WithParamInterface<MatrixCase> {
public:
    // The rows drive the harness from outside the class.
    using ControllerHarness::clock;
    using ControllerHarness::container;
    using ControllerHarness::controller;
    using ControllerHarness::startController;
    using ControllerHarness::waitUntil;
    using ServiceHarness::prefs;
    using ServiceHarness::storage;

    // The harness comes up first. A failed assertion here is fatal, so GoogleTest skips the test
    // body rather than run rows without a folder for their pictures.
    void SetUp() override {
        ControllerHarness::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    // The page and repository were built on the harness's controller, clock and container, so they
    // are released while those are still up; the base class is torn down last.
    void TearDown() override {
        page.reset();
        repo.reset();
        ControllerHarness::TearDown();
    }

    // Generation rows wait for a finished job, and the test body waits 20 seconds at most. Jobs of
    // 300 ms keep well inside that.
    void configure(local::Options& options) override { options.jobDuration = 300ms; }

    // Signed in, with the studio calls on the configured limit (no generation waits minutes here).
    void signedIn() {
        // Signing in comes before the controller starts, so that it starts up with a stored
        // session. Rows that begin signed out call startController alone, and for them repo stays
        // null.
        signIn();
        startController();
        repo = std::make_shared<StudioRepository>(container->read(apiClientProvider), StudioTimeLimits{});
    }
    // Takes ownership of the page, collects its messages and returns once its first load is over.
    // The reference is valid until another page is adopted or TearDown runs.
    template <class Page>
    Page& adopt(std::unique_ptr<Page> built) {
        // Taken before the move, which empties built but leaves the object where it is.
        Page& typed = *built;
        page = std::move(built);
        // Connected before the wait below, so messages of the first load are collected as well.
        // The lambda holds the fixture's this, which is why the page must be destroyed before the
        // fixture.
        QObject::connect(page.get(), &PageState::messageShown, [this](const QString& m) { messages << m; });
        // Only the text is kept, so both kinds of message count towards the limit of one per
        // failed action.
        QObject::connect(page.get(), &PageState::folderMessageShown,
                         [this](const QString& m, const QString&) { messages << m; });
        // A load still running when the fault is planted could use it up in place of the action.
        // The products page shows this best: listing and creating share one path, and most faults
        // last for one answer.
        waitUntil([this] { return !page->loading(); });
        return typed;
    }
    // The cast is unchecked: a row must ask for the very type its own open step adopted, as a
    // wrong one is undefined behaviour.
    template <class Page>
    Page& as() {
        return *static_cast<Page*>(page.get());
    }
    // Creates the product through the repository, so the service really holds it when a page
    // loads. Needs signedIn first, because repo is null until then. The category is one string
    // with both levels, joined by " / ".
    StudioProject product(const QString& name) {
        ProjectInput in;
        in.name = name;
        in.category = QStringLiteral("食品饮料 / 茶咖饮品");
        in.sellingPoints = QStringLiteral("冷萃、低糖");
        in.brand = QStringLiteral("北境");
        return await(repo->createProject(in));
    }
    QString picture(const QString& name) {
        // The file is written to the fixture's temporary folder and goes away with it.
        return pictureIn(folder, name, {64, 80}, QColor(0x22, 0xd3, 0xee));
    }
    // Needs signedIn first for repo and controller. Polling every 100 ms against jobs of 300 ms
    // means a finished generation is noticed after a few polls.
    ProductImagesPageState& openWorkbench(const QString& productId) {
        ProductImagesPageState::Dependencies deps;
        deps.repository = repo;
        deps.account = controller;
        deps.preferences = prefs;
        deps.fileDialogs = dialogs;
        deps.clock = clock;
        deps.productId = productId;
        deps.pollPeriod = 100ms;
        return adopt(std::make_unique<ProductImagesPageState>(std::move(deps)));
    }
    // Faults can outlast the failed attempt: "slow" is set for two answers, and an action that
    // makes one call leaves the second to spoil the retry. The assertion returns from this helper
    // only, and res is checked first because a request without a reply has no status to read.
    void clearFaults() {
        auto res = admin().Delete("/admin/faults");
        ASSERT_TRUE(res && res->status == 200);
    }

    std::shared_ptr<StudioRepository> repo;
    // Rows fill its images list before an upload, and the page gets those paths as the user's
    // choice.
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakeUrlOpener> opener = std::make_shared<FakeUrlOpener>();
    std::unique_ptr<PageState> page;
    // Emptied after the page opens and again before the retry, so it holds the messages of one
    // attempt at a time.
    QStringList messages;
    QTemporaryDir folder;
    QString productId;
    // Set by the open step of "confirm payment" and compared after the failed check, to show the
    // same order is still pending.
    std::optional<QString> pendingOrder;
    // Recorded at the start of each buy, so that the check compares against that attempt and not
    // against zero.
    int openedPages = 0;
};

// The wire constants lack the prefix that fault paths need; rows with a * in the middle spell the
// whole path out instead.
std::string api(const char* path) { return std::string("api/") + path; }

// ---- the rows ----

const QString kTypedCode = QStringLiteral("KESTROVA100");
// The typed texts are constants because the act step enters them and the kept step compares with
// them; both must use the same value.
const QString kTypedName = QStringLiteral("冷榨亚麻籽油");
const QString kTypedKeywords = QStringLiteral("办公室咖啡");
const QString kTypedTitle = QStringLiteral("夏日冷萃");

// Built once and then constant, which keeps the pointers in MatrixCase valid. Inside the builder,
// r.back() adjusts the row pushed just before it, so such lines must stay directly behind their
// row.
const std::vector<Row>& rows() {
    static const std::vector<Row> all = [] {
        std::vector<Row> r;
        // The account's start-up with a stored session: the health check, then the session renewal.
        r.push_back(Row{
            "account", "start-up", api(wire::kAccountRefreshPath), false,
            [](FaultMatrixTest& m) {
                // The start-up has already run once without a fault here; the act step runs it
                // again through the retry.
                m.signedIn();
                m.adopt(std::make_unique<LaunchPageState>(m.controller, m.opener, QUrl()));
            },
            [](FaultMatrixTest& m) { m.as<LaunchPageState>().retryConnection(); },
            [](FaultMatrixTest& m) {
                // Both states count as busy, so the outcome is read only after the controller has
                // settled on one.
                const auto s = m.controller->state();
                return s == AccountController::AccountState::unknown || s == AccountController::AccountState::refreshing;
            },
            [](FaultMatrixTest& m) { return m.controller->state() == AccountController::AccountState::signedIn; },
            [](FaultMatrixTest& m) {
                // A service that fails to answer does not cost the user the session kept on this computer.
                EXPECT_TRUE(await(m.storage->readAccountSession()).has_value()) << "the stored sign-in was dropped";
            },
            [](FaultMatrixTest& m) {
                // The service error takes precedence; the general message is used only when there
                // is none.
                const auto& c = *m.controller;
                return !c.serviceErrorText().isEmpty() ? c.serviceErrorText() : c.messageText();
            },
        });
        // Renewed tokens replace the old ones only where they are text.
        r.back().wrongBody = R"({"access_token":[],"refresh_token":7,"access_expires_at":1,"refresh_expires_at":{}})";
        // With this set, the wrong-type case accepts either outcome and checks only that there is
        // at most one message and no raw text in it.
        r.back().lenient = true;
        r.push_back(Row{
            "sign-in", "send code", api(wire::kPhoneStartPath), false,
            [](FaultMatrixTest& m) {
                // No signIn here, so the controller starts without a session and the launch page
                // offers the sign-in.
                m.startController();
                m.adopt(std::make_unique<LaunchPageState>(m.controller, m.opener, QUrl()));
            },
            [](FaultMatrixTest& m) {
                // The phone is set again on the retry, which is harmless because the kept step has
                // compared it before then.
                auto& p = m.as<LaunchPageState>();
                p.setPhone(QString::fromLatin1(kPhone));
                p.sendCode();
            },
            [](FaultMatrixTest& m) { return m.as<LaunchPageState>().busy(); },
            [](FaultMatrixTest& m) { return m.controller->codeSent(); },
            [](FaultMatrixTest& m) { EXPECT_EQ(m.as<LaunchPageState>().phone(), QString::fromLatin1(kPhone)); },
            [](FaultMatrixTest& m) { return m.as<LaunchPageState>().bannerText(); },
        });
        // Sending a code reads nothing from the answer but its success.
        r.back().lenient = true;
        // Only the verification is under fault. The code is requested and the consent given while
        // the service still answers normally.
        r.push_back(Row{
            "sign-in", "verify", api(wire::kPhoneVerifyPath), false,
            [](FaultMatrixTest& m) {
                m.startController();
                auto& p = m.adopt(std::make_unique<LaunchPageState>(m.controller, m.opener, QUrl()));
                p.setPhone(QString::fromLatin1(kPhone));
                p.sendCode();
                // The next steps belong to a sign-in whose code is already out, so the row waits
                // for the controller to say so.
                m.waitUntil([&] { return m.controller->codeSent(); });
                p.setConsent(true);
                // Consent is set on the page but read from the controller, so the row waits until
                // it has arrived there.
                m.waitUntil([&] { return m.controller->privacyPolicyAccepted(); });
            },
            [](FaultMatrixTest& m) {
                auto& p = m.as<LaunchPageState>();
                p.setCode(QString::fromLatin1(kSmsCode));
                p.verify();
            },
            [](FaultMatrixTest& m) { return m.as<LaunchPageState>().busy(); },
            [](FaultMatrixTest& m) { return m.controller->state() == AccountController::AccountState::signedIn; },
            [](FaultMatrixTest& m) {
                // A failed verification must leave both fields filled, so the user can try again
                // without typing.
                EXPECT_EQ(m.as<LaunchPageState>().code(), QString::fromLatin1(kSmsCode));
                EXPECT_EQ(m.as<LaunchPageState>().phone(), QString::fromLatin1(kPhone));
            },
            [](FaultMatrixTest& m) { return m.as<LaunchPageState>().bannerText(); },
        });
        // These keys sit at the top level, while the generic wrong-type body nests its own under
        // data.
        r.back().wrongBody = R"({"access_token":[],"refresh_token":7,"access_expires_at":1,"user":"x","account":1})";
        r.push_back(Row{
            "dashboard", "load", api(wire::kDashboardSummaryPath), true,
            [](FaultMatrixTest& m) {
                m.signedIn();
                m.adopt(std::make_unique<DashboardPageState>(std::make_shared<DashboardSummarySubscription>(*m.container),
                                                             m.controller));
            },
            [](FaultMatrixTest& m) { m.as<DashboardPageState>().reload(); },
            [](FaultMatrixTest& m) { return m.as<DashboardPageState>().viewState() == QStringLiteral("loading"); },
            [](FaultMatrixTest& m) {
                // Both states mean that the summary was read; an account with nothing to show yet
                // is no failure.
                const QString state = m.as<DashboardPageState>().viewState();
                return state == QStringLiteral("view") || state == QStringLiteral("empty");
            },
            [](FaultMatrixTest&) {},
        });
        // The summary's own keys, placed under data; the generic body has none of them.
        r.back().wrongBody =
            R"({"success":true,"data":{"completed_project_count":"x","monthly_copy_count":[],"saved_hours":{},)"
            R"("recent_jobs":{},"recent_projects":7,"recommended_templates":"x","value_added_services":1}})";
        r.push_back(Row{
            "products", "load", api(wire::kProductsPath), true,
            [](FaultMatrixTest& m) {
                m.signedIn();
                // One product must exist, so that a list that was read can be told from an empty
                // one.
                m.product(QStringLiteral("乌龙茶"));
                m.adopt(std::make_unique<ProjectsPageState>(m.repo, m.controller, m.clock));
            },
            [](FaultMatrixTest& m) {
                auto& p = m.as<ProjectsPageState>();
                // Typed into the form before the list reloads: the reload, failed or not, must not
                // wipe it.
                p.setProperty("name", kTypedName);
                p.reload();
            },
            [](FaultMatrixTest& m) { return m.page->loading(); },
            [](FaultMatrixTest& m) {
                // The count alone proves nothing, because the first load already put one product
                // in the list. The empty error is what tells a good reload from a failed one.
                return m.as<ProjectsPageState>().listError().isEmpty() && m.as<ProjectsPageState>().productCount() == 1;
            },
            [](FaultMatrixTest& m) { EXPECT_EQ(m.as<ProjectsPageState>().property("name").toString(), kTypedName); },
            [](FaultMatrixTest& m) { return m.as<ProjectsPageState>().listError(); },
        });
        const auto openProducts = [](FaultMatrixTest& m) {
            m.signedIn();
            m.adopt(std::make_unique<ProjectsPageState>(m.repo, m.controller, m.clock));
        };
        // Fills in what the create and suggest actions share and adds no selling point, so in the
        // suggest row a point can only come from the service's answer.
        const auto typeProduct = [](FaultMatrixTest& m) -> ProjectsPageState& {
            auto& p = m.as<ProjectsPageState>();
            p.setProperty("name", kTypedName);
            p.setPrimaryCategory(QStringLiteral("食品饮料"));
            p.setSecondaryCategory(QStringLiteral("粮油调味"));
            return p;
        };
        // The form shows its own errors; a refused call comes as a message.
        const auto productFormSays = [](FaultMatrixTest& m) {
            // Messages win; the form's own error is read only when no message came.
            return m.messages.isEmpty() ? m.as<ProjectsPageState>().errorMessage() : m.messages.join(QLatin1Char('|'));
        };
        r.push_back(Row{
            "products", "create", api(wire::kProductsPath), true,
            openProducts,
            [typeProduct](FaultMatrixTest& m) {
                // The retry adds the same selling point to a form that still has it, so success is
                // judged by the product count and not by the points.
                auto& p = typeProduct(m);
                p.setProperty("sellingPointInput", QStringLiteral("冷榨"));
                p.addSellingPoint();
                p.create();
            },
            [](FaultMatrixTest& m) { return m.as<ProjectsPageState>().creating(); },
            [](FaultMatrixTest& m) { return m.as<ProjectsPageState>().productCount() == 1; },
            [](FaultMatrixTest& m) {
                // Checked before the retry: the form is as typed, and the failed call has put no
                // product in the list.
                auto& p = m.as<ProjectsPageState>();
                EXPECT_EQ(p.property("name").toString(), kTypedName);
                EXPECT_EQ(p.sellingPoints(), QStringList{QStringLiteral("冷榨")});
                EXPECT_EQ(p.productCount(), 0);
            },
            productFormSays,
        });
        r.push_back(Row{
            "products", "suggest selling points", api(wire::kDraftSellingPointsPath), true,
            openProducts,
            [typeProduct](FaultMatrixTest& m) {
                auto& p = typeProduct(m);
                p.suggestSellingPoints();
            },
            [](FaultMatrixTest& m) { return m.as<ProjectsPageState>().suggesting(); },
            [](FaultMatrixTest& m) { return !m.as<ProjectsPageState>().sellingPoints().isEmpty(); },
            [](FaultMatrixTest& m) { EXPECT_EQ(m.as<ProjectsPageState>().property("name").toString(), kTypedName); },
            productFormSays,
        });
        r.push_back(Row{
            "copy", "generate", api(wire::kCopyGeneratePath), true,
            [](FaultMatrixTest& m) {
                m.signedIn();
                // The product is made before the page opens, so the first load already includes
                // it.
                m.productId = m.product(QStringLiteral("冷萃咖啡")).id;
                m.adopt(std::make_unique<ProductCopyPageState>(m.repo, m.controller, m.clock, m.productId));
            },
            [](FaultMatrixTest& m) {
                auto& p = m.as<ProductCopyPageState>();
                p.setProperty("keywords", kTypedKeywords);
                p.generate();
            },
            [](FaultMatrixTest& m) { return m.as<ProductCopyPageState>().generating(); },
            [](FaultMatrixTest& m) { return m.as<ProductCopyPageState>().contentCount() == 1; },
            [](FaultMatrixTest& m) {
                EXPECT_EQ(m.as<ProductCopyPageState>().property("keywords").toString(), kTypedKeywords);
                EXPECT_EQ(m.as<ProductCopyPageState>().selectedProductId(), m.productId);
            },
        });
        // Shared by the two poster rows that need no picture; the design row opens the same page
        // after uploading an original.
        const auto openPosters = [](FaultMatrixTest& m) {
            m.signedIn();
            m.productId = m.product(QStringLiteral("冷萃咖啡")).id;
            m.adopt(std::make_unique<PosterEditorPageState>(m.repo, m.controller, m.dialogs, m.clock, m.productId));
        };
        r.push_back(Row{
            "posters", "generate copy", api(wire::kPosterCopyPath), true,
            openPosters,
            [](FaultMatrixTest& m) {
                auto& p = m.as<PosterEditorPageState>();
                p.setTitle(kTypedTitle);
                p.generatePosterCopy();
            },
            [](FaultMatrixTest& m) { return m.as<PosterEditorPageState>().generatingCopy(); },
            [](FaultMatrixTest& m) { return m.as<PosterEditorPageState>().selectedContentIndex() >= 0; },
            [](FaultMatrixTest& m) { EXPECT_EQ(m.as<PosterEditorPageState>().title(), kTypedTitle); },
        });
        // Success shows only as a message here, so this row depends on the messages being cleared
        // before each attempt.
        r.push_back(Row{
            "posters", "save draft", api(wire::kPosterDraftsPath), true,
            openPosters,
            [](FaultMatrixTest& m) {
                auto& p = m.as<PosterEditorPageState>();
                p.setTitle(kTypedTitle);
                p.saveDraft();
            },
            [](FaultMatrixTest& m) { return m.as<PosterEditorPageState>().saving(); },
            [](FaultMatrixTest& m) { return m.messages.contains(QStringLiteral("海报草稿已保存。")); },
            [](FaultMatrixTest& m) { EXPECT_EQ(m.as<PosterEditorPageState>().title(), kTypedTitle); },
        });
        // Only the generate route is under fault; other calls the action makes to the service are
        // answered normally.
        r.push_back(Row{
            "posters", "generate design", "api/poster-editor/drafts/*/generate", true,
            [](FaultMatrixTest& m) {
                m.signedIn();
                m.productId = m.product(QStringLiteral("冷萃咖啡")).id;
                (void)await(m.repo->uploadMaterial(m.picture(QStringLiteral("原图.png")), QStringLiteral("original"),
                                                   m.productId));
                m.adopt(std::make_unique<PosterEditorPageState>(m.repo, m.controller, m.dialogs, m.clock, m.productId));
            },
            [](FaultMatrixTest& m) {
                auto& p = m.as<PosterEditorPageState>();
                p.setTitle(kTypedTitle);
                p.generateAiDesign();
            },
            [](FaultMatrixTest& m) { return m.as<PosterEditorPageState>().generatingAi(); },
            [](FaultMatrixTest& m) { return m.as<PosterEditorPageState>().posterCount() == 1; },
            [](FaultMatrixTest& m) {
                EXPECT_EQ(m.as<PosterEditorPageState>().title(), kTypedTitle);
                EXPECT_EQ(m.as<PosterEditorPageState>().posterCount(), 0);
            },
        });
        r.push_back(Row{
            "product images", "generate", "api/product-images/products/*/generate", true,
            [](FaultMatrixTest& m) {
                m.signedIn();
                m.productId = m.product(QStringLiteral("冷萃咖啡")).id;
                auto& p = m.openWorkbench(m.productId);
                // The fake dialog has to hold the picture before the upload asks for it.
                m.dialogs->images = QStringList{m.picture(QStringLiteral("原图1.png"))};
                p.originals()->uploadOriginals();
                // Generation starts from an original, and the page must be idle too, or the
                // upload's busy state would run into the action under test.
                m.waitUntil([&] { return p.originals()->originalCount() == 1 && !p.busy(); });
            },
            [](FaultMatrixTest& m) { m.as<ProductImagesPageState>().generation()->generate(); },
            [](FaultMatrixTest& m) {
                // The button can be free while a generation is still pending, so both are checked;
                // otherwise the outcome would be read before the job has ended.
                auto* g = m.as<ProductImagesPageState>().generation();
                return g->buttonBusy() || !g->pendingGenerations().isEmpty();
            },
            [](FaultMatrixTest& m) { return m.as<ProductImagesPageState>().generation()->resultCount() > 0; },
            [](FaultMatrixTest& m) {
                // The product stays selected and no half-made result appears in the list.
                EXPECT_EQ(m.as<ProductImagesPageState>().selectedProductId(), m.productId);
                EXPECT_EQ(m.as<ProductImagesPageState>().generation()->resultCount(), 0);
            },
        });
        r.push_back(Row{
            "batch", "start", api(wire::kBatchRunsPath), true,
            [](FaultMatrixTest& m) {
                m.signedIn();
                m.productId = m.product(QStringLiteral("甲")).id;
                m.adopt(std::make_unique<BatchGenerationPageState>(m.repo, m.controller, m.clock, 3s));
            },
            [](FaultMatrixTest& m) {
                auto& p = m.as<BatchGenerationPageState>();
                p.setOperation(QStringLiteral("COPY"));
                p.setProperty("keywords", kTypedKeywords);
                p.toggleProduct(m.productId, true);
                p.start();
            },
            [](FaultMatrixTest& m) { return m.as<BatchGenerationPageState>().submitting(); },
            [](FaultMatrixTest& m) { return m.as<BatchGenerationPageState>().runCount() == 1; },
            [](FaultMatrixTest& m) {
                // Keywords, operation and selection must all survive a refused start. The
                // summary's opening words, one item selected, stand for the ticked product.
                auto& p = m.as<BatchGenerationPageState>();
                EXPECT_EQ(p.property("keywords").toString(), kTypedKeywords);
                EXPECT_EQ(p.operation(), QStringLiteral("COPY"));
                EXPECT_TRUE(p.summaryText().startsWith(QStringLiteral("已选 1 个"))) << p.summaryText().toStdString();
            },
        });
        // Nothing is typed on this page, so the kept step is empty. Success is the absence of an
        // error text, which a failed reload therefore has to set.
        r.push_back(Row{
            "jobs", "load", api(wire::kJobsPath), true,
            [](FaultMatrixTest& m) {
                m.signedIn();
                m.adopt(std::make_unique<JobsPageState>(m.repo, 30s));
            },
            [](FaultMatrixTest& m) { m.as<JobsPageState>().reload(); },
            [](FaultMatrixTest& m) { return m.page->loading(); },
            [](FaultMatrixTest& m) { return m.page->errorText().isEmpty(); },
            [](FaultMatrixTest&) {},
        });
        r.push_back(Row{
            "materials", "load", api(wire::kMaterialsPath), true,
            [](FaultMatrixTest& m) {
                m.signedIn();
                m.adopt(std::make_unique<MaterialsPageState>(m.repo, m.dialogs));
            },
            [](FaultMatrixTest& m) { m.as<MaterialsPageState>().reload(); },
            [](FaultMatrixTest& m) { return m.page->loading(); },
            [](FaultMatrixTest& m) { return m.page->errorText().isEmpty(); },
            [](FaultMatrixTest&) {},
        });
        r.push_back(Row{
            "materials", "upload", api(wire::kMaterialsUploadPath), true,
            [](FaultMatrixTest& m) {
                m.signedIn();
                m.adopt(std::make_unique<MaterialsPageState>(m.repo, m.dialogs));
                // Set once in the open step, so the retry uploads the same file.
                m.dialogs->images = QStringList{m.picture(QStringLiteral("白底图.png"))};
            },
            [](FaultMatrixTest& m) { m.as<MaterialsPageState>().upload(); },
            [](FaultMatrixTest& m) { return m.as<MaterialsPageState>().uploading(); },
            [](FaultMatrixTest& m) { return m.as<MaterialsPageState>().materialCount() == 1; },
            [](FaultMatrixTest& m) { EXPECT_TRUE(QFile::exists(m.dialogs->images.value(0))) << "the picture chosen is untouched"; },
        });
        // Billing takes its wallet repository from the container, unlike the studio pages, which
        // share the fixture's repo.
        const auto openBilling = [](FaultMatrixTest& m) {
            m.signedIn();
            m.adopt(std::make_unique<BillingPageState>(m.controller, m.container->read(walletRepositoryProvider), m.opener,
                                                       watchZCoinPacks(*m.container), watchZCoinUsageLogs(*m.container)));
        };
        // The page empties the code field when a redemption succeeds, so success and the kept
        // check are exact opposites on the same field.
        r.push_back(Row{
            "billing", "redeem", api(wire::kRedeemPath), true, openBilling,
            [](FaultMatrixTest& m) {
                auto& p = m.as<BillingPageState>();
                p.setRedeemCode(kTypedCode);
                p.redeem();
            },
            [](FaultMatrixTest& m) { return m.as<BillingPageState>().redeeming(); },
            [](FaultMatrixTest& m) { return m.as<BillingPageState>().redeemCode().isEmpty(); },
            [](FaultMatrixTest& m) { EXPECT_EQ(m.as<BillingPageState>().redeemCode(), kTypedCode); },
        });
        r.back().readsWallet = true;
        r.push_back(Row{
            "billing", "buy", api(wire::kWalletOrdersPath), true, openBilling,
            [](FaultMatrixTest& m) {
                // Counted before the order is placed: after a failure the number must be
                // unchanged, which shows that no payment page was opened.
                m.openedPages = int(m.opener->opened.size());
                m.as<BillingPageState>().buy(QStringLiteral("pack-standard"));
            },
            [](FaultMatrixTest& m) { return m.as<BillingPageState>().buying(); },
            [](FaultMatrixTest& m) { return m.as<BillingPageState>().hasPendingOrder(); },
            [](FaultMatrixTest& m) {
                EXPECT_FALSE(m.as<BillingPageState>().hasPendingOrder());
                EXPECT_EQ(int(m.opener->opened.size()), m.openedPages) << "no cashier page for a failed order";
            },
        });
        r.back().readsWallet = true;
        // The fault sits on the route of a single order, so placing the order in the open step is
        // not affected.
        r.push_back(Row{
            "billing", "confirm payment", api(wire::kWalletOrdersPath) + "/*", true,
            [openBilling](FaultMatrixTest& m) {
                openBilling(m);
                auto& p = m.as<BillingPageState>();
                p.buy(QStringLiteral("pack-standard"));
                m.waitUntil([&] { return !p.buying(); });
                // This returns from the step only and not from the test, so the case goes on but
                // is already marked as failed.
                ASSERT_TRUE(p.hasPendingOrder());
                m.pendingOrder = p.pendingOrderNo();
            },
            [](FaultMatrixTest& m) { m.as<BillingPageState>().checkPendingOrder(); },
            [](FaultMatrixTest& m) { return m.as<BillingPageState>().checkingOrder(); },
            // Not paid yet: the service's own answer, which is what the working page gives.
            [](FaultMatrixTest& m) {
                // Nobody pays in this row, so a service that works answers "not paid yet", and
                // that message counts as success.
                return m.messages.contains(QStringLiteral("当前订单尚未支付成功，请完成付款后再查询。"));
            },
            [](FaultMatrixTest& m) { EXPECT_EQ(m.as<BillingPageState>().pendingOrderNo(), m.pendingOrder); },
        });
        // Adds the "scalar data" case, as for the other two wallet rows.
        r.back().readsWallet = true;
        return r;
    }();
    return all;
}

// The faults that each row is crossed with. Those with times:1 spoil a single answer, so an action
// whose later calls go through must still report the one that failed.
const Fault kFaults[] = {
    {"500", Kind::Answer, "status:500;times:1"},
    {"502", Kind::Answer, "status:502;times:1"},
    {"503", Kind::Answer, "status:503;times:1"},
    {"malformed", Kind::Answer, "body:not-json;times:1"},
    // Every key these answers have, each of the wrong kind.
    {"wrong-type", Kind::Answer,
     "body:{\"success\":true,\"data\":{\"id\":7,\"items\":\"x\",\"credited_z_coins\":\"many\",\"balance\":[],"
     "\"order_no\":7,\"payment_url\":{},\"status\":false,\"name\":[],\"job\":1,\"run\":\"x\",\"contents\":1,"
     "\"asset\":\"x\",\"selling_points\":7,\"account\":1,\"access_token\":[],\"cooldown_seconds\":\"x\"}};times:1"},
    // Qt sends a request again by itself when its connection closes unanswered: twice reaches the user.
    {"dropped", Kind::Answer, "drop;times:2"},
    // A success whose `data` is no record at all: nothing may read it as an order, a payment or coins.
    {"scalar data", Kind::Answer, "body:{\"success\":true,\"data\":5};times:1", true},
    {"slow", Kind::Slow, "delay:4000;times:2"},
    {"401, renewal fails", Kind::RenewalFails, "status:401;times:1"},
    {"token expires", Kind::ExpiresMidFlow, ""},
};

// Well below the 4000 ms delay of the "slow" fault, so the call gives up before its answer
// arrives.
constexpr auto kShortLimit = 1000ms;

// Goes by the name in kFaults, compared as text. Renaming that entry alone would silently turn off
// both the rows' own wrong bodies and the lenient branch.
bool isWrongType(const Fault& f) { return std::string_view(f.name) == "wrong-type"; }

// Opens the page, plants the fault, runs the action and waits for its busy flags to fall. What the
// user sees is then judged in one of three ways: leniently, as a success after a silent renewal,
// or as a failure that must speak, keep the input and recover. The expectations do not stop the
// test, so a failed case still gets its cell.
TEST_P(FaultMatrixTest, EndsInAMessageWithNothingLost) {
    const Row& row = *GetParam().row;
    const Fault& fault = GetParam().fault;
    row.open(*this);
    // The row's functions use the page without checking it, so a missing one has to end the case
    // here.
    ASSERT_TRUE(page);
    // Messages from opening the page would otherwise count as the action's own.
    messages.clear();

    switch (fault.kind) {
        case Kind::Answer:
            // A row with its own wrong body replaces the generic one; all other cases send the
            // spec as it stands in the table.
            addFault(row.path, isWrongType(fault) && !row.wrongBody.empty() ? "body:" + row.wrongBody + ";times:1"
                                                                             : std::string(fault.spec));
            break;
        case Kind::Slow:
            // Shortened only now, so the calls that opened the page had the normal limit.
            config->callTimeLimit = kShortLimit;
            addFault(row.path, fault.spec);
            break;
        case Kind::RenewalFails:
            addFault(row.path, fault.spec);
            // The renewal has to fail as well. With only the first 401, the session would be
            // renewed and the action could carry on, which is what "token expires" covers.
            addFault(api(wire::kStudioSessionRefreshPath), "status:401");
            break;
        case Kind::ExpiresMidFlow:
            // No fault is planted: the action meets the expired token by itself and has to renew
            // the session on the way.
            expireServiceTokens();
            break;
    }
    // Taken before the action and compared as a difference, so whatever happened while opening
    // does not count.
    const int invalidationsBefore = invalidations;
    row.act(*this);
    // Bounded by the call's own limit (and Qt's one resend), with room for a loaded machine.
    waitUntil([&] { return !row.busy(*this); }, 20000);
    // Back to a long limit before the retry, which must not fail for lack of time.
    config->callTimeLimit = 30s;
    // The wait also ends when its time is up, so this is where a flag that never falls becomes a
    // failure.
    EXPECT_FALSE(row.busy(*this)) << "still busy";

    // The row's own place comes first, then the messages, then the page's error text, which is
    // where load actions report. Several messages are joined with | so that each shows up in the
    // matrix.
    const QString shown = row.shown ? row.shown(*this)
                                    : (messages.isEmpty() ? page->errorText() : messages.join(QLatin1Char('|')));
    std::string cell;
    // Neither success nor failure is demanded here, and there is no kept check or retry, since a
    // reader with fallbacks may rightly finish the action.
    if (isWrongType(fault) && row.lenient) {
        EXPECT_LE(messages.size(), 1);
        for (const char* raw : {"HTTP", "Error", "error", "{", "[", "127.0.0.1"}) {
            EXPECT_FALSE(shown.contains(QLatin1String(raw))) << shown.toStdString();
        }
        cell = row.succeeded(*this) ? "read with fallbacks, page works" : "read with fallbacks: " + shown.toStdString();
    } else if (fault.kind == Kind::ExpiresMidFlow) {
        // A renewed session carries on as if nothing happened.
        EXPECT_TRUE(row.succeeded(*this)) << "after a renewal: " << shown.toStdString();
        // A renewal must not pass through a sign-out on its way.
        EXPECT_EQ(invalidations, invalidationsBefore);
        cell = row.succeeded(*this) ? "done after a silent renewal" : "FAILED: " + shown.toStdString();
    } else {
        // The action must not pass for done: a bad answer read as a success would show up here.
        EXPECT_FALSE(row.succeeded(*this)) << "reported as done";
        EXPECT_LE(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(shown.trimmed().isEmpty()) << "nothing said";
        // The program's own words: no raw body, status line or library text.
        for (const char* raw : {"not-json", "HTTP", "Error", "error", "{", "Connection", "Host", "127.0.0.1", "timed out"}) {
            // Looks for traces of the planted body, JSON, status lines and network library text in
            // what the user reads.
            EXPECT_FALSE(shown.contains(QLatin1String(raw))) << shown.toStdString();
        }
        // Has to run before the retry, because success changes what it looks at: a good
        // redemption, for example, empties the code field.
        row.kept(*this);
        // Recorded before the retry clears the messages, so the matrix shows what was said under
        // the fault.
        cell = shown.toStdString();
        if (fault.kind == Kind::RenewalFails) {
            // The retry is left out for this fault: the user is signed out now, and repeating the
            // action would need a new sign-in.
            EXPECT_GT(invalidations, invalidationsBefore) << "the dead session was not let go";
            cell += "  [signed out]";
        } else {
            // The page works again once the fault has passed.
            clearFaults();
            messages.clear();
            // The same page is used again without reopening it, which proves that the failure left
            // it in working order.
            row.act(*this);
            // Waits for both conditions, so a result that arrives a little after the busy flag
            // falls still counts.
            waitUntil([&] { return !row.busy(*this) && row.succeeded(*this); }, 20000);
            EXPECT_TRUE(row.succeeded(*this)) << "no recovery: " << messages.join(QLatin1Char('|')).toStdString();
        }
    }
    // For example, the cell "500" in the row "billing / redeem". Each case writes one cell of its
    // own.
    matrix()[std::string(row.page) + " / " + row.action][fault.name] = cell;
}

// Crosses every row with the faults that apply to it. The three rows without renewal get 7 of the
// 10 faults, the three wallet rows all 10 and the other thirteen 9, which makes 21 + 30 + 117 =
// 168 cases.
std::vector<MatrixCase> allCases() {
    std::vector<MatrixCase> cases;
    for (const Row& row : rows()) {
        for (const Fault& f : kFaults) {
            // Both kinds need a session that a 401 can renew, which the start-up and sign-in rows
            // do not have.
            const bool needsSession = f.kind == Kind::RenewalFails || f.kind == Kind::ExpiresMidFlow;
            if (needsSession && !row.renews) continue;
            if (f.walletAnswersOnly && !row.readsWallet) continue;
            cases.push_back({&row, f});
        }
    }
    return cases;
}

// GoogleTest allows only letters, digits and underscores here and wants each name once. "product
// images", "generate" and "401, renewal fails" become product_images_generate_401__renewal_fails,
// the comma and the space giving one underscore each.
std::string caseName(const ::testing::TestParamInfo<MatrixCase>& info) {
    std::string name = std::string(info.param.row->page) + "_" + info.param.row->action + "_" + info.param.fault.name;
    std::string clean;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (char ch : name) clean += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return clean;
}

// The full name of a case reads like
// Pages/FaultMatrixTest.EndsInAMessageWithNothingLost/batch_start_500, which is what a test filter
// has to match.
INSTANTIATE_TEST_SUITE_P(Pages, FaultMatrixTest, ::testing::ValuesIn(allCases()), caseName);

// Prints what each action showed under each fault.
class MatrixPrinter : public ::testing::Environment {
public:
    // GoogleTest calls this after the last test has finished, so every cell of the run is filled
    // by then.
    void TearDown() override {
        // Stays quiet when a filter has left out all matrix cases.
        if (matrix().empty()) return;
        std::cout << "\nFault matrix (page / action x fault -> outcome):\n";
        // Both maps are sorted by key, so the output is alphabetical and does not follow the order
        // of rows() or kFaults.
        for (const auto& [action, cells] : matrix()) {
            std::cout << "  " << action << "\n";
            for (const auto& [fault, shown] : cells) std::cout << "    " << fault << " -> " << shown << "\n";
        }
    }
};
// The variable exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto* const kPrinter = ::testing::AddGlobalTestEnvironment(new MatrixPrinter);

}  // namespace
}  // namespace kestrova::testkit
