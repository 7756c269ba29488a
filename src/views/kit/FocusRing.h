#pragma once

#include <QtGlobal>

class QWidget;

// The keyboard focus ring every focusable custom control shows: a line in the highlight colour just
// outside the control's shape, so it covers nothing of a tightly drawn text or symbol. On a scroll area
// (a Tab stop, for scrolling by keys) it goes round the inside of the viewport.
namespace FocusRing
{
// Whether `control` shows the ring: it has the focus, and the keyboard (Tab or a shortcut) has moved
// the focus in its window, the rule by which Qt's styles show the focus of the standard controls. A
// window that opens or a click gives the focus without showing it.
[[nodiscard]] bool isShown(const QWidget &control);

// Makes `control` show the ring while `isShown` holds. The ring follows a rounded panel that covers the
// whole control, else the control's rectangle with corners of `radius`.
void attach(QWidget *control, qreal radius = 4);
} // namespace FocusRing
