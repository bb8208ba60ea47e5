#include "platform/core/BatchWorker.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

struct Numbers {
    std::vector<int> values;
    void Clear() { values.clear(); }
};

// Fills batches of `size` with 0 .. count - 1 and hands each on as it fills.
void HandOnNumbers(platform::BatchWorker<Numbers>& worker, int count, int size)
{
    for (int i = 0; i < count; ++i) {
        worker.Filling().values.push_back(i);
        if (int(worker.Filling().values.size()) == size)
            worker.HandOn();
    }
    if (!worker.Filling().values.empty())
        worker.HandOn();
}

// Every value reaches the work once and in order, while the caller fills
// the next batches, and the few batches go round instead of new ones.
TEST(BatchWorkerTest, EveryValueIsWorkedOnceInOrderInTheSameFewBatches)
{
    std::vector<int> worked;
    std::set<const Numbers*> batches;
    platform::BatchWorker<Numbers> worker(
        [&](Numbers& numbers) {
            batches.insert(&numbers);
            worked.insert(worked.end(), numbers.values.begin(), numbers.values.end());
        },
        3);
    HandOnNumbers(worker, 10007, 64);
    worker.Finish();
    ASSERT_EQ(worked.size(), 10007u);
    for (int i = 0; i < 10007; ++i)
        ASSERT_EQ(worked[std::size_t(i)], i);
    EXPECT_LE(batches.size(), 3u);
}

// What the work raises reaches the caller, at its next hand-over or at
// Finish, and no batch after the failed one is worked.
TEST(BatchWorkerTest, WhatTheWorkRaisesReachesTheCallerAndNothingAfterItIsWorked)
{
    for (const int failing : {0, 7, 15}) {
        SCOPED_TRACE(failing);
        std::vector<int> worked;
        platform::BatchWorker<Numbers> worker([&](Numbers& numbers) {
            if (numbers.values.front() == failing * 10)
                throw std::runtime_error("the disk refused batch " + std::to_string(failing));
            worked.push_back(numbers.values.front() / 10);
        });
        std::string raised;
        try {
            HandOnNumbers(worker, 160, 10);
            worker.Finish();
        } catch (const std::runtime_error& e) {
            raised = e.what();
        }
        EXPECT_EQ(raised, "the disk refused batch " + std::to_string(failing));
        std::vector<int> before;
        for (int i = 0; i < failing; ++i)
            before.push_back(i);
        EXPECT_EQ(worked, before);
    }
}

// Left without Finish (the caller raised or gave up) while a batch is being
// worked, the worker ends that batch, works no later one out of order, and
// is joined as it goes.
TEST(BatchWorkerTest, AWorkerLeftWithoutFinishEndsItsBatchAndIsJoined)
{
    std::promise<void> firstStarted;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::vector<int> worked;
    {
        platform::BatchWorker<Numbers> worker([&](Numbers& numbers) {
            if (worked.empty()) {
                firstStarted.set_value();
                released.wait();
            }
            worked.push_back(numbers.values.front());
        });
        worker.Filling().values = {1};
        worker.HandOn();
        worker.Filling().values = {2};
        worker.HandOn();
        firstStarted.get_future().wait();
        release.set_value();
    }
    ASSERT_FALSE(worked.empty());
    EXPECT_EQ(worked.front(), 1);
    EXPECT_LE(worked.size(), 2u);
    if (worked.size() == 2) {
        EXPECT_EQ(worked[1], 2);
    }
}

}  // namespace
