#include <gtest/gtest.h>

#include "FbRef.h"

namespace rendo {
namespace {

// Counts its releases as the library's reference-counted interfaces would drop theirs.
struct CountedInterface {
    int releases = 0;
    void release() { ++releases; }
};

TEST(FbRef, EachOwnedInterfaceIsReleasedExactlyOnceAndDisownedOnesNever) {
    CountedInterface a, b, c;
    {
        fb::Ref<CountedInterface> first(&a);
        fb::Ref<CountedInterface> moved(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(moved.Get(), &a);

        fb::Ref<CountedInterface> other(&b);
        other = std::move(moved);  // gives up b, takes a
        EXPECT_EQ(b.releases, 1);
        EXPECT_EQ(a.releases, 0);

        other.Reset(&c);
        EXPECT_EQ(a.releases, 1);

        // A call that ends the interface has freed it: nothing more to release.
        EXPECT_EQ(other.Disown(), &c);
        EXPECT_FALSE(other);
        other.Reset();
    }
    EXPECT_EQ(a.releases, 1);
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(c.releases, 0);

    {
        fb::Ref<CountedInterface> kept(&c);
    }
    EXPECT_EQ(c.releases, 1);
}

}  // namespace
}  // namespace rendo
