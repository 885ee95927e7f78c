#include "model/pooled.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

// Objects of many sizes, deleted through their base as the model deletes its kinds.
struct Probe : kiv::Pooled
{
    virtual ~Probe() = default;
    virtual bool Intact() const = 0;
};

template<std::size_t Bytes> struct SizedProbe final : Probe
{
    // The mark is kept apart from the payload, so that even a one-byte payload can tell.
    explicit SizedProbe(unsigned char value)
        : mark(value)
    {
        std::memset(payload, value, Bytes);
    }
    bool Intact() const override
    {
        return std::all_of(payload, payload + Bytes,
                           [this](unsigned char byte) { return byte == mark; });
    }
    unsigned char mark;
    unsigned char payload[Bytes];
};

std::unique_ptr<Probe> MakeProbe(unsigned pick, unsigned char mark)
{
    // Sizes on both sides of slot borders, and beyond the largest slot.
    switch (pick % 7) {
    case 0:
        return std::make_unique<SizedProbe<1>>(mark);
    case 1:
        return std::make_unique<SizedProbe<8>>(mark);
    case 2:
        return std::make_unique<SizedProbe<9>>(mark);
    case 3:
        return std::make_unique<SizedProbe<40>>(mark);
    case 4:
        return std::make_unique<SizedProbe<120>>(mark);
    case 5:
        return std::make_unique<SizedProbe<500>>(mark);
    default:
        return std::make_unique<SizedProbe<700>>(mark);
    }
}

// Makes and frees probes in a random order; every live probe keeps its own bytes throughout.
bool Churn(unsigned seed, int rounds)
{
    std::mt19937 random(seed);
    std::vector<std::unique_ptr<Probe>> live;
    for (int round = 0; round < rounds; ++round) {
        if (live.empty() || random() % 3 != 0) {
            live.push_back(MakeProbe(random(), static_cast<unsigned char>(random())));
        } else {
            std::swap(live[random() % live.size()], live.back());
            live.pop_back();
        }
    }
    return std::all_of(live.begin(), live.end(),
                       [](const std::unique_ptr<Probe> &probe) { return probe->Intact(); });
}

TEST(Pooled, ObjectsOfEverySizeKeepTheirBytes)
{
    EXPECT_TRUE(Churn(1, 200000));
}

TEST(Pooled, ThreadsMakeAndFreeAtOnce)
{
    std::vector<char> intact(4, 0);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < intact.size(); ++t)
        threads.emplace_back([t, &intact] { intact[t] = Churn(t + 2, 100000); });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(std::count(intact.begin(), intact.end(), 1), 4);
}

TEST(Pooled, MemoryGoesBackWhenTheLastObjectGoes)
{
    if (!kiv::PoolsInUse())
        GTEST_SKIP() << "objects come from the sanitizer's heap";
    const std::size_t before = mallinfo2().uordblks;
    {
        std::vector<std::unique_ptr<Probe>> many;
        for (int i = 0; i < 200000; ++i)
            many.push_back(std::make_unique<SizedProbe<40>>(7));
        ASSERT_GT(mallinfo2().uordblks, before + 8'000'000);
    }
    // One slab of 64 KiB may stay for the next object.
    EXPECT_LT(mallinfo2().uordblks, before + 256 * 1024);
}

} // namespace
