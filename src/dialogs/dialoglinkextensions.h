#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
struct EngineOptions;

/// Whether `pair` ("main>linked") names a usable linked-extension pair: both sides non-empty after
/// trimming blanks. Otherwise `message` (when given) says which side is missing. The pair itself
/// is not changed; a linked side with commas counts as one text.
bool ParseLinkedExtensionPair(const QString& pair, QString* message = nullptr);

/// Edits the two sides of the linked-extension pair of the option Link Files by Extension. The
/// opener sets Pair() before exec() and reads it after Accepted. OK with both sides empty keeps
/// the pair it came in with; a pair with one side missing is refused with a message box and the
/// dialog stays open. UI thread.
class CDialogLinkExtensions : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogLinkExtensions(QWidget* parent = nullptr);

    void SetPair(const QString& pair);
    QString Pair() const { return m_pair; }

    void accept() override;

private:
    QString m_pair;
    QLineEdit* m_main = nullptr;
    QLineEdit* m_linked = nullptr;
};

/// The command "按扩展名链接文件(&K)...": flips the option; when it became on, asks for the pair.
/// A usable pair after OK is stored and the option stays on; otherwise (an unusable pair) the
/// option goes off and the pair is emptied; Cancel turns the option off and keeps the pair. The
/// caller then refreshes its indicators and recomputes.
void RunLinkedExtensionsCommand(QWidget* parent, EngineOptions& options);
