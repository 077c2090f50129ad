// Owned components: the owner frees what it owns, and a reference to a
// component is dropped when the component goes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "tests/common/Referrer.h"

namespace {

class TNamed : public TComponent {
public:
    TNamed(TComponent* AOwner, std::vector<std::string>& Log, const char* AName)
        : TComponent(AOwner), FLog(Log) {
        SetName(AName);
    }
    ~TNamed() override { FLog.push_back(Name()); }

private:
    std::vector<std::string>& FLog;
};

TEST(Components, OwnerFreesLastCreatedFirstAndForgetsRemovedOnes) {
    std::vector<std::string> freed;
    {
        TComponent owner(nullptr);
        new TNamed(&owner, freed, "first");
        auto* second = new TNamed(&owner, freed, "second");
        new TNamed(&owner, freed, "third");
        EXPECT_EQ(owner.FindComponent("SECOND"), second);
        delete second;
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_EQ(owner.FindComponent("second"), nullptr);
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"second", "third", "first"}));
}

TEST(Components, AReferenceIsDroppedWhenItsTargetGoesWhoeverOwnsIt) {
    struct Case {
        const char* Name;
        // Frees some of them (each freed one is set to nullptr), in some order.
        void (*Run)(TComponent*& Owner, TReferrer*& Referrer, TReferrer*& Target);
        int Told; // how often the referrer was told while it lived
    } cases[] = {
        {"target freed",
         [](TComponent*&, TReferrer*&, TReferrer*& t) { delete std::exchange(t, nullptr); }, 1},
        {"target's owner freed",
         [](TComponent*& o, TReferrer*&, TReferrer*& t) {
             delete std::exchange(o, nullptr);
             t = nullptr;
         },
         1},
        {"referrer freed first, then the target",
         [](TComponent*&, TReferrer*& r, TReferrer*& t) {
             delete std::exchange(r, nullptr);
             delete std::exchange(t, nullptr);
         },
         0},
        {"each refers to the other; one drops its reference and goes: the other is told",
         [](TComponent*&, TReferrer*& r, TReferrer*& t) {
             t->Refer(r);
             r->Refer(nullptr);
             delete std::exchange(r, nullptr);
             EXPECT_EQ(t->Told, 1);
             EXPECT_EQ(t->Target, nullptr);
         },
         0},
        {"reference dropped, then the target freed",
         [](TComponent*&, TReferrer*& r, TReferrer*& t) {
             r->Refer(nullptr);
             delete std::exchange(t, nullptr);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* owner = new TComponent(nullptr);
        auto* target = new TReferrer(owner);
        auto* referrer = new TReferrer(nullptr);
        referrer->Refer(target);
        referrer->Refer(target); // asking twice is one reference
        c.Run(owner, referrer, target);
        if (referrer) {
            EXPECT_EQ(referrer->Told, c.Told);
            EXPECT_EQ(referrer->Target, target);
        }
        delete referrer;
        delete owner; // frees the target when it is still there
    }
}

} // namespace
