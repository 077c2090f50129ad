// The image list: its links hear of its changes, its referrers of its end.

#include <gtest/gtest.h>

#include "framework/ImgList.h"
#include "tests/common/Referrer.h"

namespace {

TEST(ImageList, LinksHearOfChangesAndReferrersOfTheEnd) {
    auto* list = new TImageList(nullptr);
    TReferrer referrer(nullptr);
    referrer.Refer(list);
    TChangeLink link;
    int changes = 0;
    link.OnChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, list);
        ++changes;
    };
    list->RegisterChanges(&link);
    list->SetSize(24, 24);
    list->SetSize(24, 24); // no change
    EXPECT_EQ(changes, 1);
    list->SetCount(3);
    list->Clear(); // every picture goes
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(changes, 3);
    delete list;
    EXPECT_EQ(referrer.Told, 1);
    EXPECT_EQ(link.Sender(), nullptr); // the link outlives its list
    {
        TImageList second(nullptr);
        TChangeLink shortLived;
        second.RegisterChanges(&shortLived);
    } // the link unregisters itself before its list goes
}

} // namespace
