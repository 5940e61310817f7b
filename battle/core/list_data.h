// ListData: the data of a CLinkedList's nodes as pointers of their kind, from the head, and the
// owner's tools for finding, reaching by position and freeing them. The walk takes each node's
// successor before it hands out the data, so the body may remove the node it holds, though no
// other.
#pragma once

#include <cstddef>
#include <iterator>

#include "battle/core/linked_list.h"

template <class Data>
class ListData {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Data*;
    using difference_type = std::ptrdiff_t;
    using pointer = Data* const*;
    using reference = Data*;

    Iterator() = default;
    explicit Iterator(ListNode* node)
        : node_(node), next_(node != nullptr ? node->next : nullptr) {}

    Data* operator*() const { return static_cast<Data*>(node_->data); }
    Iterator& operator++() {
      node_ = next_;
      next_ = node_ != nullptr ? node_->next : nullptr;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return node_ == other.node_; }

   private:
    ListNode* node_ = nullptr;
    ListNode* next_ = nullptr;
  };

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
