#pragma once

#include "controls/programmessagebox.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

/// The layout of one message box: its button texts, message size, icon, buttons and check box,
/// in pixels scaled by the DPI scale. Built from the call's text, flags and parameters; the
/// running box (CProgramMessageDialog) places its controls from it. Needs only font metrics.
class CXDialogTemplate
{
public:
    enum class Kind
    {
        Icon,
        Message,
        Button,
        CheckBox,
    };
    /// One control of the box.
    struct Control
    {
        Kind kind = Kind::Button;
        int id = 0;
        QRect rect;
        QString text;
        bool isDefault = false;
    };
    // Box flags.
    static constexpr int kAskBox = 1;
    static constexpr int kTellBox = 2;
    static constexpr int kShowBox = 4;
    static constexpr int kHasCancel = 8;
    static constexpr int kOkOnly = 0x10;

    CXDialogTemplate(const QString& text, const QString& caption, unsigned type, const MessageBoxParams& params,
                     const QFont& font);
    virtual ~CXDialogTemplate() = default;

    /// The built-in caption of a string id 9001 to 9019.
    static QString ButtonCaption(int stringId);

    const std::vector<Control>& Controls() const { return m_controls; }
    QSize DialogSize() const { return m_size; }
    int DefaultButtonId() const { return m_defaultId; }
    int DefaultButtonNumber() const { return m_defaultNumber; }
    int ButtonCount() const { return m_buttonCount; }
    bool HasFlag(int flag) const { return (m_boxFlags & flag) != 0; }
    const QString& Text() const { return m_text; }
    const QString& Caption() const { return m_caption; }
    unsigned Type() const { return m_type; }
    const MessageBoxParams& Params() const { return m_params; }
    /// The icon's size (0 when the box has none).
    int IconSize() const { return m_iconSize; }

private:
    int Scaled(int value) const;

    QString m_text;
    QString m_caption;
    unsigned m_type;
    MessageBoxParams m_params;
    std::vector<Control> m_controls;
    QSize m_size;
    int m_defaultId = 0;
    int m_defaultNumber = 1;
    int m_buttonCount = 0;
    int m_boxFlags = 0;
    int m_iconSize = 0;
};
