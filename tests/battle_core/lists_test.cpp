#include <gtest/gtest.h>

#include <vector>

#include "battle/core/list_link.h"

namespace {

// An object kind as the game builds them: a global head and an embedded link.
struct Member {
  static inline LinkNode* list = nullptr;
  explicit Member(int id, bool atTail = false) : id(id) {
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
    ids.push_back(static_cast<Member*>(node->object)->id);
    previous = node;
  }
  return ids;
}

TEST(CListLink, LinkHeadPushesAndLinkTailAppends) {
  Member a(1);
  Member b(2);
  Member c(3, true);
  Member d(4);
  EXPECT_EQ(MemberIds(), (std::vector<int>{4, 2, 1, 3}));
}

TEST(CListLink, DestroyingMembersKeepsTheListLinked) {
  auto* first = new Member(1, true);
  auto* middle = new Member(2, true);
  auto* last = new Member(3, true);
  delete middle;
  EXPECT_EQ(MemberIds(), (std::vector<int>{1, 3}));
  delete first;
  EXPECT_EQ(MemberIds(), (std::vector<int>{3}));
  EXPECT_EQ(Member::list, last->link.GetNode());
  delete last;
  EXPECT_EQ(Member::list, nullptr);
}

TEST(CListLink, LinkTailOnEmptyListBecomesHead) {
  Member only(9, true);
  EXPECT_EQ(Member::list, only.link.GetNode());
  EXPECT_EQ(MemberIds(), (std::vector<int>{9}));
}

TEST(CListLink, UnlinkedLinkDestroysQuietly) {
  CListLink link;
  EXPECT_EQ(link.GetNode(), nullptr);
}

}  // namespace
