/*
 * Gives the notifications empty bodies, so HTMLRenderer can use a plain CHTMLProgress when it has
 * no host.
 */
#include "controls/htmlprogress.h"

void CHTMLProgress::OnProgress(int, int, int) {}
void CHTMLProgress::OnLinkClicked(const QString&) {}
void CHTMLProgress::OnHover(bool, const QString&) {}
void CHTMLProgress::OnTitle(const QString&) {}
void CHTMLProgress::InvalidateDocRect(const QRect&) {}
