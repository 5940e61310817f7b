/*
 * Tests two list kinds: CLinkedList, which makes a ListNode for each data pointer it holds and
 * hands the data back on removal, and CListLink, a link an object embeds to put itself on a list
 * headed by a global pointer. Each case plays a script of steps, then walks the list from its
 * head, checking every previous pointer against the node seen before it. Allocation failure is
 * forced with FailingMemory. Every case empties its list before the list goes out of scope,
 * because the list's destructor leaves the nodes to their owner.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/core/linked_list.h"
#include "battle/core/list_link.h"
#include "tests/support/failing_memory.h"

namespace {

// The data in order from the head, after checking the links both ways and the count.
std::vector<int> CheckedValues(const CLinkedList& list) {
  std::vector<int> values;
  const ListNode* previous = nullptr;
  // The walk follows only next pointers. The previous links and the tail are checked against what
  // the walk saw, so a tail left pointing at a removed node fails here.
  for (ListNode* node = list.GetHeadNode(); node != nullptr; node = node->next) {
    EXPECT_EQ(node->previous, previous);
    values.push_back(*static_cast<int*>(node->data));
    previous = node;
  }
  EXPECT_EQ(list.GetTailNode(), previous);
  EXPECT_EQ(list.GetCount(), values.size());
  // An empty list has neither a head nor a tail; a non-empty one has both.
  EXPECT_EQ(list.GetHeadNode() == nullptr, list.GetTailNode() == nullptr);
  return values;
}

// The owner of a list empties it before it goes.
void Empty(CLinkedList& list) {
  // Each RemoveAt takes one node off the list; the int it held stays owned by the caller.
  while (list.GetHeadNode() != nullptr) {
    list.RemoveAt(list.GetHeadNode());
  }
}

// One step on a list: 'a' InsertAfter, 'b' InsertBefore, 'r' RemoveAt of the node holding the
// value.
struct ListStep {
  char op;
  int value;
};

struct ListCase {
  const char* name;
  std::vector<ListStep> steps;
  std::vector<int> expected;
};

TEST(CLinkedList, InsertsAndRemovesKeepTheListLinked) {
  const ListCase cases[] = {
      {"after on an empty list", {{'a', 1}}, {1}},
      {"before on an empty list", {{'b', 1}}, {1}},
      {"after appends, before prepends", {{'a', 2}, {'a', 3}, {'b', 1}, {'a', 4}}, {1, 2, 3, 4}},
      {"the only node removed", {{'a', 1}, {'r', 1}}, {}},
      {"the head removed", {{'a', 1}, {'a', 2}, {'a', 3}, {'r', 1}}, {2, 3}},
      {"the middle removed", {{'a', 1}, {'a', 2}, {'a', 3}, {'r', 2}}, {1, 3}},
      {"the tail removed", {{'a', 1}, {'a', 2}, {'a', 3}, {'r', 3}}, {1, 2}},
      {"emptied and used again", {{'b', 1}, {'r', 1}, {'b', 2}, {'a', 3}}, {2, 3}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // data keeps every value alive while the list points at it. nodes maps a value to its node so
    // that an 'r' step can find it.
    std::map<int, std::unique_ptr<int>> data;
    std::map<int, ListNode*> nodes;
    CLinkedList list;
    for (const ListStep& step : c.steps) {
      if (step.op == 'r') {
        // RemoveAt hands back the data pointer of the node it removed.
        EXPECT_EQ(list.RemoveAt(nodes[step.value]), data[step.value].get());
        continue;
      }
      data[step.value] = std::make_unique<int>(step.value);
      ListNode* node = step.op == 'a' ? list.InsertAfter(data[step.value].get())
                                      : list.InsertBefore(data[step.value].get());
      ASSERT_NE(node, nullptr);
      // 'a' must leave the new node at the tail and 'b' at the head. For example, a2, a3, b1, a4
      // yields 1, 2, 3, 4.
      EXPECT_EQ(step.op == 'a' ? list.GetTailNode() : list.GetHeadNode(), node);
      nodes[step.value] = node;
    }
    EXPECT_EQ(CheckedValues(list), c.expected);
    // The list does not free its nodes when destroyed, so it is emptied first.
    Empty(list);
  }
}

TEST(CLinkedList, AFailedAllocationReturnsNullAndLeavesTheListUnchanged) {
  int kept = 1;
  int refused = 2;
  // Runs once on an empty list and once on a one-node list, so a refused insert is seen to change
  // neither.
  for (bool empty : {true, false}) {
    CLinkedList list;
    if (!empty) {
      ASSERT_NE(list.InsertAfter(&kept), nullptr);
    }
    {
      // While noMemory lives, allocations are refused and counted; the two inserts make two
      // refusals.
      test_support::FailingMemory noMemory(0);
      EXPECT_EQ(list.InsertAfter(&refused), nullptr);
      EXPECT_EQ(list.InsertBefore(&refused), nullptr);
      EXPECT_EQ(noMemory.Refused(), 2);
    }
    EXPECT_EQ(CheckedValues(list), empty ? std::vector<int>{} : std::vector<int>{1});
    Empty(list);
  }
}

TEST(CLinkedList, DestroyingTheListLeavesItsNodesToTheOwner) {
  int value = 5;
  ListNode* node = nullptr;
  {
    CLinkedList list;
    node = list.InsertAfter(&value);
    ASSERT_NE(node, nullptr);
  }
  // Still the owner's node: readable, and freed by the owner.
  EXPECT_EQ(node->data, &value);
  // The node outlived the list, so the test frees it itself.
  delete node;
}

// An object kind as the game builds them: a global head and an embedded link.
struct Member {
  // The head shared by every Member. Each case ends with it null again.
  static inline LinkNode* list = nullptr;
  Member(int id, bool atTail) : id(id) {
    // Linking allocates the member's node. If that is refused, the member stays unlisted and
    // GetNode returns null.
    atTail ? link.LinkTail(&list, this) : link.LinkHead(&list, this);
  }
  int id;
  CListLink link;
};

std::vector<int> MemberIds() {
  std::vector<int> ids;
  const LinkNode* previous = nullptr;
  for (LinkNode* node = Member::list; node != nullptr; node = node->next) {
    EXPECT_EQ(node->previous, previous);
    // Each node's object points back at the Member that linked itself.
    ids.push_back(static_cast<Member*>(node->object)->id);
    previous = node;
  }
  return ids;
}

// One step on an object list: 'h' a member linked at the head, 't' at the tail, 'd' the member
// with that id destroyed.
struct MemberCase {
  const char* name;
  std::vector<ListStep> steps;
  std::vector<int> expected;
};

TEST(CListLink, MembersLinkAndUnlinkThemselves) {
  const MemberCase cases[] = {
      {"head pushes, tail appends", {{'h', 1}, {'h', 2}, {'t', 3}, {'h', 4}}, {4, 2, 1, 3}},
      {"tail on an empty list becomes the head", {{'t', 9}}, {9}},
      {"the first destroyed: the head moves on", {{'t', 1}, {'t', 2}, {'t', 3}, {'d', 1}}, {2, 3}},
      {"the middle destroyed: neighbours joined", {{'t', 1}, {'t', 2}, {'t', 3}, {'d', 2}}, {1, 3}},
      {"the last destroyed", {{'t', 1}, {'t', 2}, {'t', 3}, {'d', 3}}, {1, 2}},
      {"the only one destroyed: empty", {{'h', 1}, {'d', 1}}, {}},
  };
  for (const MemberCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, std::unique_ptr<Member>> members;
    for (const ListStep& step : c.steps) {
      if (step.op == 'd') {
        // Erasing destroys the Member, whose link takes it off the list and joins its neighbours.
        members.erase(step.value);
      } else {
        members[step.value] = std::make_unique<Member>(step.value, step.op == 't');
      }
    }
    EXPECT_EQ(MemberIds(), c.expected);
    if (c.expected.empty()) {
      EXPECT_EQ(Member::list, nullptr);
    } else {
      // The head must be the link node of the first expected member.
      EXPECT_EQ(Member::list, members[c.expected.front()]->link.GetNode());
    }
    members.clear();
    EXPECT_EQ(Member::list, nullptr);
  }
}

TEST(CListLink, ANodeThatCannotBeAllocatedLeavesTheObjectUnlistedAndTheListUnchanged) {
  for (const bool atTail : {false, true}) {
    for (const bool empty : {true, false}) {
      SCOPED_TRACE(testing::Message() << (atTail ? "tail" : "head") << (empty ? ", empty" : ""));
      // When present, member 1 is linked at the head before allocation is refused.
      std::unique_ptr<Member> kept = empty ? nullptr : std::make_unique<Member>(1, false);
      std::unique_ptr<Member> refused;
      {
        test_support::FailingMemory noMemory(0);
        // Building the Member needs a single allocation, its node, so exactly one refusal is
        // counted.
        refused = std::make_unique<Member>(2, atTail);
        EXPECT_EQ(noMemory.Refused(), 1);
      }
      EXPECT_EQ(refused->link.GetNode(), nullptr);
      EXPECT_EQ(MemberIds(), empty ? std::vector<int>{} : std::vector<int>{1});
      refused.reset();  // an unlisted member goes without touching the list
      EXPECT_EQ(MemberIds(), empty ? std::vector<int>{} : std::vector<int>{1});
    }
  }
  EXPECT_EQ(Member::list, nullptr);
}

TEST(CListLink, ALinkNeverLinkedGoesQuietly) {
  LinkNode* const before = Member::list;
  { CListLink link; }
  EXPECT_EQ(Member::list, before);
}

}  // namespace
