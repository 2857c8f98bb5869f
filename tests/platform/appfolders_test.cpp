/*
 * Checks that the settings file and crash reports go beside the program when its folder is
 * writable, and that the documents folder lies in the test's home.
 */
#include "platform/appfolders.h"

#include "support/sandbox.h"

#include <gtest/gtest.h>

TEST(AppFoldersTest, SettingsAndCrashReportsLiveBesideTheProgramWhenItsFolderIsWritable)
{
    // The test executable's folder is the build folder, which is writable: a portable copy.
    ASSERT_TRUE(Platform::IsProgramFolderWritable());
    EXPECT_EQ(Platform::SettingsIniPath(), Platform::ProgramFolder() + QStringLiteral("/Korvane.ini"));
    EXPECT_EQ(Platform::CrashReportFolder(), Platform::ProgramFolder());
}

TEST(AppFoldersTest, DocumentsFolderIsInsideTheSandboxedHome)
{
    const QString documents = Platform::UserDocumentsFolder();
    // The start proves the sandbox is in use, the end the program's own subfolder.
    EXPECT_TRUE(documents.startsWith(TestSupport::SandboxFolder())) << documents.toStdString();
    EXPECT_TRUE(documents.endsWith(QStringLiteral("/Korvane")));
}
