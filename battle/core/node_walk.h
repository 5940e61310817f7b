// NodeWalk: a forward walk along the nodes of a list from one of them, handing out the pointer
// that each node holds as an object of its kind. It takes each node's successor before it hands
// out the object, so the walk's body may remove the node it holds, though no other.
#pragma once

#include <cstddef>
#include <iterator>

template <class Object, class Node, void* Node::*kHeld>
class NodeWalk {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Object*;
  using difference_type = std::ptrdiff_t;
  using pointer = Object* const*;
  using reference = Object*;

  NodeWalk() = default;
  explicit NodeWalk(Node* node) : node_(node), next_(node != nullptr ? node->next : nullptr) {}

  Object* operator*() const { return static_cast<Object*>(node_->*kHeld); }
  NodeWalk& operator++() {
    node_ = next_;
    next_ = node_ != nullptr ? node_->next : nullptr;
    return *this;
  }
  NodeWalk operator++(int) {
    NodeWalk before = *this;
    ++*this;
    return before;
  }
  bool operator==(const NodeWalk& other) const { return node_ == other.node_; }

 private:
  Node* node_ = nullptr;
  Node* next_ = nullptr;
};
