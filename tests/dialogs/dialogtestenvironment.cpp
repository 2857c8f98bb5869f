#include "app/processglobals.h"

#include <gtest/gtest.h>

namespace
{

/// The caption colours the program's start-up gives the dialogs' bottom lines in the light theme.
class DialogColoursEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_CaptionBarBackColour = 0xE5D6CF;
        g_CaptionBarTextColour = 0x000000;
    }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DialogColoursEnvironment);

} // namespace
