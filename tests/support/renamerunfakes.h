#pragma once

#include "engine/engineinterfaces.h"
#include "engine/recomputeoutcome.h"
#include "engine/renameinterfaces.h"
#include "engine/renamerun.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

/// One row of the fake file list the rename run reads.
struct FakeRenameRow
{
    RenameRowInfo info;
    bool selected = true;
    bool hasRecord = true;
    quint32 statusBits = 0;
    QString statusText;
    int newNameWrites = 0;
    qint64 timeTakenShown = 0;
};

/// The file list as the rename run sees it.
class FakeRenameRows : public IRenameRows
{
public:
    std::vector<FakeRenameRow> rows;
    bool filledDirectly = false;
    /// Called after SetItemName, with the number of renamed rows so far.
    std::function<void(int renamedSoFar)> onRenamed;
    int renamedCount = 0;

    /// Adds a row for the item `name` in `folder` that is to get `newName`.
    FakeRenameRow& Add(const QString& folder, const QString& name, const QString& newName, bool isFolder = false)
    {
        FakeRenameRow row;
        row.info.folderPath = folder;
        row.info.name = name;
        row.info.newName = newName;
        row.info.nameChanged = name != newName;
        row.info.isFolder = isFolder;
        rows.push_back(row);
        return rows.back();
    }
    FakeRenameRow& At(int row) { return rows.at(static_cast<size_t>(row)); }

    int GetNextSelectedItem(int after) const override
    {
        for (int i = after + 1; i < static_cast<int>(rows.size()); ++i)
            if (rows[static_cast<size_t>(i)].selected)
                return i;
        return -1;
    }
    bool GetRenameRow(int row, RenameRowInfo& info) override
    {
        if (row < 0 || row >= static_cast<int>(rows.size()) || !At(row).hasRecord)
            return false;
        info = At(row).info;
        return true;
    }
    bool GetNewNameChecks(int row, bool& invalid, bool& hasSeparator) const override
    {
        if (row < 0 || row >= static_cast<int>(rows.size()) || !rows[static_cast<size_t>(row)].hasRecord)
            return false;
        invalid = rows[static_cast<size_t>(row)].info.newNameInvalid;
        hasSeparator = rows[static_cast<size_t>(row)].info.newNameHasBackslash;
        return true;
    }
    void SetItemName(int row, const QString& name) override
    {
        At(row).info.name = name;
        ++renamedCount;
        if (onRenamed)
            onRenamed(renamedCount);
    }
    void SetItemNewName(int row, const QString& name) override
    {
        At(row).info.newName = name;
        ++At(row).newNameWrites;
    }
    void SetItemStatus(int row, quint32 bits, const QString& text) override
    {
        At(row).statusBits |= bits;
        At(row).statusText = text;
    }
    void SetItemCreated(int row, qint64 time) override { At(row).info.created = time; }
    void SetItemModified(int row, qint64 time) override { At(row).info.modified = time; }
    void SetItemAccessed(int row, qint64 time) override { At(row).info.accessed = time; }
    void SetItemAttributes(int row, quint32 attributes) override { At(row).info.attributes = attributes; }
    void SetItemTimeTakenSource(int row, int source, qint64 time) override
    {
        At(row).info.timeTakenSource = source;
        At(row).timeTakenShown = time;
    }
    bool IsFilledDirectly() const override { return filledDirectly; }
};

/// One question the run asked.
struct AskedQuestion
{
    RenameQuestionKind kind;
    QString text;
    unsigned flags;
};

/// The main window's side, answering every question from a script and recording what was asked.
class ScriptedRenameUi : public IRenameRunUi
{
public:
    std::deque<RenameAnswer> answers;
    std::vector<AskedQuestion> asked;
    QStringList statusTexts;
    bool previewAnswer = false;
    int previewShown = 0;
    RenameWorkList previewList;
    PreviewRecord previewRecord;

    /// Queues a plain button answer.
    ScriptedRenameUi& Then(int button)
    {
        RenameAnswer answer;
        answer.button = button;
        answers.push_back(answer);
        return *this;
    }
    ScriptedRenameUi& Then(const RenameAnswer& answer)
    {
        answers.push_back(answer);
        return *this;
    }
    QStringList AskedTexts() const
    {
        QStringList texts;
        for (const AskedQuestion& question : asked)
            texts.append(question.text);
        return texts;
    }

    /// What happens meanwhile, before a question is answered.
    std::function<void()> onAsk;
    RenameAnswer Ask(const RenameQuestion& question) override
    {
        if (onAsk)
            onAsk();
        asked.push_back({question.kind, question.text, question.flags});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << question.text.toStdString();
            return {};
        }
        RenameAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool ShowPreviewDialog(const RenameWorkList& list, const PreviewRecord& record) override
    {
        ++previewShown;
        previewList = list;
        previewRecord = record;
        return previewAnswer;
    }
    void SetStatusText(const QString& text, bool flash) override
    {
        Q_UNUSED(flash);
        statusTexts.append(text);
    }
    /// The run's progress reports, in order.
    std::vector<RenameProgress> progress;
    /// What the window's events do while the run reports its progress.
    std::function<void()> onProgress;
    void ReportProgress(const RenameProgress& report) override
    {
        progress.push_back(report);
        if (onProgress)
            onProgress();
    }
};

/// The Escape key, pressed when the test says so.
class FakeEscape : public ICancelSource
{
public:
    bool down = false;
    bool IsDown() override { return down; }
    void WaitForRelease() override {}
};

/// What a recompute that found `changed` rows to rename leaves for the run to read.
inline RecomputeOutcome NamesToRename(qint64 changed = 1)
{
    RecomputeOutcome names;
    names.status = RecomputeStatus::Computed;
    names.anyItemChanged = changed > 0;
    names.changedItemCount = changed;
    return names;
}

/// The options of a run that asks nothing before it starts (no warning, no confirmation).
inline RenameRunOptions UnaskedOptions()
{
    RenameRunOptions options;
    options.displayWarningMessage = 0;
    options.displayConfirmationMessage = 0;
    return options;
}

/// Wires a rename run to the fakes a test drives it with.
inline void WireRun(CRenameRun& run, FakeRenameRows& rows, ScriptedRenameUi& ui, FakeEscape& escape)
{
    run.SetRows(&rows);
    run.SetUi(&ui);
    run.SetCancelSource(&escape);
}
