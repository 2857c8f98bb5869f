/*
 * Keeps one temporary folder for the whole process and points the home and XDG environment
 * variables into it. Both functions reach the folder through the same static holder, which is
 * empty until the sandbox is entered; a second entry finds it filled, returns the same path and
 * leaves the environment alone.
 */
#include "support/sandbox.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace TestSupport
{

namespace
{

std::unique_ptr<QTemporaryDir>& Folder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

} // namespace

QString EnterSandbox()
{
    auto& folder = Folder();
    if (folder)
        return folder->path();
    folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korvane-test-XXXXXX"));
    const QString root = folder->path();
    const struct
    {
        const char* variable;
        const char* below;
    } folders[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"XDG_DOCUMENTS_DIR", "home/Documents"},
        {"XDG_RUNTIME_DIR", "run"},
    };
    for (const auto& f : folders) {
        const QString path = root + u'/' + QLatin1String(f.below);
        QDir().mkpath(path);
        qputenv(f.variable, path.toLocal8Bit());
    }
    // XDG_RUNTIME_DIR must be open to its owner only (mode 0700); mkpath alone leaves whatever the
    // umask allows.
    QFile::setPermissions(root + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return root;
}

QString SandboxFolder()
{
    return Folder() ? Folder()->path() : QString();
}

} // namespace TestSupport
