#include "Label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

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
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), textFlags(), caption);
}
