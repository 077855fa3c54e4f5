#include "Label.h"

#include <QEvent>
#include <QFontMetrics>

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    QLabel::setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // QLabel hides the "&" and underlines the next character only for a label
    // with a buddy; this one has no control to lead to but itself.
    setBuddy(this);
}

QString TLabel::caption() const
{
    return text();
}

void TLabel::setCaption(const QString& caption)
{
    if (caption == text())
        return;
    setText(caption);
    adjustBounds();
}

bool TLabel::autoSize() const
{
    return m_autoSize;
}

void TLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    adjustBounds();
}

bool TLabel::wordWrap() const
{
    return QLabel::wordWrap();
}

void TLabel::setWordWrap(bool on)
{
    QLabel::setWordWrap(on);
    adjustBounds();
}

Qt::Alignment TLabel::alignment() const
{
    return QLabel::alignment() & Qt::AlignHorizontal_Mask;
}

void TLabel::setAlignment(Qt::Alignment value)
{
    QLabel::setAlignment((value & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

QSize TLabel::sizeHint() const
{
    // An empty caption still measures as one blank, so the label keeps a
    // line's height and can be seen in a layout.
    if (text().isEmpty() || text() == QLatin1String("&"))
        return QFontMetrics(font()).boundingRect(QRect(), Qt::TextShowMnemonic, text() + QLatin1Char(' ')).size();
    return QLabel::sizeHint();
}

void TLabel::adjustBounds()
{
    if (!m_autoSize)
        return;
    // A wrapping label keeps its width and only grows downwards.
    if (wordWrap())
        resize(width(), heightForWidth(width()));
    else
        resize(sizeHint());
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustBounds();
}
