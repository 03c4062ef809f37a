// The walk of a host map: key order, the count it stops at, and a broken map that cannot make it loop.
#include <gtest/gtest.h>
#include <vector>
#include "VornLib/HostTree.hpp"

namespace {

struct Node {
    Node* left = nullptr;
    Node* parent = nullptr;
    Node* right = nullptr;
    bool isNil = false;
    int key = 0;
};

// Nodes 1..7 as a balanced tree below head: 4 at the root.
struct Tree {
    Node head{nullptr, nullptr, nullptr, true, 0};
    Node nodes[8];

    Tree() {
        for (int i = 1; i <= 7; ++i) {
            nodes[i].key = i;
            nodes[i].left = nodes[i].right = &head;
        }
        link(4, 2, 6);
        link(2, 1, 3);
        link(6, 5, 7);
        head.parent = &nodes[4];
    }
    void link(int parent, int left, int right) {
        nodes[parent].left = &nodes[left];
        nodes[parent].right = &nodes[right];
        nodes[left].parent = nodes[right].parent = &nodes[parent];
    }
    std::vector<int> walk(
            std::uint32_t count, bool (*counts)(const Node*) = [](const Node*) { return true; }) const {
        std::vector<int> keys;
        VornLib::walkHostTree(&head, count, [&](const Node* node) {
            keys.push_back(node->key);
            return counts(node);
        });
        return keys;
    }
};

TEST(HostTree, VisitsInKeyOrderUpToTheCount) {
    Tree tree;
    EXPECT_EQ(tree.walk(7), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(tree.walk(3), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(tree.walk(0).empty());
    // Nodes that do not count leave room for the next ones.
    EXPECT_EQ(tree.walk(3, [](const Node* node) { return node->key % 2 == 1; }), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(HostTree, AMapStillBeingBuiltEndsTheWalk) {
    Tree tree;
    // A link back up the tree, as a map caught halfway through a rotation can show.
    tree.nodes[3].right = &tree.nodes[4];
    tree.nodes[7].left = &tree.nodes[6];
    // Nodes that never count would keep a walk without its bound going round forever.
    std::vector<int> keys = tree.walk(7, [](const Node*) { return false; });
    EXPECT_LE(keys.size(), 2u * 7 + 2);
    EXPECT_EQ(tree.walk(7).size(), 7u);
    // A count larger than the map: the walk ends at the head.
    EXPECT_EQ(Tree().walk(100).size(), 7u);
    Tree empty;
    empty.head.parent = &empty.head;
    EXPECT_TRUE(empty.walk(5).empty());
}

} // namespace
