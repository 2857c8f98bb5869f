#pragma once

#include <memory>

class CFileMetadataSource;
class CListingConditionFactory;
class ICancelSource;
class IScriptHost;

/// What a rename session takes from outside the widget-free layers: the script host that runs the
/// JavaScript criterion, the factory of the listing's script conditions, the metadata reader shared
/// by the listing and the names, and where the long loops read Escape from. The program's start
/// builds it; a null member leaves that service out (no script, no condition, no metadata, no
/// cancel).
struct SessionServices
{
    std::shared_ptr<IScriptHost> scriptHost;
    std::shared_ptr<const CListingConditionFactory> conditions;
    std::shared_ptr<CFileMetadataSource> metadata;
    /// Borrowed; it must outlive the session's loops. Null: nothing cancels them.
    ICancelSource* cancel = nullptr;
};
