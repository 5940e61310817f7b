// ListData: the data of a CLinkedList's nodes as pointers of their kind, from the head (a
// NodeWalk: the body may remove the node it holds), and the owner's tools for finding, reaching
// by position and freeing them.
#pragma once

#include <cstdint>

#include "battle/core/linked_list.h"
#include "battle/core/node_walk.h"

template <class Data>
class ListData {
 public:
  using Iterator = NodeWalk<Data, ListNode, &ListNode::data>;

  explicit ListData(const CLinkedList& list) : head_(list.GetHeadNode()) {}

  Iterator begin() const { return Iterator(head_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  ListNode* head_;
};

// The first node from the head that holds the data, or null.
inline ListNode* FindNode(const CLinkedList& list, const void* data) {
  for (ListNode* node = list.GetHeadNode(); node != nullptr; node = node->next) {
    if (node->data == data) {
      return node;
    }
  }
  return nullptr;
}

// The data of the node at the position from the head, or null outside 0 to count - 1.
template <class Data>
Data* DataAt(const CLinkedList& list, int index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= list.GetCount()) {
    return nullptr;
  }
  ListNode* node = list.GetHeadNode();
  for (; index > 0; --index) {
    node = node->next;
  }
  return static_cast<Data*>(node->data);
}

// Empties the list from the head, deleting each node's data as Data.
template <class Data>
void DeleteData(CLinkedList& list) {
  while (ListNode* node = list.GetHeadNode()) {
    delete static_cast<Data*>(list.RemoveAt(node));
  }
}
