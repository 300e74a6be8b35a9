#pragma once
// Can a user read what a window shows? The window is drawn offscreen as it stands and each text on it is
// looked at in the picture: a text whose pixels do not stand out from the colour behind it is unreadable,
// whatever palette or style sheet put it there.
#include <QString>
#include <QStringList>

class QWidget;

namespace korva::test {

// Draws `window` (shown first when it is not) and returns every text on it that does not read, one line
// each as "objectName: text (what is wrong)". Looked at: every visible label, push button, tick box and
// radio button with text, group box title, entry box, choice box, and the cells and column captions of
// list views, and the title and axis labels of charts. A list cell must also show its text whole (not cut
// with "…"); a chart's text must be in a font of at least 10 pixels, whole, inside its view and clear of
// the chart's other texts. Tick boxes and radio buttons (widgets and list cells) must also show their box
// when unticked; a ticked one is unticked for a moment, without signals, to look at it. A text reads when at least a few of
// its area's pixels differ in luminance from the area's commonest colour by a clear margin. Only what the
// widget shows is looked at: a part covered by an opaque sibling (a child window in front) is left out.
// With KORVA_SHOTS naming a folder, every picture looked at is also saved there.
QStringList unreadableTexts(QWidget* window);

// Fails the running test, naming each unreadable text, unless every text of `window` reads.
void expectReadable(QWidget* window);

// Texts as long as a working shop has them, for the rows of the lists that are looked at (beside
// 13-digit goods numbers, 11-digit telephones and "yyyy-MM-dd HH:mm:ss" times).
inline const QString kLongGoodsName = QStringLiteral("农夫山泉饮用天然水550ml×24瓶整箱装");
inline const QString kLongCompany = QStringLiteral("北京华联综合超市供应链管理有限公司");
inline const QString kLongAddress = QStringLiteral("北京市朝阳区建国路88号现代城5号楼1201室");
inline const QString kLongEmail = QStringLiteral("wang.jianguo@hualian-supply.com.cn");

} // namespace korva::test
