// Font objects: fonts that look alike share one, made at the first use; a
// font that changes leaves it to the others, and the last font using it frees
// it.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "framework/Graphics.h"

TEST(Fonts, FontsAlikeShareOneObjectThatGoesWithTheLastOfThem) {
    // A look no other font of the program has, so only these three share it.
    auto a = std::make_unique<TFont>(), b = std::make_unique<TFont>(),
         c = std::make_unique<TFont>();
    for (TFont* f : {a.get(), b.get(), c.get()}) {
        f->SetName("Courier New");
        f->SetHeight(-37);
    }
    c->SetHeight(-20); // changed before its first use
    const HFONT shared = a->Handle();
    EXPECT_EQ(b->Handle(), shared);
    EXPECT_NE(c->Handle(), shared);

    b->SetStyle(fsBold);
    const HFONT bold = b->Handle();
    EXPECT_NE(bold, shared);
    EXPECT_EQ(a->Handle(), shared) << "a change of one font leaves the others theirs";
    c->SetHeight(-37);
    EXPECT_EQ(c->Handle(), shared) << "a font that comes to look alike shares again";

    a.reset();
    EXPECT_EQ(GetObjectType(shared), static_cast<DWORD>(OBJ_FONT)) << "still used by c";
    c.reset();
    EXPECT_EQ(GetObjectType(shared), 0u) << "freed with the last font using it";
    EXPECT_EQ(GetObjectType(bold), static_cast<DWORD>(OBJ_FONT));
    b->SetStyle(0);
    EXPECT_EQ(GetObjectType(bold), 0u) << "freed when the last font using it changes";
}
