#pragma once
// Can a user read what a window shows? The window is drawn offscreen as it stands and each text on it is
// looked at in the picture: a text whose pixels do not stand out from the colour behind it is unreadable,
// whatever palette or style sheet put it there.
#include <QStringList>

class QWidget;

namespace korva::test {

// Draws `window` (shown first when it is not) and returns every text on it that does not read, one line
// each as "objectName: text (what is wrong)". Looked at: every visible label, push button, tick box and
// radio button with text, group box title, entry box, choice box, and the cells and column captions of
// list views, and the title and axis labels of charts; a chart's text must also be in a font of at least
// 10 pixels, whole and inside its view. Tick boxes and radio buttons (widgets and list cells) must also
// show their box when unticked;
// a ticked one is unticked for a moment, without signals, to look at it. A text reads when at least a few of
// its area's pixels differ in luminance from the area's commonest colour by a clear margin. Only what the
// widget shows is looked at: a part covered by an opaque sibling (a child window in front) is left out.
// With KORVA_SHOTS naming a folder, every picture looked at is also saved there.
QStringList unreadableTexts(QWidget* window);

// Fails the running test, naming each unreadable text, unless every text of `window` reads.
void expectReadable(QWidget* window);

} // namespace korva::test
