#include "battle/core/linked_list.h"

#include <new>

#include "platform/kernel/allocation_hook.h"

namespace {

// A node the allocation hook lets through, or null when memory has run out.
ListNode* NewNode(ListNode* previous, void* data, ListNode* next) {
  if (!platform::AllocationAllowed(sizeof(ListNode))) {
    return nullptr;
  }
  return new (std::nothrow) ListNode{previous, data, next};
}

}  // namespace

ListNode* CLinkedList::InsertAfter(void* data) {
  ListNode* node = NewNode(tail_, data, nullptr);
  if (node == nullptr) {
    return nullptr;
  }
  (tail_ != nullptr ? tail_->next : head_) = node;
  tail_ = node;
  ++count_;
  return node;
}

ListNode* CLinkedList::InsertBefore(void* data) {
  ListNode* node = NewNode(nullptr, data, head_);
  if (node == nullptr) {
    return nullptr;
  }
  (head_ != nullptr ? head_->previous : tail_) = node;
  head_ = node;
  ++count_;
  return node;
}

void* CLinkedList::RemoveAt(ListNode* node) {
  (node->previous != nullptr ? node->previous->next : head_) = node->next;
  (node->next != nullptr ? node->next->previous : tail_) = node->previous;
  void* data = node->data;
  delete node;
  --count_;
  return data;
}
