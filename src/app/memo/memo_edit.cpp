#include "memo_edit.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace zuna::memo {

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    QFont font(QStringLiteral("IPAGothic"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(12);
    setFont(font);
    // One text line a visual line, so that a line number is a scroll step and the link's
    // line arithmetic holds.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets the scroll range run until the last line is the first visible one.
    setCenterOnScroll(true);
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
}

LineMetrics MemoEdit::lineMetrics() const {
    LineMetrics m;
    const qreal dpr = viewport()->devicePixelRatioF();
    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid()) return m;
    const QRectF r = blockBoundingGeometry(first).translated(contentOffset());
    const QTextLayout* layout = first.layout();
    const qreal lineY = r.top() + (layout && layout->lineCount() ? layout->lineAt(0).y() : 0);
    // Between the tops of two neighbouring lines where there are two, as the layout has them.
    qreal h = layout && layout->lineCount() ? layout->lineAt(0).height() : 0;
    const QTextBlock next = first.next();
    if (next.isValid()) h = blockBoundingGeometry(next).top() - blockBoundingGeometry(first).top();
    if (h <= 0) h = fontMetrics().lineSpacing();
    m.lineHeight = static_cast<int>(std::lround(h * dpr));
    m.firstLine = first.blockNumber();
    m.line0Top = static_cast<int>(std::lround(lineY * dpr)) - m.firstLine * m.lineHeight;
    return m;
}

void MemoEdit::scrollLines(qint64 lines) {
    QScrollBar* bar = verticalScrollBar();
    const qint64 v = std::clamp<qint64>(bar->value() + lines, bar->minimum(), bar->maximum());
    bar->setValue(static_cast<int>(v));
}

QString MemoEdit::text() const {
    // toPlainText() would turn no-break spaces into plain ones.
    QString t;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        if (b != document()->begin()) t += QLatin1Char('\n');
        t += b.text();
    }
    return t;
}

}  // namespace zuna::memo
