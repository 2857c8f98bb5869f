#pragma once

#include <QString>

#include <memory>
#include <optional>

class IMetadataSource;
class CListingMetadataSource;

/// What a script's alert and clipboard functions reach of the user interface. Start-up sets the UI
/// library's implementation; without one, alert shows nothing and clipboard gives the empty text.
/// Both may be called on any thread that runs scripts; the implementation carries the work out on
/// the UI thread and returns when it is done.
class IScriptUserInterface
{
public:
    virtual ~IScriptUserInterface() = default;
    /// Shows `text` in a box with the caption "Alert" and an OK button; returns when it is closed,
    /// or earlier when `stopRequested` answers true (the run was ended meanwhile).
    virtual void Alert(const QString& text, const std::function<bool()>& stopRequested) = 0;
    /// The text on the clipboard; empty when there is none.
    virtual QString ClipboardText() = 0;
};

/// The services the script functions use, set once at start-up (and by tests). Every pointer may
/// be null: the functions then find no value.
struct ScriptHostServices
{
    /// The "exif:", "hash:" and file-property maps of fileProperty and its kin. Must be thread-safe.
    std::shared_ptr<IMetadataSource> metadata;
    /// The EXIF reader that exif() uses for a file without a list row. Must be thread-safe.
    std::shared_ptr<const CListingMetadataSource> listingMetadata;
    std::shared_ptr<IScriptUserInterface> userInterface;
    /// The folder that include and require start from, ending in "/"; empty: the program's folder.
    QString programFolder;
};

/// Replaces the services. Call while no script runs (start-up, tests).
void SetScriptHostServices(ScriptHostServices services);
/// A copy of the services.
ScriptHostServices GetScriptHostServices();

/// The script environment of setEnv and getEnv: a table of the program's own, guarded by a mutex,
/// that every later script of the process sees. The process environment is never changed, so a
/// script cannot change what programs the program starts. False when the name is empty or holds
/// "=" (the rule of environment names).
bool SetScriptEnvironmentValue(const QString& name, const QString& value);
/// The value setEnv gave `name`, else the process environment's; nullopt when neither has it.
std::optional<QString> GetScriptEnvironmentValue(const QString& name);
