#pragma once

#include "engine/engineinterfaces.h"
#include "filelist/listingservices.h"

#include <memory>
#include <vector>

class CScriptBatch;

/// The script host as the renaming engine uses it: one batch per recompute (BeginRun to EndRun) on
/// the calling thread, the script compiled once per batch and run per item. A recompute started
/// while one of the same thread is still open (a modal loop inside a run) gets a refused batch:
/// its compile and its runs fail with the refusal text and the open batch stays untouched.
class CScriptHost final : public IScriptHost
{
public:
    CScriptHost();
    ~CScriptHost() override;
    CScriptHost(const CScriptHost&) = delete;
    CScriptHost& operator=(const CScriptHost&) = delete;

    void BeginRun() override;
    void EndRun() override;
    std::unique_ptr<CompiledScript> CompileScript(const QString& text, QString& error) override;
    /// Makes the calls inside one script frame of the run's batch (RunInScriptFrame).
    void RunScriptCalls(const std::function<void()>& work) override;
    bool RenameFileByScript(const QString& scriptText, const ScriptFileInfo& info, QString& newName,
                            QString& newExtension, QString& newLocation, QString& error, bool* result,
                            const CompiledScript* script) override;

private:
    std::vector<std::unique_ptr<CScriptBatch>> m_batches;
};

/// The listing's script condition: compiles the condition in a batch of the listing thread and
/// runs it for every item that passed the other filters. The batch ends with the condition; a
/// listing thread other than the UI thread then frees its script context.
class CScriptConditionFactory final : public CListingConditionFactory
{
public:
    std::unique_ptr<CListingCondition> Compile(const FillParams& params, QString& error) const override;
};
