#include "engine/nameengine.h"

#include "engine/criteriaorder.h"
#include "engine/enginetr.h"
#include "engine/namesegment.h"
#include "engine/scriptfileinfo.h"
#include "engine/textreuse.h"
#include "toolkit/pathfunctions.h"

#include <QCoreApplication>
#include <QStringBuilder>

#include <algorithm>
#include <bit>

namespace
{
IRecomputeHooks& DefaultHooks()
{
    static IRecomputeHooks hooks;
    return hooks;
}

QString NameAndExtension(const QString& name, const QString& extension)
{
    return QStringLiteral("Name=") + name + QStringLiteral(", Extension=") + extension;
}

// "Finished Group  1." ... "Finished Group 11.": the number is right-aligned in two places.
QString GroupTraceLine(quint32 group, const QString& name, const QString& extension)
{
    return QStringLiteral("Finished Group %1. ").arg(group, 2) + NameAndExtension(name, extension) + u'\n';
}

/// Where the last "." of `text` is, -1 when it has none: looked for from the end, where a name's
/// extension puts it a few characters away.
qsizetype LastDot(QStringView text)
{
    for (qsizetype i = text.size(); i > 0;)
        if (text[--i] == u'.')
            return i;
    return -1;
}

/// What QString::fromRawData gives, made here rather than by a call per row.
QString RawText(const char16_t* units, qsizetype size)
{
    return QString(QString::DataPointer::fromRawData(units, size));
}

/// A part of the working name as the script step hands it to the host, which may keep it past the
/// step: the listed part when it holds the same characters, the part itself when it owns its
/// buffer, else a copy (a part may still borrow the row's name). Most items take the first two ways
/// and so cost no allocation.
QString OwnedText(const QString& part, const QString& listed)
{
    if (!part.isEmpty() && QStringView(part) == QStringView(listed))
        return listed;
    if (part.capacity() > 0)
        return part;
    return QString(part.constData(), part.size());
}

} // namespace

CNameEngine::CNameEngine()
    : m_hooks(&DefaultHooks())
{}

CNameEngine::~CNameEngine() = default;

void CNameEngine::SetHooks(IRecomputeHooks* hooks)
{
    m_hooks = hooks != nullptr ? hooks : &DefaultHooks();
}

