// The copy and poster workbenches clicked through offscreen against the stand-in.
#include <QTemporaryDir>

#include "core/providers/service_providers.h"
#include "features/copy/presentation/product_copy_page_state.h"
#include "features/posters/presentation/poster_editor_page_state.h"
#include "data/repository/studio_repository.h"
#include "support/pictures.h"
#include "support/program_harness.h"

namespace kestrova::testkit {
namespace {

class CopyAndPosterScreens : public ProgramTest {
protected:
    // A job takes 400 ms here, well inside the 15 s that each generation below is given.
    void configure(local::Options& options) override { options.jobDuration = std::chrono::milliseconds(400); }
};

// Goes from a product with one uploaded picture to a saved copy plan, then on to the poster page,
// which must pick that plan up from the repository by itself. Each page is waited for until its
// loading ends, since a click before that could meet an unfinished page.
TEST_F(CopyAndPosterScreens, APlanBecomesAPosterDraft) {
    // Created before signing in, so that the QML check at the end also covers the sign-in screen.
    LogCapture log;
    signInThroughScreen();
    auto repo = started.container->read(studioRepositoryProvider);
    const StudioProject product = createProduct();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("原图.png"));
    ASSERT_TRUE(writePicture(path, {64, 80}, QColor(0xf5, 0x9e, 0x0b)));
    (void)await(repo->uploadMaterial(path, QStringLiteral("original"), product.id));

    click("nav:/product-copy");
    waitForPage();
    auto* copy = qobject_cast<ProductCopyPageState*>(router().pageState());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !copy->loading(); }, 10000));
    click("styleChip:2");
    EXPECT_EQ(copy->style(), QStringLiteral("真实体验"));
    click("generateCopy");
    // The count and the flag are awaited together: the next step needs the plan in the list and
    // the page at rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return copy->contentCount() == 1 && !copy->generating(); }, 15000));
    EXPECT_TRUE(showsText(started.window->contentItem(), QStringLiteral("已保存文案方案 (1)")));

    click("nav:/poster-editor");
    waitForPage();
    auto* poster = qobject_cast<PosterEditorPageState*>(router().pageState());
    ASSERT_TRUE(poster);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !poster->loading(); }, 10000));
    EXPECT_EQ(poster->viewState(), PosterEditorPageState::ViewState::READY);
    ASSERT_FALSE(poster->contents().isEmpty());
    // Nothing was clicked to select a plan: the page starts with the first one.
    EXPECT_EQ(poster->selectedContentId(), poster->contents().first().id);
    click("saveDraft");
    ASSERT_TRUE(QTest::qWaitFor([&] { return poster->draft().has_value() && !poster->saving(); }, 10000));
    click("generatePoster");
    ASSERT_TRUE(QTest::qWaitFor([&] { return poster->posterCount() == 1 && !poster->generatingAi(); }, 15000));
    // The preview may not exist yet, so the pointer is tested before its visibility.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item("posterPreview") && item("posterPreview")->isVisible(); }, 3000));
    EXPECT_TRUE(qmlProblems(log).isEmpty()) << qmlProblems(log).join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kestrova::testkit
