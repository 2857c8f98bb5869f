#pragma once

#include "program/korvaneapp.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

/// Builds the objects that live for the whole process, in one fixed order, before the
/// application starts, and releases them in the reverse order when it goes. Nothing here depends
/// on the order of static initialisation. Objects whose part of the program is not built yet have
/// a named slot that does nothing yet. Needs a QApplication (the cached colours come from its
/// palette). Main thread only.
class CProcessObjects
{
public:
    using AppFactory = std::function<std::unique_ptr<CKorvaneApp>()>;

    /// Builds everything. `makeApp` makes the application object (null: a default CKorvaneApp);
    /// `trace`, when given, receives "build <name>" and "release <name>" for every object.
    explicit CProcessObjects(const AppFactory& makeApp = nullptr, QStringList* trace = nullptr);
    /// Releases everything in the reverse order of building.
    ~CProcessObjects();
    CProcessObjects(const CProcessObjects&) = delete;
    CProcessObjects& operator=(const CProcessObjects&) = delete;

    /// The application object.
    CKorvaneApp& App() { return *m_app; }

private:
    struct Row
    {
        const char* name;
        std::function<void()> build;
        std::function<void()> release;
    };

    std::vector<Row> m_rows;
    std::unique_ptr<CKorvaneApp> m_app;
    QStringList* m_trace;
};
