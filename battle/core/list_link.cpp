/*
 * Each CListLink owns at most one node in a list rooted at the caller's head pointer; linking
 * records that head so the destructor can unlink the node and move the head past it.
 */
#include "battle/core/list_link.h"

#include "battle/core/new_or_null.h"

CListLink::~CListLink() {
  if (node_ == nullptr) {
    return;
  }
  if (*head_ == node_) {
    *head_ = node_->next;
  }
  if (node_->previous != nullptr) {
    node_->previous->next = node_->next;
  }
  if (node_->next != nullptr) {
    node_->next->previous = node_->previous;
  }
  delete node_;
}

void CListLink::LinkHead(LinkNode** head, void* object) {
  node_ = NewOrNull<LinkNode>(object, nullptr, *head);
  if (node_ == nullptr) {
    return;
  }
  if (*head != nullptr) {
    (*head)->previous = node_;
  }
  *head = node_;
  head_ = head;
}

void CListLink::LinkTail(LinkNode** head, void* object) {
  if (*head == nullptr) {
    LinkHead(head, object);
    return;
  }
  // The tail is found by walking from the head, so appending costs one step per member.
  LinkNode* last = *head;
  while (last->next != nullptr) {
    last = last->next;
  }
  node_ = NewOrNull<LinkNode>(object, last, nullptr);
  if (node_ == nullptr) {
    return;
  }
  last->next = node_;
  head_ = head;
}
