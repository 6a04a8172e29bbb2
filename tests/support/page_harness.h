#pragma once
// A signed-in account over the in-process stand-in, with the studio repository and fake dialogs,
// for tests of one page state at a time.
#include <chrono>
#include <memory>

#include "core/providers/service_providers.h"
#include "data/repository/studio_repository.h"
#include "support/controller_harness.h"

namespace kestrova::testkit {

template <class Page>
class PageHarness : public ControllerHarness {
protected:
    void configure(local::Options& options) override {
        options.jobDuration = jobDuration;
        options.signupGrant = grant;
    }
    void SetUp() override {
        ControllerHarness::SetUp();
        signIn();
        startController();
        repo = container->read(studioRepositoryProvider);
        dialogs = std::make_shared<FakeFileDialogs>();
    }
    void TearDown() override {
        page.reset();
        repo.reset();
        ControllerHarness::TearDown();
    }

    // A product with a brand, selling points and the given facts.
    StudioProject product(const QString& name, Json raw = Json::object()) {
        ProjectInput in;
        in.name = name;
        in.category = QStringLiteral("食品饮料 / 茶咖饮品");
        in.sellingPoints = QStringLiteral("冷萃、低糖");
        in.brand = QStringLiteral("北境");
        in.rawData = std::move(raw);
        return await(repo->createProject(in));
    }

    // Takes a page just built, collects what it says and waits for its first load.
    Page& adopt(std::unique_ptr<Page> built) {
        page = std::move(built);
        QObject::connect(page.get(), &PageState::messageShown, [this](const QString& m) { messages << m; });
        QObject::connect(page.get(), &PageState::folderMessageShown,
                         [this](const QString& m, const QString&) { messages << m; });
        waitUntil([this] { return !page->loading(); });
        return *page;
    }

    // Set in a fixture's constructor: the stand-in starts in SetUp.
    int grant = 200;
    std::chrono::milliseconds jobDuration{400};
    std::shared_ptr<StudioRepository> repo;
    std::shared_ptr<FakeFileDialogs> dialogs;
    std::unique_ptr<Page> page;
    QStringList messages;
};

}  // namespace kestrova::testkit
