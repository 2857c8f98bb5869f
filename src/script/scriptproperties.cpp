/*
 * Equips a script's global object with accessors for the current file, settable outputs and the
 * host functions, and supplies helpers that turn Qt texts and times into script values. A read
 * calls a getter, which looks at the current record and texts at that moment, so one global can
 * serve many files in turn. An assignment to an output stores a string in the thread's rooted
 * slots, which the run empties before the script starts and reads after it ends. Assigning to the
 * other properties throws.
 */
#include "engine/scriptfileinfo.h"
#include "script/scriptinternal.h"

#include <js/Date.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>

#include <QDateTime>

using namespace ScriptInternal;

namespace
{

// Serves as the template argument of the accessors. A new value also needs a case in PropertyName
// and Getter and a line in BuildScriptGlobals, and a new output needs its own branch in OutputOf.
enum class Property
{
    Name,
    OrigName,
    Ext,
    OrigExt,
    Counter,
    Location,
    SubDir,
    NewName,
    NewExt,
    NewLocation,
};

// Gives the spelling scripts must use, which is case-sensitive. It also begins the message of
// ReadOnlySetter.
const char* PropertyName(Property property)
{
    switch (property) {
    case Property::Name:
        return "name";
    case Property::OrigName:
        return "origName";
    case Property::Ext:
        return "ext";
    case Property::OrigExt:
        return "origExt";
    case Property::Counter:
        return "counter";
    case Property::Location:
        return "location";
    case Property::SubDir:
        return "subDir";
    case Property::NewName:
        return "newName";
    case Property::NewExt:
        return "newExt";
    case Property::NewLocation:
        return "newLocation";
    }
    return "";
}

/// The output a property names.
constexpr ScriptOutput OutputOf(Property property)
{
    // Anything but the first two falls to NewLocation, so only the three output properties may be
    // passed.
    return property == Property::NewName  ? ScriptOutput::NewName
           : property == Property::NewExt ? ScriptOutput::NewExt
                                          : ScriptOutput::NewLocation;
}

/// The output's value as the script sees it: what it set, else the file's own value.
bool ReturnOutput(JSContext* cx, const JS::CallArgs& args, Property property)
{
    // Null means that the script has not assigned the output. An assigned empty string is not
    // null, so after newExt = "" a read gives "" and not the file's extension. The raw pointer
    // goes straight into the return slot, with no allocation between that could start a
    // collection.
    if (JSString* set = CurrentThread().Output(OutputOf(property))) {
        args.rval().setString(set);
        return true;
    }
    const ScriptFileTexts& file = CurrentTexts();
    switch (property) {
    case Property::NewName:
        return ReturnText(cx, args, CurrentRecord().name);
    case Property::NewExt:
        return ReturnText(cx, args, file.ext);
    default:
        return ReturnText(cx, args, file.location);
    }
}

// The engine calls a getter with no hint of which property was read, so each property gets its own
// instance with the answer built in.
template <Property P>
bool Getter(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const ScriptFileTexts& file = CurrentTexts();
    switch (P) {
    case Property::Name:
        return ReturnText(cx, args, CurrentRecord().name);
    case Property::OrigName:
        return ReturnText(cx, args, CurrentRecord().origName);
    case Property::Ext:
        return ReturnText(cx, args, file.ext);
    case Property::OrigExt:
        return ReturnText(cx, args, file.origExt);
    case Property::Counter:
        args.rval().setNumber(static_cast<double>(CurrentRecord().counter));
        return true;
    case Property::Location:
        // Reading location throws when none is set, while newLocation gives empty text in the same
        // state.
        if (file.location.isEmpty())
            return Throw(cx, QStringLiteral("'location' variable is not available. Set location in "
                                            "\"复制/移动到另一个位置 (13)\" in Korvane"));
        return ReturnText(cx, args, file.location);
    case Property::SubDir:
        return ReturnText(cx, args, file.subDir);
    case Property::NewName:
    case Property::NewExt:
    case Property::NewLocation:
        return ReturnOutput(cx, args, P);
    }
    return true;
}

// Without a setter, a script outside strict mode would have its assignment ignored silently.
// Throwing makes the mistake visible and, for three of the properties, names the output to use
// instead.
template <Property P>
bool ReadOnlySetter(JSContext* cx, unsigned, JS::Value*)
{
    QString text = QString::fromLatin1(PropertyName(P));
    text += QStringLiteral(" is a constant, its value can not be changed.");
    if (P == Property::Name)
        text += QStringLiteral(" To change object's name use newName.");
    else if (P == Property::Ext)
        text += QStringLiteral(" To change object's extension use newExt.");
    else if (P == Property::Location)
        text += QStringLiteral(" To change object's location use newLocation.");
    return Throw(cx, text);
}

// The value becomes text at the moment of assignment: newName = 5 stores "5", and later changes to
// an assigned object have no effect.
template <Property P>
bool OutputSetter(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // A value whose text form throws (a Symbol, an object with a throwing toString) ends the run
    // with that exception, as any other script error does.
    JSString* string = JS::ToString(cx, args.get(0));
    if (string == nullptr)
        return false;
    // The slot is a persistent root, which keeps the string alive after this call until the run
    // has read it.
    CurrentThread().Output(OutputOf(P)) = string;
    args.rval().setUndefined();
    return true;
}

template <Property P>
bool DefineReadOnly(JSContext* cx, JS::HandleObject global)
{
    return JS_DefineProperty(cx, global, PropertyName(P), Getter<P>, ReadOnlySetter<P>, JSPROP_ENUMERATE);
}

template <Property P>
bool DefineOutput(JSContext* cx, JS::HandleObject global)
{
    return JS_DefineProperty(cx, global, PropertyName(P), Getter<P>, OutputSetter<P>, JSPROP_ENUMERATE);
}

// The number after each function only sets the length a script can read from it and enforces
// nothing, which is why object and its siblings count their arguments themselves. The closing
// entry marks the end for JS_DefineFunctions and must stay last.
const JSFunctionSpec kHostFunctions[] = {
    JS_FN("object", ObjectFunction, 1, JSPROP_ENUMERATE),
    JS_FN("exif", ExifFunction, 1, JSPROP_ENUMERATE),
    JS_FN("fileProperty", FilePropertyFunction, 1, JSPROP_ENUMERATE),
    JS_FN("filePropertyDate", FilePropertyDateFunction, 1, JSPROP_ENUMERATE),
    JS_FN("filePropertyNum", FilePropertyNumFunction, 1, JSPROP_ENUMERATE),
    JS_FN("alert", AlertFunction, 1, JSPROP_ENUMERATE),
    JS_FN("regEx", RegExFunction, 3, JSPROP_ENUMERATE),
    JS_FN("setEnv", SetEnvFunction, 2, JSPROP_ENUMERATE),
    JS_FN("getEnv", GetEnvFunction, 1, JSPROP_ENUMERATE),
    JS_FN("clipboard", ClipboardFunction, 0, JSPROP_ENUMERATE),
    JS_FN("include", IncludeFunction, 1, JSPROP_ENUMERATE),
    JS_FN("require", RequireFunction, 1, JSPROP_ENUMERATE),
    JS_FS_END,
};

} // namespace

