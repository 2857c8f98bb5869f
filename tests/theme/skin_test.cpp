#include "theme/skin.h"

#include <gtest/gtest.h>

TEST(SkinTest, Placeholder)
{
    CSkinSY skin;
    EXPECT_TRUE(skin.LoadDefaults());
}
