/*
 * Lets the renaming engine and the file listing run user scripts inside script batches.
 * CScriptHost keeps its batches as a stack: BeginRun pushes one, compile and run calls go to the
 * top one, and EndRun pops it. The listing gets a condition object instead, which owns its batch
 * and compiled script until it is destroyed. Both routes end in the free function
 * RenameFileByScript, which receives the script text along with the compiled script.
 */
#include "script/scripthost.h"

#include "engine/scriptfileinfo.h"
#include "script/scriptengine.h"
#include "script/scriptrun.h"
#include "toolkit/pathfunctions.h"

#include <QCoreApplication>
#include <QThread>

#include <typeinfo>

namespace
{

// Carries a batch's script through the engine's CompiledScript interface. Shared ownership keeps
// the handle object alive, but it still runs only while its batch is open.
class CBatchScript final : public CompiledScript
{
public:
    explicit CBatchScript(std::shared_ptr<const CScriptBatch::Script> script)
        : m_script(std::move(script))
    {}
    const CScriptBatch::Script* Get() const { return m_script.get(); }

private:
    std::shared_ptr<const CScriptBatch::Script> m_script;
};

// Also false when there is no application object, so such a thread gives up its context like a
// worker.
bool IsUiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && application->thread() == QThread::currentThread();
}

class CScriptCondition final : public CListingCondition
{
public:
    CScriptCondition(std::unique_ptr<CScriptBatch> batch, std::shared_ptr<const CScriptBatch::Script> script,
                     QString text)
        : m_batch(std::move(batch))
        , m_script(std::move(script))
        , m_text(std::move(text))
    {}

    ~CScriptCondition() override
    {
        // The order matters: DisposeThreadContext does nothing while a batch is open, and the
        // members would otherwise be destroyed only after this body, too late for the call below.
        m_script.reset();
        m_batch.reset();
        if (!IsUiThread())
            DisposeThreadContext();
    }

    CScriptCondition(const CScriptCondition&) = delete;
    CScriptCondition& operator=(const CScriptCondition&) = delete;

    // Runs the condition like a rename script but drops the name, extension and location it
    // yields; only the boolean result and the error text count.
    ConditionOutcome Evaluate(const ListItemData& item, int rowIndex, const FillParams& params) override
    {
        ScriptFileInfo info;
        // Current and original name are both taken from the listed item, so a condition sees them
        // equal.
        info.name = StripExtension(item.Name());
        info.origName = info.name;
        info.ext = GetExtension(item.Name());
        info.origExt = info.ext;
        info.folder = item.FolderPath();
        info.subDir = item.SubFolder();
        info.isDir = item.isFolder ? 1 : 0;
        info.itemIndex = rowIndex;
        info.item = &item;
        info.exifEnabled = params.readExif ? 1 : 0;
        info.loadSugar = params.includeSugarJs ? 1 : 0;
        info.loadDate = params.includeDateJs ? 1 : 0;
        QString newName;
        QString newExtension;
        QString newLocation;
        QString error;
        bool result = false;
        if (!RenameFileByScript(m_text, info, newName, newExtension, newLocation, error, &result, m_script.get()))
            return {ConditionOutcome::State::Failed, error};
        return {result ? ConditionOutcome::State::Passed : ConditionOutcome::State::Rejected, {}};
    }

private:
    std::unique_ptr<CScriptBatch> m_batch;
    std::shared_ptr<const CScriptBatch::Script> m_script;
    QString m_text;
};

} // namespace

CScriptHost::CScriptHost() = default;
CScriptHost::~CScriptHost() = default;

void CScriptHost::BeginRun()
{
    // A refused batch is pushed too, so that each EndRun pops its own: with a nested run the stack
    // holds two, and the inner EndRun leaves the outer batch in place.
    m_batches.push_back(std::make_unique<CScriptBatch>());
}

void CScriptHost::EndRun()
{
    if (!m_batches.empty())
        m_batches.pop_back();
}

std::unique_ptr<CompiledScript> CScriptHost::CompileScript(const QString& text, QString& error)
{
    if (m_batches.empty()) {
        error = QStringLiteral("Error initializing KVN JavaScript module");
        return nullptr;
    }
    std::shared_ptr<const CScriptBatch::Script> script = m_batches.back()->Compile(text, error);
    if (!script)
        return nullptr;
    return std::make_unique<CBatchScript>(std::move(script));
}

void CScriptHost::RunScriptCalls(const std::function<void()>& work)
{
    // Without an open batch the work still runs, so that each call in it can report its own error.
    if (m_batches.empty() || !m_batches.back()->IsOpen())
        work();
    else
        RunInScriptFrame(work);
}

bool CScriptHost::RenameFileByScript(const QString& scriptText, const ScriptFileInfo& info, QString& newName,
                                     QString& newExtension, QString& newLocation, QString& error, bool* result,
                                     const CompiledScript* script)
{
    if (m_batches.empty() || !m_batches.back()->IsOpen()) {
        error =
            m_batches.empty() ? QStringLiteral("Error initializing KVN JavaScript module") : m_batches.back()->Error();
        return false;
    }
    // Scripts this host compiled are of one final class: comparing the type is a pointer compare,
    // where a cast would search the class hierarchy on every item.
    const CScriptBatch::Script* batchScript = nullptr;
    // For a null script or one of another class batchScript stays null, and the run gets the text
    // alone.
    if (script != nullptr && typeid(*script) == typeid(CBatchScript))
        batchScript = static_cast<const CBatchScript*>(script)->Get();
    return ::RenameFileByScript(scriptText, info, newName, newExtension, newLocation, error, result, batchScript);
}

std::unique_ptr<CListingCondition> CScriptConditionFactory::Compile(const FillParams& params, QString& error) const
{
    auto batch = std::make_unique<CScriptBatch>();
    if (!batch->IsOpen()) {
        error = batch->Error();
        // A worker thread gives its slot back on failure as well, since no condition object will
        // exist to do it later.
        if (!IsUiThread())
            DisposeThreadContext();
        return nullptr;
    }
    std::shared_ptr<const CScriptBatch::Script> script = batch->Compile(params.condition, error);
    if (!script) {
        // The batch has to end first, or the context would stay and keep its slot.
        batch.reset();
        if (!IsUiThread())
            DisposeThreadContext();
        return nullptr;
    }
    return std::make_unique<CScriptCondition>(std::move(batch), std::move(script), params.condition);
}