const QString& CNameEngine::ComputeNewName(QString& newName, NewNameContext& context, QString& newLocation,
                                           int& debugShown, int* scriptError, int* scriptCancel)
{
    // The previous new name's text, once nobody else holds it, is where this one gets made.
    if (newName.isDetached())
        context.nameBuffer.swap(newName);
    // RegEx alone, as the run's first row found: the steps below for such a row, without what the
    // other criteria, a rename pair, the trace and the script need.
    if (context.regexAlone && context.itemIndex != context.traceItemIndex && m_renamePairs.IsEmpty()) {
        QString name;
        QString extension;
        SplitListedName(context, IgnoresExtension(context), name, extension);
        context.extensionSize = extension.size();
        int pcreResult = 0;
        ApplyRegEx(context, name, pcreResult, false);
        JoinExtension(context, name, extension);
        newName = std::move(name);
        return newName;
    }
    const bool tracing = context.itemIndex == context.traceItemIndex;
    QString trace;
    QString* traceOut = tracing ? &trace : nullptr;

    // The row's name, or the imported pair's new name for it.
    QString name;
    bool paired = false;
    if (tracing)
        trace += QStringLiteral("Original name: ") + context.itemName + u'\n';

    if (!m_renamePairs.IsEmpty()) {
        QString value;
        paired = m_renamePairs.Lookup(context.itemName, context.folderPath, value);
        if (paired)
            name = value;
        if (tracing)
            trace += paired ? QStringLiteral("Imported New Name=") + value + u'\n'
                            : QStringLiteral("Name not found in Imported Rename Pairs\n");
    }

    const bool ignoreExtension = IgnoresExtension(context);
    QString extension;
    if (!paired) {
        SplitListedName(context, ignoreExtension, name, extension);
    } else {
        // The same split as GetExtension and StripExtension, with one search for the dot.
        context.listedDot = -2;
        const qsizetype dot = ignoreExtension ? -1 : LastDot(name);
        if (dot >= 0) {
            extension = name.sliced(dot);
            name = name.first(dot);
        }
    }
    if (tracing)
        trace += QStringLiteral("Components: ") + NameAndExtension(name, extension) + QStringLiteral("\n\n");

    context.extensionSize = extension.size();
    const std::vector<quint32>& order = context.criteriaOrder.empty() ? g_CriteriaOrder : context.criteriaOrder;
    NameSegment segment;
    bool segmentApplied = false;
    bool skipRest = false;
    QString removedText;
    // The places of the order where a row has something to do, found on the first row of the run:
    // a row that is not traced passes over the others.
    if (!context.orderStepsKnown) {
        context.orderSteps = 0;
        for (size_t j = 0; j < order.size() && j < 32; ++j) {
            const quint32 group = order[j];
            if ((static_cast<int>(j) == context.nameSegmentPosition && context.IsActive(PanelId::NameSegment)) ||
                context.IsGroupActive(group) || (group == 3 && m_criteria.characterTranslation != 0))
                context.orderSteps |= 1u << j;
        }
        // RegEx alone (the rule of many a run): the next rows go to it straight (see above).
        context.regexAlone = order.size() <= 32 && std::has_single_bit(context.orderSteps) &&
                             order[static_cast<size_t>(std::countr_zero(context.orderSteps))] == 1 &&
                             !context.IsActive(PanelId::NameSegment) && !ScriptStepActive(context);
        context.orderStepsKnown = true;
    }
    const bool allSteps = tracing || order.size() > 32;
    // Only the places with something to do: the next one is the lowest bit left.
    quint32 stepsLeft = context.orderSteps;
    for (size_t j = 0; j < order.size(); ++j) {
        if (!allSteps) {
            if (stepsLeft == 0)
                break;
            j = static_cast<size_t>(std::countr_zero(stepsLeft));
            stepsLeft &= stepsLeft - 1;
        }
        if (static_cast<int>(j) == context.nameSegmentPosition && !segmentApplied &&
            context.IsActive(PanelId::NameSegment)) {
            const SegmentOutcome outcome =
                CutNameSegment(m_criteria.segmentFrom, m_criteria.segmentTo, name, segment, traceOut, extension);
            if (outcome == SegmentOutcome::NotFound || outcome == SegmentOutcome::OutOfBounds) {
                skipRest = true;
                break;
            }
            segmentApplied = outcome == SegmentOutcome::Applied;
        }
        const quint32 group = order[j];
        if (group < 1 || group > 11)
            continue;
        const bool active = context.IsGroupActive(group);
        int pcreResult = 0;
        if (active) {
            switch (group) {
            case 1:
                ApplyRegEx(context, name, pcreResult, segmentApplied);
                break;
            case 2:
                ApplyName(name);
                break;
            case 3:
                ApplyReplace(context, name);
                break;
            case 4:
                ApplyCase(context, name);
                break;
            case 5:
                ApplyRemove(context, name, removedText);
                break;
            case 6:
                ApplyMoveCopy(name);
                break;
            case 7:
                ApplyAdd(context, name, removedText);
                break;
            case 8:
                ApplyAutoDate(context, name);
                break;
            case 9:
                ApplyFolderName(context, name);
                break;
            case 10:
                ApplyNumbering(context, name);
                break;
            default:
                ApplyExtension(extension);
                break;
            }
        }
        if (tracing) {
            trace += GroupTraceLine(group, name, extension);
            if (group == 1 && active) {
                if (context.regexPcre) {
                    if (pcreResult == -1)
                        trace += QStringLiteral("No match found for Regular Expression\n");
                    else if (pcreResult < -1)
                        trace += QStringLiteral("Regular Expression error.\n");
                }
                if (context.regexInvalid)
                    trace += QStringLiteral("The Regular Expression is invalid.\n");
            }
        }
        if (group == 3 && m_criteria.characterTranslation != 0) {
            ApplyCharacterTranslations(name);
            if (tracing)
                trace +=
                    QStringLiteral("Finished Character Translations. ") + NameAndExtension(name, extension) + u'\n';
        }
    }

    if (!skipRest) {
        if (ScriptStepActive(context) && (scriptCancel == nullptr || *scriptCancel == 0)) {
            // The listed name's parts are only handed to the script, so they are split only here.
            const QString listedName = ignoreExtension ? context.itemName : StripExtension(context.itemName);
            const QString listedExtension = ignoreExtension ? QString() : GetExtension(context.itemName);
            RunScriptStep(context, listedName, listedExtension, name, extension, newLocation, trace, tracing,
                          scriptError, scriptCancel);
            if (tracing)
                trace += QStringLiteral("Finished Processing JavaScript. ") + NameAndExtension(name, extension) + u'\n';
        }
        if (segmentApplied)
            name = segment.savedName.left(segment.start) + name + segment.savedName.mid(segment.end + 1);
    }

    JoinExtension(context, name, extension);
    if (tracing) {
        trace += QStringLiteral("\n最终名称: ") + name;
        m_hooks->ShowAppMessageBox(trace, MessageBoxFlags::kIconInformation);
        debugShown = 1;
    }
    newName = std::move(name);
    return newName;
}

