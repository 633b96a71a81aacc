/*
 * Checks that the splash picture file matches the splash drawn in code, survives being written and
 * read back, and can be replaced by painting when it is unusable. Pictures are compared as packed
 * 32-bit pixels, either from SplashPicture directly or from a StartupTransition rendered
 * offscreen. The transition looks for its file under the global content folder, so tests point
 * that folder at a temporary one and must restore it afterwards.
 */
#include "game/ui/splash_picture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../platform/ui/ui_fixture.h"
#include "../../support/temp_folder.h"
#include "game/ui/startup_transition.h"
#include "platform/io/files.h"
#include "platform/render/canvas_renderer.h"
#include "platform/render/offscreen_renderer.h"
#include "platform/render/png_writer.h"
#include "platform/render/texture.h"
#include "platform/render/viewport.h"

namespace khv::game {
namespace {

using namespace platform;

// How far two pictures of the same size are apart: the mean channel difference (0 to 255) and the share
// of pixels with some channel off by more than 48.
struct Difference {
    double mean = 0.0;
    double far_share = 0.0;
};

// Both buffers must hold at least count pixels, and count must not be zero because it is a
// divisor. The mean runs over all four bytes of a pixel, alpha included. For example, four pixels
// with a single channel off by 100 give a mean of 100 / 16 = 6.25 and a far share of 1 / 4 = 0.25.
Difference compare(const uint32_t* a, const uint32_t* b, size_t count) {
    double sum = 0.0;
    size_t far = 0;
    for (size_t i = 0; i < count; ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int d =
                std::abs(static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff));
            sum += d;
            worst = std::max(worst, d);
        }
        // The worst channel decides, so a pixel counts once however many of its channels are far
        // off.
        if (worst > 48) ++far;
    }
    return {sum / (4.0 * static_cast<double>(count)), static_cast<double>(far) / static_cast<double>(count)};
}

// The start-up transition before its reveal, rendered offscreen at `size` pixels.
std::vector<uint32_t> render_transition(Vec2 size, bool* had_picture) {
    platform::testing::UiFixture ui;
    Viewport::of(ui.tree).set_screen_size(size);
    // begin() is not called on this transition, so no reveal is started and the splash is captured
    // as it first appears.
    auto* splash = ui.tree.root()->create_child<StartupTransition>();
    *had_picture = splash->has_picture();
    ui.frames(1);
    OffscreenRenderer renderer(static_cast<int>(size.x), static_cast<int>(size.y));
    EXPECT_TRUE(renderer.is_valid());
    CanvasRenderer canvas;
    Mesh mesh;
    canvas.build(ui.tree, mesh);
    renderer.render(mesh, Color{0, 0, 0, 1});
    return renderer.pixels();
}

// Points the content folder somewhere else for one test.
class ContentFolder {
public:
    // The previous folder is saved before it is replaced, and the destructor puts it back even
    // when a failed ASSERT returns early from the test.
    explicit ContentFolder(const std::string& path) : _old(platform::Files::content_dir()) {
        platform::Files::set_content_dir(path);
    }
    ~ContentFolder() { platform::Files::set_content_dir(_old); }

private:
    std::string _old;
};

TEST(SplashPicture, TheStoredPictureIsTheDrawingOfTheSplash) {
    const std::shared_ptr<const Texture> stored = SplashPicture::load(SplashPicture::content_path());
    ASSERT_NE(stored, nullptr) << SplashPicture::content_path() << " is unreadable: run `khvostoboi splash`";
    // The size checks are fatal because compare() reads fresh.size() pixels from both pictures and
    // would run past the end of a smaller stored one.
    ASSERT_EQ(stored->width(), SplashPicture::WIDTH);
    ASSERT_EQ(stored->height(), SplashPicture::HEIGHT);
    const std::vector<uint32_t> fresh = SplashPicture::render();
    ASSERT_EQ(fresh.size(), static_cast<size_t>(SplashPicture::WIDTH) * SplashPicture::HEIGHT);
    // Small antialiasing differences between renderers are allowed; a changed drawing is not.
    const Difference d = compare(stored->pixels(), fresh.data(), fresh.size());
    EXPECT_LT(d.mean, 1.0) << "the splash drawing changed: run `khvostoboi splash`";
    EXPECT_LT(d.far_share, 0.005) << "the splash drawing changed: run `khvostoboi splash`";
}

