// ListMembers: the members of an object list (a head of CListLink nodes) as objects of their
// kind, from the head. The walk takes each node's successor before it hands out the member, so
// the body may destroy the member it holds (its link leaves the list), though no other.
#pragma once

#include <cstddef>

#include "battle/core/list_link.h"
#include "battle/core/node_walk.h"

template <class Object>
class ListMembers {
 public:
  using Iterator = NodeWalk<Object, LinkNode, &LinkNode::object>;

  explicit ListMembers(LinkNode* head) : head_(head) {}

  Iterator begin() const { return Iterator(head_); }
  Iterator end() const { return Iterator(nullptr); }
  bool empty() const { return head_ == nullptr; }
  std::size_t size() const {
    std::size_t count = 0;
    for (const LinkNode* node = head_; node != nullptr; node = node->next) {
      ++count;
    }
    return count;
  }
  Object* front() const { return static_cast<Object*>(head_->object); }

 private:
  LinkNode* head_;
};

// Destroys every member of the list, from the head; each leaves the list as it goes.
template <class Object>
void DeleteMembers(LinkNode*& head) {
  while (head != nullptr) {
    delete static_cast<Object*>(head->object);
  }
}

// The last member of the list, or null.
template <class Object>
Object* LastMember(LinkNode* head) {
  Object* last = nullptr;
  for (Object* object : ListMembers<Object>(head)) {
    last = object;
  }
  return last;
}

// The members that a pool's nodes hold (Node::Member(), null for an empty node), from the head.
template <class Node>
class PoolMembers {
 public:
  class Iterator {
   public:
    explicit Iterator(typename ListMembers<Node>::Iterator at) : at_(at) {}

    const auto& operator*() const { return (*at_)->Member(); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    typename ListMembers<Node>::Iterator at_;
  };

  explicit PoolMembers(LinkNode* head) : nodes_(head) {}

  Iterator begin() const { return Iterator(nodes_.begin()); }
  Iterator end() const { return Iterator(nodes_.end()); }

 private:
  ListMembers<Node> nodes_;
};
