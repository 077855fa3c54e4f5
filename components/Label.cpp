#include "Label.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

struct Simulation {
    bool bold = false;
    bool italic = false;
};

// The font engine thickens and slants outline fonts by itself, but not a
// bitmap font without a bold or italic face (MS Sans Serif has only one), so
// for those the label does it as the old system did.
Simulation simulationFor(const QFont& font)
{
    const QString family = QFontInfo(font).family();
    if ((!font.bold() && !font.italic()) || QFontDatabase::isSmoothlyScalable(family))
        return {};
    bool hasBold = false;
    bool hasItalic = false;
    for (const QString& style : QFontDatabase::styles(family)) {
        hasBold = hasBold || QFontDatabase::bold(family, style);
        hasItalic = hasItalic || QFontDatabase::italic(family, style);
    }
    return {font.bold() && !hasBold, font.italic() && !hasItalic};
}

}

TLabel::TLabel(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QString TLabel::Caption() const { return caption; }

void TLabel::setCaption(const QString& text)
{
    if (text == caption)
        return;
    caption = text;
    adjustBounds();
    update();
}

bool TLabel::AutoSize() const { return autoSize; }

void TLabel::setAutoSize(bool on)
{
    autoSize = on;
    adjustBounds();
}

bool TLabel::WordWrap() const { return wordWrap; }

void TLabel::setWordWrap(bool on)
{
    wordWrap = on;
    adjustBounds();
    update();
}

Qt::Alignment TLabel::Alignment() const { return alignment; }

void TLabel::setAlignment(Qt::Alignment value)
{
    alignment = value & Qt::AlignHorizontal_Mask;
    update();
}

int TLabel::textFlags() const
{
    int flags = Qt::TextShowMnemonic | Qt::TextExpandTabs | Qt::AlignTop | int(alignment);
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QSize TLabel::sizeHint() const
{
    // An empty caption still measures as one blank, so the label keeps a
    // line's height and can be seen in a layout.
    const QString text = caption.isEmpty() || caption == QLatin1String("&") ? caption + QLatin1Char(' ') : caption;
    const QFontMetrics metrics(font());
    const int wrapWidth = wordWrap ? width() : 0;
    return metrics.boundingRect(QRect(0, 0, wrapWidth, 0), textFlags(), text).size();
}

void TLabel::adjustBounds()
{
    if (!autoSize)
        return;
    const QSize fit = sizeHint();
    // A wrapping label keeps its width and only grows downwards.
    resize(wordWrap ? width() : fit.width(), fit.height());
}

void TLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        adjustBounds();
    QWidget::changeEvent(event);
}

// A label shows through to its parent's colour: a panel's own Color if it
// has one, else the palette's.
QColor TLabel::backgroundColor() const
{
    const QVariant parentColor = parentWidget() ? parentWidget()->property("Color") : QVariant();
    return parentColor.canConvert<QColor>() ? parentColor.value<QColor>() : palette().color(QPalette::Window);
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
    const Simulation simulation = simulationFor(font());
    if (!simulation.bold && !simulation.italic) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), textFlags(), caption);
        return;
    }

    // Bold: the text once more, one pixel to the right. Italic: each pixel row
    // moved right by a quarter of its height above the line's baseline.
    QImage text(size(), QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::transparent);
    {
        QPainter textPainter(&text);
        textPainter.setFont(font());
        textPainter.setPen(palette().color(QPalette::WindowText));
        textPainter.drawText(text.rect(), textFlags(), caption);
        if (simulation.bold)
            textPainter.drawText(text.rect().translated(1, 0), textFlags(), caption);
    }
    if (!simulation.italic) {
        painter.drawImage(0, 0, text);
        return;
    }
    const QFontMetrics metrics(font());
    for (int y = 0; y < text.height(); ++y) {
        const int aboveBaseline = metrics.ascent() - 1 - y % metrics.lineSpacing();
        const int shift = aboveBaseline >= 0 ? aboveBaseline / 4 : -((3 - aboveBaseline) / 4);
        painter.drawImage(QPoint(shift, y), text, QRect(0, y, text.width(), 1));
    }
}
