// The game's message queue: order, taking by sender, the 4,000 limit with
// compaction, and clearing.
#include <gtest/gtest.h>

#include "multiplayer/Mplay_Queue.h"

namespace {

RMplayMessage Msg(uint32_t sender, uint32_t id) { return {sender, 1, id, RValue(double(id)), false}; }

TEST(MplayQueue, TakesOldestFirstBySender) {
  CMplayQueue q;
  q.Append(Msg(1, 10));
  q.Append(Msg(2, 20));
  q.Append(Msg(1, 11));
  EXPECT_EQ(q.Count(0), 3);
  EXPECT_EQ(q.Count(1), 2);
  auto m = q.Take(2);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->id, 20u);
  EXPECT_EQ(q.Take(0)->id, 10u);
  EXPECT_EQ(q.Take(0)->id, 11u);
  EXPECT_FALSE(q.Take(0));
  EXPECT_FALSE(q.Take(3));
  EXPECT_EQ(q.Count(0), 0);
}

TEST(MplayQueue, FullQueueCompactsTakenEntriesThenDrops) {
  CMplayQueue q;
  for (uint32_t i = 0; i < CMplayQueue::kCapacity; ++i) ASSERT_TRUE(q.Append(Msg(1 + i % 2, i)));
  EXPECT_FALSE(q.Append(Msg(1, 99999)));  // nothing taken: dropped
  EXPECT_EQ(q.Count(0), 4000);
  // Taking from the middle frees one slot; compaction keeps the order.
  ASSERT_EQ(q.Take(2)->id, 1u);
  EXPECT_TRUE(q.Append(Msg(1, 5000)));
  EXPECT_EQ(q.Size(), 4000u);
  EXPECT_FALSE(q.Append(Msg(1, 5001)));
  EXPECT_EQ(q.Take(0)->id, 0u);
  EXPECT_EQ(q.Take(0)->id, 2u);
  int n = 0;
  uint32_t last = 0;
  while (auto m = q.Take(0)) {
    last = m->id;
    ++n;
  }
  EXPECT_EQ(n, 3998);  // 4,000 held, two taken just above
  EXPECT_EQ(last, 5000u);
}

TEST(MplayQueue, ClearRemovesOnlyThatSender) {
  CMplayQueue q;
  for (uint32_t i = 0; i < 6; ++i) q.Append(Msg(1 + i % 3, i));
  q.Clear(2);
  EXPECT_EQ(q.Count(2), 0);
  EXPECT_EQ(q.Count(0), 4);
  EXPECT_EQ(q.Size(), 4u);
  EXPECT_EQ(q.Take(3)->id, 2u);
  q.Clear(0);
  EXPECT_EQ(q.Size(), 0u);
  EXPECT_FALSE(q.Take(0));
}

}  // namespace
