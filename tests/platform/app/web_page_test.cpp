// What the page of the browser build reads of the program: the visible controls as JSON.
#include "platform/app/web_page.h"

#include <memory>

#include <gtest/gtest.h>

#include "../ui/ui_fixture.h"
#include "platform/io/json.h"
#include "platform/ui/box_container.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace khv::platform {
namespace {

// The list holds the tree's controls with each parent before its children, so the box comes first,
// then the label and the button in the order they were added.
TEST(WebPage, ListsTheVisibleControlsWithTheirStateAndWhereTheyAre) {
    testing::UiFixture ui;
    auto* box = ui.tree.root()->create_child<VBoxContainer>("Box");
    box->set_position({40, 30});
    box->set_size({300, 200});
    auto* label = box->create_child<Label>("Title");
    label->set_text("Заголовок «…»");
    auto* button = box->create_child<Button>("Go");
    button->set_text("Дальше");
    button->set_disabled(true);
    box->create_child<Button>("Hidden")->set_visible(false);
    ui.frames();

    // With no tree set the result is an empty JSON array, not an empty string, so a reader can
    // parse it at any time.
    WebPage::set_tree(nullptr);
    EXPECT_EQ(WebPage::controls_json(), "[]");
    WebPage::set_tree(&ui.tree);
    const auto list = Json::parse(WebPage::controls_json());
    // WebPage keeps the tree pointer beyond this test, and a failed ASSERT returns at once.
    // Clearing it here keeps it from outliving the local fixture.
    WebPage::set_tree(nullptr);
    ASSERT_TRUE(list && list->is_array());
    // Four controls were made, but the hidden button is left out.
    ASSERT_EQ(list->size(), 3u) << list->dump();
    const auto& l = (*list)[1];
    const auto& b = (*list)[2];
    EXPECT_EQ((*list)[0]["class"], "VBoxContainer");
    EXPECT_EQ(l["text"], "Заголовок «…»");
    EXPECT_EQ(l["depth"], 1);
    EXPECT_EQ(b["class"], "Button");
    EXPECT_EQ(b["text"], "Дальше");
    EXPECT_EQ(b["disabled"], true);
    EXPECT_EQ(b["focused"], false);
    const Rect2 r = button->global_rect();
    EXPECT_EQ(b["rect"], nlohmann::json::array({r.position.x, r.position.y, r.size.x, r.size.y}));
    EXPECT_EQ(b["visible"], b["rect"]);
    // The box starts at y = 30, so nothing inside it can lie higher.
    EXPECT_GE(r.position.y, 30.0f);
}

}  // namespace
}  // namespace khv::platform
