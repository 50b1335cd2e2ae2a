#include <gtest/gtest.h>

#include "battle/battle.h"
#include "shell/shell.h"

TEST(Records, FighterIsFiftyFourWordsWide) {
    // 51 plain fields, a 5-word segment and two 2-word vectors.
    EXPECT_EQ(sizeof(Fighter), (51 + 5 + 2 + 2) * 4u);
    EXPECT_EQ(sizeof(Projectile), 28u);
}
