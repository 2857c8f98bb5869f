/*
 * Checks a store that offers registry-like keys, values and scopes on top of INI files. A key path
 * names the file by its organisation and program parts, and what follows becomes a group inside
 * that file. The tests open a key, read or write through it, and then compare the status codes
 * with the file's actual bytes. The fixture points both scopes into a temporary folder, so tests
 * can plant files there and look at the results.
 */
#include "platform/settingsstore.h"

#include "support/tempdirtest.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Platform;

namespace
{

// The part after "Software" names the folder and the last part the file; parts added behind it
// select groups in that file.
const QString kProgramKey = QStringLiteral("Software\\Ostrel Software\\Korvane");

class SettingsStoreTest : public TempDirTest
{
protected:
    // QSettings::setPath acts on the whole process, so every test points both scopes at its own
    // folder before it opens a key.
    void SetUp() override
    {
        TempDirTest::SetUp();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, PathOf(QStringLiteral("user")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, PathOf(QStringLiteral("machine")));
    }
    // Must match the folder given for the user scope in SetUp, since tests compare it with what
    // the store wrote.
    QString ProgramFile() const { return PathOf(QStringLiteral("user/Ostrel Software/Korvane.conf")); }
};

} // namespace

TEST(SettingsLocationTest, UserSettingsLiveUnderTheXdgConfigFolder)
{
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Ostrel Software/Korvane.conf");
    EXPECT_EQ(SettingsFilePath(SettingsScope::User, kProgramKey), expected);
    // A subkey shares its program's file, so the path is the same.
    EXPECT_EQ(SettingsFilePath(SettingsScope::User, kProgramKey + QStringLiteral("\\Preferences")), expected);
    // A path without the organisation and program parts leads to no file, and the result is empty.
    EXPECT_EQ(SettingsFilePath(SettingsScope::User, QStringLiteral("Korvane")), QString());
}

// The file holds only text, so the kind is worked out from how a value is written. 7 and 0 are
// numbers; 007 stays a string, as a number would lose its zeros; 4294967296 is one more than 32
// bits can hold and stays a string too.
TEST_F(SettingsStoreTest, ValuesKeepTheirKindsInTheFile)
{
    WriteFile(QStringLiteral("user/Ostrel Software/Korvane.conf"),
              "[General]\nrename_sleep_test=yes\n\n[Preferences]\nkvn.darkmode=7\nname=hello\nzero=0\nleading=007\n"
              "bin=@ByteArray(ab)\nhuge=4294967296\n");
    SettingsStatus status;
    const auto key = CSettingsKey::Open(SettingsScope::User, kProgramKey + QStringLiteral("\\Preferences"), &status);
    ASSERT_TRUE(key) << status.message.toStdString();
    const struct
    {
        const char* name;
        SettingsValueKind kind;
    } rows[] = {
        {"kvn.darkmode", SettingsValueKind::Dword}, {"zero", SettingsValueKind::Dword},
        {"name", SettingsValueKind::String},        {"leading", SettingsValueKind::String},
        {"huge", SettingsValueKind::String},        {"bin", SettingsValueKind::Binary},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto value = key->Read(QString::fromLatin1(row.name), &status);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->kind, row.kind);
    }
    EXPECT_EQ(key->Read(QStringLiteral("kvn.darkmode"), nullptr)->dword, 7u);
    EXPECT_EQ(key->Read(QStringLiteral("bin"), nullptr)->bytes, QByteArray("ab"));
    // This name stands in the General group, outside the opened key, so it must not be found from
    // here.
    EXPECT_FALSE(key->Read(QStringLiteral("rename_sleep_test"), &status));
    EXPECT_EQ(status.code, SettingsStatus::NotFound);
    // The six entries of the Preferences group, without the one from General.
    EXPECT_EQ(key->ValueNames().size(), 6);
}

