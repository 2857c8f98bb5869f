#pragma once

/// The program's one application object: prepares the process-wide state, runs the main dialog
/// modally and yields the process exit code. A QApplication must exist before InitInstance().
class CKorvaneApp
{
public:
    CKorvaneApp() = default;
    virtual ~CKorvaneApp() = default;
    CKorvaneApp(const CKorvaneApp&) = delete;
    CKorvaneApp& operator=(const CKorvaneApp&) = delete;

    /// Runs the start-up steps and the main dialog. Always returns false (no further message loop).
    virtual bool InitInstance();
    /// Releases what the start acquired; returns the process exit code.
    virtual int ExitInstance();

protected:
    int m_nExitCode = 0;
};
