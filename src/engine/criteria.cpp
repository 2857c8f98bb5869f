#include "engine/criteria.h"

bool IsCriteriaActiveByDefault(const KorvaneCriteria& criteria, int panelId)
{
    switch (panelId) {
    case PanelId::RegEx:
        return criteria.regexEnabled != 0;
    case PanelId::Name:
        return criteria.nameEnabled != 0;
    case PanelId::Replace:
        return criteria.replaceEnabled != 0;
    case PanelId::Case:
        return criteria.caseEnabled != 0;
    case PanelId::Remove:
        return criteria.removeEnabled != 0;
    case PanelId::MoveCopy:
        return criteria.moveCopyEnabled != 0;
    case PanelId::Add:
        return criteria.addEnabled != 0;
    case PanelId::AutoDate:
        return criteria.autoDateEnabled != 0;
    case PanelId::FolderName:
        return criteria.folderNameEnabled != 0;
    case PanelId::Numbering:
        return criteria.numberingEnabled != 0;
    case PanelId::Extension:
        return criteria.extensionEnabled != 0;
    case PanelId::NameSegment:
        return criteria.nameSegmentEnabled != 0;
    case PanelId::NewLocation:
        return !criteria.newLocationPath.isEmpty();
    case PanelId::Special:
        return criteria.changeCriteriaOrder != 0 || criteria.changeTimestamps != 0 || criteria.changeAttributes != 0 ||
               criteria.javascriptRenaming != 0 || criteria.characterTranslation != 0;
    default:
        return false;
    }
}
