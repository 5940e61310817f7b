/*
 * Each insert allocates a node that already points to its one neighbour, then links it at an end;
 * on an empty list both head and tail take it.
 */
#include "battle/core/linked_list.h"

#include "battle/core/new_or_null.h"

ListNode* CLinkedList::InsertAfter(void* data) {
  auto* node = NewOrNull<ListNode>(tail_, data, nullptr);
  if (node == nullptr) {
    return nullptr;
  }
  (tail_ != nullptr ? tail_->next : head_) = node;
  tail_ = node;
  ++count_;
  return node;
}

ListNode* CLinkedList::InsertBefore(void* data) {
  auto* node = NewOrNull<ListNode>(nullptr, data, head_);
  if (node == nullptr) {
    return nullptr;
  }
  (head_ != nullptr ? head_->previous : tail_) = node;
  head_ = node;
  ++count_;
  return node;
}

// The node must belong to this list; an end node moves head or tail instead of a neighbour's link.
void* CLinkedList::RemoveAt(ListNode* node) {
  (node->previous != nullptr ? node->previous->next : head_) = node->next;
  (node->next != nullptr ? node->next->previous : tail_) = node->previous;
  void* data = node->data;
  delete node;
  --count_;
  return data;
}
