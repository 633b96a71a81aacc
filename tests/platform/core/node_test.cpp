#include "platform/core/node.h"

#include <gtest/gtest.h>

#include "platform/core/scene_tree.h"

namespace khv::platform {
namespace {

TEST(Node, FindsChildrenByNameAndPath) {
    SceneTree tree;
    Node* backdrop = tree.root()->create_child<Node>("Backdrop");
    Node* life = backdrop->create_child<Node>("AmbientLife");
    EXPECT_EQ(tree.root()->get_node("Backdrop/AmbientLife"), life);
    EXPECT_EQ(life->get_node(".."), backdrop);
    EXPECT_EQ(life->get_node("/root/Backdrop"), backdrop);
    EXPECT_EQ(tree.root()->get_node("Backdrop/Missing"), nullptr);
    EXPECT_EQ(tree.root()->find_child("AmbientLife"), nullptr);
    EXPECT_EQ(tree.root()->find_child("AmbientLife", true), life);
}

}  // namespace
}  // namespace khv::platform
