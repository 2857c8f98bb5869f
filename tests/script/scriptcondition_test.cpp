#include "filelist/filelistmodel.h"
#include "script/scripthost.h"
#include "scripttestsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace
{

class ScriptConditionTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        Write(QStringLiteral("a.txt"), "12345");
        Write(QStringLiteral("b.jpg"), "123456");
        Write(QStringLiteral("c.txt"), "1");
        QDir(m_dir.path()).mkdir(QStringLiteral("sub.txt"));
        m_model.SetConditionFactory(std::make_shared<CScriptConditionFactory>());
        QObject::connect(&m_model, &CFileListModel::ConditionError,
                         [this](const QString& message) { m_errors << message; });
    }

    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    /// Lists the folder with `condition` on the listing thread; counts the UI thread's timer ticks
    /// meanwhile (the UI stays responsive while a condition runs).
    bool List(const QString& condition, int* ticks = nullptr, const std::function<void()>& whileRunning = {})
    {
        m_model.SetFillParams({.listFiles = true, .listFolders = true, .condition = condition});
        QEventLoop loop;
        QObject::connect(&m_model, &CFileListModel::ScanFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QTimer ticker;
        int count = 0;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            ++count;
            // Again at every tick: a slow start of the listing thread must not find the key gone
            // before its script runs.
            if (count >= 5 && whileRunning)
                whileRunning();
        });
        ticker.start(20);
        if (!m_model.StartFillList(m_dir.path()))
            return false;
        loop.exec();
        if (ticks != nullptr)
            *ticks = count;
        return !m_model.IsListingRunning();
    }

    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < m_model.rowCount(); ++row)
            names << m_model.GetItemName(row);
        names.sort();
        return names;
    }

    QTemporaryDir m_dir;
    CFileListModel m_model;
    QStringList m_errors;
};

} // namespace

TEST_F(ScriptConditionTest, ConditionDecidesWhichItemsAreListed)
{
    const int slotsBefore = UsedScriptContextSlots();
    ASSERT_TRUE(List(QStringLiteral("ext == 'txt' && object('size') > 2")));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'|').toStdString();
    // The folder "sub.txt" has the size 0.
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.txt")});
    ASSERT_TRUE(List(QStringLiteral("object('isdir') == 1 || origName == 'b'")));
    EXPECT_EQ(Names(), (QStringList{QStringLiteral("b.jpg"), QStringLiteral("sub.txt")}));
    // The listing thread gives its context back when its listing ends.
    EXPECT_EQ(UsedScriptContextSlots(), slotsBefore);
}

TEST_F(ScriptConditionTest, BrokenConditionStopsTheListingWithItsError)
{
    ASSERT_TRUE(List(QStringLiteral("ext == ")));
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(
        m_errors[0].contains(QStringLiteral("SyntaxError: expected expression, got end of script in : ext == ")))
        << m_errors[0].toStdString();
}

TEST_F(ScriptConditionTest, EndlessConditionEndsAfterTheTimeLimitWhileTheUiStaysResponsive)
{
    int ticks = 0;
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(List(QStringLiteral("while (true) {}"), &ticks));
    EXPECT_LT(timer.elapsed(), kScriptRunLimitMs + 3000);
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors[0].contains(QStringLiteral("脚本已停止：运行时间超过 5 秒 in : while (true) {}")))
        << m_errors[0].toStdString();
    // The UI thread's timer went on ticking meanwhile (every 20 ms for about 5 s).
    EXPECT_GT(ticks, 100);
}

TEST_F(ScriptConditionTest, EscapeOnTheUiThreadStopsTheConditionAtOnce)
{
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(List(QStringLiteral("for (;;) {}"), nullptr, [] { InterruptRunningScripts(); }));
    EXPECT_LT(timer.elapsed(), kScriptRunLimitMs); // ended by the key, not by the time limit
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors[0].contains(QStringLiteral("脚本已被用户停止（Esc 键） in : for (;;) {}")))
        << m_errors[0].toStdString();
}