TEST(SplashPicture, AWrittenPictureReadsBackWholeAndTheTransitionShowsIt) {
    test::TempFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(Files::make_folder(folder / "assets") == ErrorCode::SUCCESS);
    ASSERT_TRUE(SplashPicture::write(folder / "assets/splash.png"));
    const auto texture = SplashPicture::load(folder / "assets/splash.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), SplashPicture::WIDTH);
    EXPECT_EQ(texture->height(), SplashPicture::HEIGHT);
    const std::vector<uint32_t> fresh = SplashPicture::render();
    ASSERT_EQ(fresh.size(), static_cast<size_t>(texture->width()) * texture->height());
    // Equality is exact here, unlike the tolerance for the stored picture: the file was written
    // moments ago in this same run, and PNG compression is lossless.
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), texture->pixels()))
        << "the PNG round trip lost pixels";

    // The file was written as assets/splash.png inside this folder, which is where the transition
    // finds it once the content folder points here.
    ContentFolder content(folder.path());
    bool had_picture = false;
    const std::vector<uint32_t> shown = render_transition({1280, 720}, &had_picture);
    EXPECT_TRUE(had_picture);
    // The picture does not touch the edges, so the corners are paper.
    EXPECT_EQ(shown.front(), StartupTransition::PAPER.to_rgba8());
}

TEST(SplashPicture, AMissingOrBrokenFileFallsBackToPaintingTheSameSplash) {
    test::TempFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string assets = folder / "assets";
    ASSERT_TRUE(Files::make_folder(assets) == ErrorCode::SUCCESS);
    const std::string path = assets + "/splash.png";
    ASSERT_TRUE(SplashPicture::write(path));
    std::string good;
    // These intact bytes are the source for the cut short and too long cases below, since the file
    // itself is overwritten along the way.
    ASSERT_EQ(Files::read_file(path, SplashPicture::MAX_BYTES, good), ErrorCode::SUCCESS);

    // What the transition shows with the good file, to compare the painted fallback with.
    bool had_picture = false;
    std::vector<uint32_t> with_picture;
    {
        // The inner scope restores the content folder before the cases begin, as each of them sets
        // its own override.
        ContentFolder content(folder.path());
        with_picture = render_transition({1280, 720}, &had_picture);
    }
    ASSERT_TRUE(had_picture);

    const std::vector<uint32_t> small(16 * 16, 0xff00ff00u);
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // Each case replaces or removes the whole file, so none depends on the damage done before it.
    // Two of them still begin with good data: the 16 x 16 PNG is well formed and fails on its
    // size, and the too long file is the good picture plus MAX_BYTES zero bytes, which puts it
    // over the limit.
    const std::vector<Case> cases = {
        {"missing", [&] { Files::remove_file(path); }},
        {"empty", [&] { Files::write_file(path, ""); }},
        {"not a picture", [&] { Files::write_file(path, "Хвостобой"); }},
        {"cut short", [&] { Files::write_file(path, std::string_view(good).substr(0, good.size() / 2)); }},
        {"another size", [&] { write_png(path, 16, 16, small.data()); }},
        {"too long", [&] { Files::write_file(path, good + std::string(SplashPicture::MAX_BYTES, '\0')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        EXPECT_EQ(SplashPicture::load(path), nullptr);
        ContentFolder content(folder.path());
        const std::vector<uint32_t> painted = render_transition({1280, 720}, &had_picture);
        EXPECT_FALSE(had_picture);
        ASSERT_EQ(painted.size(), with_picture.size());
        // The painting is the same picture: close to the stored one shown, and not bare paper.
        const Difference d = compare(painted.data(), with_picture.data(), painted.size());
        EXPECT_LT(d.mean, 2.0);
        EXPECT_LT(d.far_share, 0.02);
        const size_t paper = static_cast<size_t>(
            std::count(painted.begin(), painted.end(), StartupTransition::PAPER.to_rgba8()));
        // Bare paper would match the paper colour at every pixel. For 1280 x 720 = 921600 pixels
        // the limit is 691200, so more than a quarter must be something else.
        EXPECT_LT(paper, painted.size() * 3 / 4);
    }
}

}  // namespace
}  // namespace khv::game