TEST_F(SettingsStoreTest, WritesGoToOneGroupPerKeyAndReachTheDiskAtOnce)
{
    auto key = CSettingsKey::Open(SettingsScope::User, kProgramKey + QStringLiteral("\\Counters"), nullptr);
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->Write(QStringLiteral("kvn.num"), SettingsValue::FromDword(3)).IsOk());
    EXPECT_TRUE(key->Write(QStringLiteral("note"), SettingsValue::FromString(QStringLiteral("a, b"))).IsOk());
    // The file is read while the key is still open, which proves that Write itself saves and does
    // not leave it to the closing of the key.
    const QByteArray file = ReadFile(ProgramFile());
    // The quotes matter: QSettings reads an unquoted comma as a list separator, and the text would
    // come back as two items.
    EXPECT_TRUE(file.contains("[Counters]\nkvn.num=3\nnote=\"a, b\"\n")) << file.toStdString();
    EXPECT_EQ(key->Read(QStringLiteral("note"), nullptr)->text, QStringLiteral("a, b"));
}

// A slash separates groups in QSettings and a backslash separates keys in a path, so either one in
// a value name would address a different key.
TEST_F(SettingsStoreTest, NamesThatWouldReachIntoAnotherKeyAreRefused)
{
    auto key = CSettingsKey::Open(SettingsScope::User, kProgramKey + QStringLiteral("\\Counters"), nullptr);
    ASSERT_TRUE(key);
    for (const QString& name : {QStringLiteral("a/b"), QStringLiteral("a\\b"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(key->Write(name, SettingsValue::FromDword(1)).code, SettingsStatus::InvalidName);
    }
    // Neither opening the key nor the refused writes may create the file.
    EXPECT_FALSE(QFileInfo::exists(ProgramFile()));
    SettingsStatus status;
    EXPECT_FALSE(CSettingsKey::Open(SettingsScope::User, QStringLiteral("Software\\OnlyOrganisation"), &status));
    EXPECT_EQ(status.code, SettingsStatus::InvalidName);
}

TEST_F(SettingsStoreTest, ADamagedOrUnreadableFileIsReportedAndLeftAlone)
{
    // Two faults in one text: a section header that is never closed and a line without an equals
    // sign.
    const QByteArray damaged = "[Preferences\nkvn.darkmode=1\nthis line is not a setting\n";
    WriteFile(QStringLiteral("user/Ostrel Software/Korvane.conf"), damaged);
    SettingsStatus status;
    EXPECT_FALSE(CSettingsKey::Open(SettingsScope::User, kProgramKey + QStringLiteral("\\Preferences"), &status));
    EXPECT_EQ(status.code, SettingsStatus::Corrupt);
    // The message has to name the file, so that the user can find it.
    EXPECT_TRUE(status.message.contains(ProgramFile()));
    // Removal is refused as well, because it would have to rewrite a file that was not understood.
    EXPECT_EQ(CSettingsKey::RemoveKeyTree(SettingsScope::User, kProgramKey).code, SettingsStatus::Corrupt);
    // A second look goes through Qt's cache of the file; it must still be refused.
    EXPECT_FALSE(CSettingsKey::Open(SettingsScope::User, kProgramKey, &status));
    EXPECT_EQ(ReadFile(ProgramFile()), damaged);

    // A byte-order mark, comments, blank lines and CR LF line ends are fine.
    WriteFile(QStringLiteral("user/Ostrel Software/Korvane.conf"),
              "\xEF\xBB\xBF; note\r\n\r\n[Counters]\r\nkvn.num=2\r\n");
    const auto key = CSettingsKey::Open(SettingsScope::User, kProgramKey + QStringLiteral("\\Counters"), &status);
    ASSERT_TRUE(key) << status.message.toStdString();
    EXPECT_EQ(key->Read(QStringLiteral("kvn.num"), nullptr)->dword, 2u);

    // A folder in the file's place exists but cannot be read as a file, which is reported as
    // denied access and not as damage.
    MakeDir(QStringLiteral("machine/Ostrel Software/Korvane.conf"));
    EXPECT_FALSE(CSettingsKey::Open(SettingsScope::Machine, kProgramKey, &status));
    EXPECT_EQ(status.code, SettingsStatus::AccessDenied);
}

TEST_F(SettingsStoreTest, AFileDamagedAfterItWasFoundWellFormedIsRefused)
{
    // A file found well formed is not read again while the disk describes it alike; a damaging
    // write must be seen even when it keeps the size and puts the modification time back.
    const QString relative = QStringLiteral("user/Ostrel Software/Korvane.conf");
    const QByteArray good = "[Counters]\nkvn.num=2\n";
    // Differs from the good text in one byte, a space for the equals sign, so the size stays the
    // same while the line stops being a setting.
    const QByteArray damaged = "[Counters]\nkvn.num 2\n";
    ASSERT_EQ(good.size(), damaged.size());
    WriteFile(relative, good);
    SettingsStatus status;
    // The second look is the one that can rely on the remembered result of the first.
    for (int look = 0; look < 2; ++look)
        ASSERT_TRUE(CSettingsKey::Open(SettingsScope::User, kProgramKey, &status)) << status.message.toStdString();

    struct stat before
    {};
    ASSERT_EQ(::stat(QFile::encodeName(ProgramFile()).constData(), &before), 0);
    QFile file(ProgramFile());
    // ReadWrite does not truncate or replace the file, so the bytes are overwritten in place and
    // the inode stays the same too.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(damaged), damaged.size());
    file.close();
    // Puts back the access and modification times. The inode's change time cannot be set this way
    // and moves on, so it is what still tells the two states apart.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ProgramFile()).constData(), times, 0), 0);

    EXPECT_FALSE(CSettingsKey::Open(SettingsScope::User, kProgramKey, &status));
    EXPECT_EQ(status.code, SettingsStatus::Corrupt);
    EXPECT_EQ(ReadFile(ProgramFile()), damaged);
    // Mended, it is taken again.
    WriteFile(relative, good);
    // A refusal must not be remembered for good: once the content is well formed, the key opens
    // again.
    EXPECT_TRUE(CSettingsKey::Open(SettingsScope::User, kProgramKey, &status)) << status.message.toStdString();
}

TEST_F(SettingsStoreTest, KeyTreesAreRemovedWithEverythingBelowThem)
{
    // Only the deepest level gets a value; the levels above it exist merely because something lies
    // below them.
    auto deep =
        CSettingsKey::Open(SettingsScope::User, kProgramKey + QStringLiteral("\\Tree\\Level1\\Level2"), nullptr);
    ASSERT_TRUE(deep);
    ASSERT_TRUE(deep->Write(QStringLiteral("v"), SettingsValue::FromDword(1)).IsOk());
    auto other = CSettingsKey::Open(SettingsScope::User, kProgramKey + QStringLiteral("\\Other"), nullptr);
    ASSERT_TRUE(other->Write(QStringLiteral("keep"), SettingsValue::FromDword(2)).IsOk());
    // Both keys are let go before the removal, so no open key is left on the tree while it is
    // taken away.
    deep.reset();
    other.reset();

    // Tree has no value of its own, yet it counts as existing through Level1 and Level2.
    EXPECT_TRUE(CSettingsKey::KeyExists(SettingsScope::User, kProgramKey + QStringLiteral("\\Tree")));
    EXPECT_TRUE(CSettingsKey::RemoveKeyTree(SettingsScope::User, kProgramKey + QStringLiteral("\\Tree")).IsOk());
    EXPECT_FALSE(CSettingsKey::KeyExists(SettingsScope::User, kProgramKey + QStringLiteral("\\Tree\\Level1")));
    // A neighbouring key in the same file must outlive the removal.
    EXPECT_TRUE(CSettingsKey::KeyExists(SettingsScope::User, kProgramKey + QStringLiteral("\\Other")));
    // Removing a tree that is already gone is reported as not found, not as success.
    EXPECT_EQ(CSettingsKey::RemoveKeyTree(SettingsScope::User, kProgramKey + QStringLiteral("\\Tree")).code,
              SettingsStatus::NotFound);
}