bool CNameEngine::IgnoresExtension(const NewNameContext& context) const
{
    return context.isFolder != 0 ? m_options.ignoreFolderExtensions != 0 : m_options.ignoreFileExtensions != 0;
}

void CNameEngine::SplitListedName(NewNameContext& context, bool ignoreExtension, QString& name, QString& extension)
{
    // The same split as GetExtension and StripExtension, with one search for the dot.
    const qsizetype dot = ignoreExtension ? -1 : LastDot(context.itemName);
    context.listedDot = ignoreExtension ? -2 : dot;
    if (dot >= 0) {
        // Both parts borrow the row's name, which stays untouched until ComputeNewName returns:
        // most criteria make a new text anyway, and the first change of a part copies it. Neither
        // part leaves that call borrowed (the script step gets copies).
        const auto* const units = reinterpret_cast<const char16_t*>(context.itemName.constData());
        extension = RawText(units + dot, context.itemName.size() - dot);
        name = RawText(units, dot);
    } else {
        name = context.itemName;
    }
}

bool CNameEngine::ScriptStepActive(const NewNameContext& context) const
{
    return context.IsActive(PanelId::Special) && m_criteria.javascriptRenaming != 0 && !m_criteria.script.isEmpty();
}

void CNameEngine::JoinExtension(NewNameContext& context, QString& name, const QString& extension)
{
    // A name that comes out as the row's current name shares that name's text, so that unchanged
    // rows hold no second copy. Any other name is made in one allocation of its final size rather
    // than grown in place (see ApplyNumbering); views, because a sum of two QStrings copies the
    // first and grows it.
    const QString& current = context.itemName;
    if (name.size() + extension.size() == current.size() && current.startsWith(name) && current.endsWith(extension)) {
        if (name.isDetached() && !context.nameBuffer.isDetached())
            context.nameBuffer.swap(name);
        name = current;
    } else if (!extension.isEmpty() && name.isDetached() && name.capacity() - name.size() >= extension.size()) {
        // Room left for it by the last criterion (see ApplyNumbering): copied straight in.
        const qsizetype at = name.size();
        SetTextLength(name, at + extension.size());
        std::copy_n(extension.constData(), extension.size(), name.data() + at);
    } else if (!extension.isEmpty())
        name = QStringView(name) % QStringView(extension);
}

void CNameEngine::RunScriptStep(NewNameContext& context, const QString& listedName, const QString& listedExtension,
                                QString& name, QString& extension, QString& newLocation, QString& trace, bool tracing,
                                int* scriptError, int* scriptCancel)
{
    ScriptFileInfo info;
    info.name = OwnedText(name, listedName);
    info.origName = listedName;
    info.folder = context.folderPath;
    info.ext = OwnedText(extension, listedExtension);
    info.origExt = listedExtension;
    info.numberText = context.numberText;
    info.location = m_criteria.newLocationPath;
    info.subDir = context.subFolder;
    info.autoDate = context.autoDateTime;
    info.isDir = context.isFolder == 16 ? 1 : 0;
    info.itemIndex = context.itemIndex;
    info.counter = static_cast<quint32>(context.itemCount);
    if (m_rows != nullptr) {
        info.item = m_rows->GetItemRecord(context.itemIndex);
        info.exifEnabled = m_rows->GetReadExif() ? 1 : 0;
    }
    info.loadSugar = m_options.includeSugarJs;
    info.loadDate = m_options.includeDateJs;

    for (;;) {
        QString error = context.scriptError;
        if (error.isEmpty()) {
            if (m_script == nullptr) {
                error = QStringLiteral("没有可用的脚本引擎");
            } else {
                QString scriptName;
                QString scriptExtension;
                QString scriptLocation;
                if (m_script->RenameFileByScript(m_criteria.script, info, scriptName, scriptExtension, scriptLocation,
                                                 error, nullptr, context.script.get())) {
                    name = scriptName;
                    extension = scriptExtension;
                    newLocation = scriptLocation;
                    return;
                }
            }
        }
        if (scriptError != nullptr)
            *scriptError = 1;
        const QString question =
            Engine::Tr("Javascript 错误\r\n\r\n文件: %1\r\n\r\n%2\r\n\r\n你想重试吗?").arg(listedName, error);
        const int answer = m_hooks->ShowAppMessageBox(question, MessageBoxFlags::kYesNoCancel);
        // A compile error does not go away by trying again; only a run error is retried.
        if ((answer == MessageBoxFlags::kIdYes || answer == MessageBoxFlags::kIdOk) && context.scriptError.isEmpty())
            continue;
        if (answer == MessageBoxFlags::kIdCancel && scriptCancel != nullptr)
            *scriptCancel = 1;
        if (tracing)
            trace += QStringLiteral("JavaScript 错误: ") + error + u'\n';
        return;
    }
}
