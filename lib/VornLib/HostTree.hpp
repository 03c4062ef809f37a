#pragma once
// The walk of a host map: a balanced tree in the layout of the host's standard map, whose head node
// marks the ends (isNil set; its parent is the root). Any node type with left, parent, right and isNil.
#include <cstdint>
#include <vector>

namespace VornLib {

// Visits the nodes in key order; `visit(node)` answers whether the node counts. Stops at `count`
// counted nodes, and never follows more links than the count allows, so that a map that is still
// being built cannot loop.
template <typename Node, typename Visit>
void walkHostTree(const Node* head, std::uint32_t count, Visit visit) {
    if (head == nullptr || count == 0) {
        return;
    }
    auto isNil = [head](const Node* node) { return node == nullptr || node == head || node->isNil; };
    std::vector<const Node*> stack;
    const Node* node = head->parent;
    std::uint32_t counted = 0;
    std::uint32_t steps = 0;
    while ((!isNil(node) || !stack.empty()) && counted < count && steps++ < 2 * count + 2) {
        while (!isNil(node) && stack.size() <= count) {
            stack.push_back(node);
            node = node->left;
        }
        if (stack.empty()) {
            break;
        }
        node = stack.back();
        stack.pop_back();
        if (visit(node)) {
            counted++;
        }
        node = node->right;
    }
}

} // namespace VornLib
