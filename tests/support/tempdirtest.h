#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

/// Fixture with a fresh temporary folder per test, and small helpers to lay out files in it.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override;

    /// Absolute path of `relative` inside the temporary folder.
    QString PathOf(const QString& relative) const;
    /// Writes `bytes` to `relative` (parent folders created); returns the absolute path.
    QString WriteFile(const QString& relative, const QByteArray& bytes = {}) const;
    /// Creates the folder `relative` (and its parents); returns the absolute path.
    QString MakeDir(const QString& relative) const;
    /// The bytes of `relative`; empty when it cannot be read.
    QByteArray ReadFile(const QString& relative) const;

    QTemporaryDir m_dir;
};
