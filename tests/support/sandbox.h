#pragma once

#include <QString>

namespace TestSupport
{

/// Points HOME and the XDG folders (config, data, state, cache, documents, runtime) at a fresh
/// temporary folder for the rest of the process, so that no test can touch the real home folder.
/// Called once by the test main before anything else runs; returns the sandbox folder.
QString EnterSandbox();

/// The folder EnterSandbox() made ("" before it ran).
QString SandboxFolder();

} // namespace TestSupport
