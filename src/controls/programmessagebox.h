#pragma once

#include "app/processglobals.h"
#include "controls/htmllinkcommand.h"

#include <QString>

#include <functional>

class QWidget;

// Type flags of the program's message box: the usual button set, icon and default-button bits,
// and the box's own additions.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbAbortRetryIgnore = 0x2;
inline constexpr unsigned kMbYesNoCancel = 0x3;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbRetryCancel = 0x5;
inline constexpr unsigned kMbCancelTryContinue = 0x6;
inline constexpr unsigned kMbContinueAbort = 0x7;
inline constexpr unsigned kMbSkipSkipAllCancel = 0x8;
inline constexpr unsigned kMbIgnoreIgnoreAllCancel = 0x9;
inline constexpr unsigned kMbIconError = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconWarning = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr unsigned kMbDefButton2 = 0x100;
inline constexpr unsigned kMbDefButton3 = 0x200;
inline constexpr unsigned kMbDefButton4 = 0x300;
inline constexpr unsigned kMbSystemModal = 0x1000;
inline constexpr unsigned kMbHelp = 0x4000;
inline constexpr unsigned kMbSetForeground = 0x10000;
inline constexpr unsigned kMbTopmost = 0x40000;
inline constexpr unsigned kMbDontAskAgain = 0x01000000;
inline constexpr unsigned kMbDontTellAgain = 0x02000000;
inline constexpr unsigned kMbDontShowAgain = 0x04000000;
inline constexpr unsigned kMbYesToAll = 0x08000000;
inline constexpr unsigned kMbNoToAll = 0x10000000;
inline constexpr unsigned kMbNoResources = 0x20000000;
inline constexpr unsigned kMbNoSound = 0x40000000;

// Answers (button ids); a ticked check box adds its kind's bit, a countdown adds kMbTimeout.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdTryAgain = 10;
inline constexpr int kIdContinue = 11;
inline constexpr int kIdSkip = 14;
inline constexpr int kIdSkipAll = 15;
inline constexpr int kIdIgnoreAll = 16;
inline constexpr int kIdYesToAll = 19;
inline constexpr int kIdNoToAll = 20;
inline constexpr int kIdCustom1 = 23;
inline constexpr int kIdHelp = 300;
inline constexpr int kIdReport = 301;
inline constexpr int kIdCheckBox = 5555;
inline constexpr int kIdIcon = 1000;
inline constexpr int kIdMessage = 1001;
inline constexpr unsigned kMbTimeout = 0x80000000u;

/// What a caller may ask of the box beyond the type flags.
struct MessageBoxStyle
{
    /// When false only the colours and dark flags are taken.
    bool use = false;
    /// Added to (or, without `add`, replacing) the measured text size; 96-DPI pixels.
    int extraWidth = 0;
    int extraHeight = 0;
    bool add = true;
    /// 0 the plain HTML label, anything else the HTML view.
    int viewKind = 0;
    /// A JSON object: "background-color" (text), "auto-height" (bool), "border-size", "border-color".
    QString styleText;
    /// ColorRef, or -1 for the palette's.
    qint64 textColor = -1;
    qint64 backColor = -1;
    bool darkTitle = false;
    bool darkButtons = false;
    HtmlLinkCommandList links;
};

/// The full parameters of one box.
struct MessageBoxParams
{
    unsigned helpId = 0;
    /// Seconds until the default button presses itself (0 = none); 1000 or more count as 10.
    int countdownSeconds = 0;
    /// Seconds during which the buttons stay disabled; 1000 or more count as 10.
    int disabledSeconds = 0;
    /// Screen position; both 0 = centred over the owner.
    int x = 0;
    int y = 0;
    /// Bit 0: buttons right-aligned.
    unsigned options = 0;
    /// Up to four captions separated by line feeds; they replace the button set (ids 23 to 26).
    QString customButtons;
    QString reportCaption;
    quintptr reportData = 0;
    std::function<void(const QString& text, quintptr data)> reportCallback;
    qint64 textColor = -1;
    qint64 backColor = -1;
    bool darkTitle = false;
    bool darkButtons = false;
    /// The message is HTML.
    bool html = false;
    int extraWidth = 0;
    int extraHeight = 0;
    bool add = true;
    /// 1 the HTML label, 2 the HTML view.
    int viewMode = 0;
    QString styleText;
    HtmlLinkCommandList links;
};

/// The usual way to show a message: with dark mode off the toolkit's standard message box (the
/// text shown as plain text), with it on the program's own box with the product name as title.
/// Returns the pressed button's id.
int ShowAppMessageBox(const QString& text, unsigned type);
/// The same with a caption of its own in place of the product name.
int ShowAppMessageBox(const QString& text, unsigned type, const QString& caption);

/// The program's own box; the caption is always the product name. Without a style record and in
/// dark mode the dark colours are used.
int ShowStyledMessageBox(QWidget* owner, const QString& text, unsigned type, const QString& caption,
                         const MessageBoxStyle* style);

/// An information box whose HTML text may hold "command://" links that run `links`; its height
/// fits the text.
int ShowInfoMessageBox(const QString& html, QWidget* owner, const HtmlLinkCommandList& links);

/// The program's own box with an HTML text whose height fits the text; no owner.
int ShowAutoHeightMessageBox(const QString& html, unsigned type);

/// ShowStyledMessageBox without owner and style.
int ShowPlainStyledMessageBox(const QString& text, unsigned type);

/// Builds and runs the box. With both kMbSystemModal and kMbIconError the standard box is shown
/// instead. An empty caption becomes "Error".
int ShowProgramMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type,
                          const MessageBoxParams* params);