namespace ScriptInternal
{

// Stops at the first definition that fails, so after false the global is only partly equipped and
// must not be used for scripts.
bool BuildScriptGlobals(JSContext* cx, JS::HandleObject global)
{
    return DefineReadOnly<Property::Name>(cx, global) && DefineReadOnly<Property::OrigName>(cx, global) &&
           DefineReadOnly<Property::Ext>(cx, global) && DefineReadOnly<Property::OrigExt>(cx, global) &&
           DefineReadOnly<Property::Counter>(cx, global) && DefineReadOnly<Property::Location>(cx, global) &&
           DefineReadOnly<Property::SubDir>(cx, global) && DefineOutput<Property::NewName>(cx, global) &&
           DefineOutput<Property::NewExt>(cx, global) && DefineOutput<Property::NewLocation>(cx, global) &&
           JS_DefineFunctions(cx, global, kHostFunctions);
}

bool ReturnText(JSContext* cx, const JS::CallArgs& args, const QString& text)
{
    JSString* string = MakeScriptString(cx, text);
    if (string == nullptr)
        return false;
    args.rval().setString(string);
    return true;
}

// Asking beyond the last argument is allowed: get() then yields undefined, which goes through the
// same conversion.
bool ArgumentText(JSContext* cx, const JS::CallArgs& args, unsigned index, QString& text)
{
    return ValueToText(cx, args.get(index), text);
}

bool SetDateResult(JSContext* cx, const JS::CallArgs& args, qint64 seconds)
{
    // Script dates count milliseconds, so 86400 seconds become 86400000, the start of 2 January
    // 1970 in UTC. TimeClip turns a time outside the range of script dates into an invalid date.
    JSObject* date = JS::NewDateObject(cx, JS::TimeClip(static_cast<double>(seconds) * 1000.0));
    if (date == nullptr)
        return false;
    args.rval().setObject(*date);
    return true;
}

// Replaces times before the year 1900 with 0 and leaves others alone: -3000000000 lies in 1874 and
// becomes 0, while -1000000000 lies in 1938 and stays. Times from 1970 on skip the calendar
// conversion.
qint64 ScriptDateSeconds(qint64 seconds)
{
    if (seconds < 0 && QDateTime::fromSecsSinceEpoch(seconds).date().year() < 1900)
        return 0;
    return seconds;
}

} // namespace ScriptInternal
