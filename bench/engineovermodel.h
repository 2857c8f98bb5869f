#pragma once

#include "engine/nameengine.h"
#include "filelist/enginerows.h"
#include "filelist/filelistmodel.h"

#include <QItemSelectionModel>
#include <QString>

/// The engine over every row of a file-list model, all selected, as the window computes them,
/// replacing `replaced` by nothing: the baseline the window's recompute is measured against.
struct EngineOverModel
{
    EngineOverModel(CFileListModel& model, const QString& replaced)
        : selection(&model)
        , rows(model, &selection)
    {
        selection.select(QItemSelection(model.index(0, 0), model.index(model.rowCount() - 1, model.columnCount() - 1)),
                         QItemSelectionModel::Select);
        engine.SetHooks(&hooks);
        engine.SetRows(&rows);
        Replace(replaced);
    }
    void Replace(const QString& replaced)
    {
        KorvaneCriteria criteria;
        criteria.replaceText = replaced;
        engine.SetCriteria(criteria);
    }
    /// Puts `prefix` before every name instead (every name changes).
    void Prefix(const QString& prefix)
    {
        KorvaneCriteria criteria;
        criteria.addPrefix = prefix;
        engine.SetCriteria(criteria);
    }

    QItemSelectionModel selection;
    CFileListEngineRows rows;
    IRecomputeHooks hooks;
    CNameEngine engine;
};
