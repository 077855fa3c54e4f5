/*
 * Paints a button from its state and turns mouse, accelerator and menu events into clicks. The
 * flags leftDown, pointerInside, hovered and menuOpen feed look(), which picks the frame, the
 * glyph and the one-pixel shift of the contents. The three glyph images are made ahead by
 * prepareGlyphs, so painting just chooses among them. With a menu set, a left press or the
 * accelerator goes through dropDown, which blocks until the menu closes; without one, clicked
 * comes on release or from the accelerator.
 */
#include "RxSpeedButton.h"

#include "ButtonAccelerators.h"
#include "GlyphGreying.h"
#include "PopupMenu.h"

#include <QCursor>
#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int textFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;

struct Placement {
    QPoint glyph;
    QRect text;
};

// Lays glyph and caption out along one axis of length available. Margin -1
// centres the pair; spacing -1 spreads the free room evenly.
struct AxisPlacement {
    int glyph = 0;
    int text = 0;
};

AxisPlacement placeOnAxis(int available, int glyph, int text, bool glyphFirst, int margin, int spacing)
{
    // With no glyph its extent is 0, and a gap would push the caption off centre.
    if (glyph == 0 || text == 0)
        spacing = 0;
    if (margin < 0) {
        if (spacing < 0) {
            // Integer division: with 100 available, glyph 16 and text 40 this gives 44 / 3 = 14,
            // so the glyph starts at 14, the text at 44, and 16 pixels are left after it.
            spacing = (available - glyph - text) / 3;
            margin = spacing;
        } else {
            // With spacing 4 in the same room the margin is 40 / 2 = 20: glyph at 20, text at 40.
            margin = (available - glyph - spacing - text) / 2;
        }
    } else if (spacing < 0) {
        // A fixed margin of 10 leaves 34, halved into a gap of 17 before the text and 17 after it.
        spacing = (available - margin - glyph - text) / 2;
    }
    if (glyphFirst)
        return {margin, margin + glyph + spacing};
    // Here the margin counts from the far end: with margin 20 and spacing 4 the glyph lands at 100
    // - 20 - 16 = 64 and the text at 64 - 4 - 40 = 20.
    const int glyphAt = available - margin - glyph;
    return {glyphAt, glyphAt - spacing - text};
}

Placement place(QSize client, QSize glyph, QSize text, TRxSpeedButton::TButtonLayout layout, int margin, int spacing)
{
    const bool glyphFirst = layout == TRxSpeedButton::blGlyphTop || layout == TRxSpeedButton::blGlyphLeft;
    if (layout == TRxSpeedButton::blGlyphTop || layout == TRxSpeedButton::blGlyphBottom) {
        const AxisPlacement y = placeOnAxis(client.height(), glyph.height(), text.height(), glyphFirst, margin, spacing);
        // Across the axis the glyph is centred here, while the text gets the full width and is
        // centred when drawn. In a 60 x 50 client with a 16 x 16 glyph on top, text 13 high,
        // margin -1 and spacing 1, the glyph sits at (22, 10) and the text starts at y = 27.
        return {{(client.width() - glyph.width()) / 2, y.glyph}, {0, y.text, client.width(), text.height()}};
    }
    const AxisPlacement x = placeOnAxis(client.width(), glyph.width(), text.width(), glyphFirst, margin, spacing);
    return {{x.glyph, (client.height() - glyph.height()) / 2}, {x.text, 0, text.width(), client.height()}};
}

}

TRxSpeedButton::TRxSpeedButton(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    ButtonAccelerators::add(this);
}

TRxSpeedButton::~TRxSpeedButton()
{
    ButtonAccelerators::remove(this);
}

QString TRxSpeedButton::Caption() const { return caption; }

void TRxSpeedButton::setCaption(const QString& text)
{
    caption = text;
    updateGeometry();
    update();
}

QString TRxSpeedButton::Hint() const { return hint; }
void TRxSpeedButton::setHint(const QString& text) { hint = text; }
bool TRxSpeedButton::ShowHint() const { return showHint; }
void TRxSpeedButton::setShowHint(bool show) { showHint = show; }

QPixmap TRxSpeedButton::Glyph() const { return QPixmap::fromImage(bitmap); }
void TRxSpeedButton::setGlyph(const QPixmap& glyph) { setBitmap(glyph.toImage()); }

QString TRxSpeedButton::GlyphFile() const { return glyphFile; }

void TRxSpeedButton::setGlyphFile(const QString& path)
{
    glyphFile = path;
    setBitmap(path.isEmpty() ? QImage() : QImage(path));
}

int TRxSpeedButton::NumGlyphs() const { return numGlyphs; }

void TRxSpeedButton::setNumGlyphs(int count)
{
    // At least 1, since prepareGlyphs divides by it.
    numGlyphs = std::max(1, count);
    prepareGlyphs();
}

bool TRxSpeedButton::GrayedInactive() const { return grayedInactive; }

void TRxSpeedButton::setGrayedInactive(bool grayed)
{
    grayedInactive = grayed;
    update();
}

bool TRxSpeedButton::Flat() const { return flat; }

void TRxSpeedButton::setFlat(bool value)
{
    flat = value;
    update();
}

TRxSpeedButton::TButtonLayout TRxSpeedButton::Layout() const { return layout; }

void TRxSpeedButton::setLayout(TButtonLayout value)
{
    layout = value;
    update();
}

int TRxSpeedButton::Margin() const { return margin; }

void TRxSpeedButton::setMargin(int value)
{
    margin = std::max(-1, value);
    update();
}

int TRxSpeedButton::Spacing() const { return spacing; }

void TRxSpeedButton::setSpacing(int value)
{
    spacing = std::max(-1, value);
    update();
}

bool TRxSpeedButton::Transparent() const { return transparent; }

void TRxSpeedButton::setTransparent(bool value)
{
    transparent = value;
    update();
}

bool TRxSpeedButton::MarkDropDown() const { return markDropDown; }

void TRxSpeedButton::setMarkDropDown(bool mark)
{
    markDropDown = mark;
    update();
}

TPopupMenu* TRxSpeedButton::DropDownMenu() const { return dropDownMenu; }

void TRxSpeedButton::setDropDownMenu(TPopupMenu* menu)
{
    dropDownMenu = menu;
    update();
}

QString TRxSpeedButton::Accelerator() const
{
    // Stops one short of the end, so a closing "&" yields nothing. In "A && &B" the pair is
    // skipped and "B" is returned.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // A character outside the basic plane takes two QChars, and half of it would not match the
        // typed text.
        return caption.mid(i + 1, caption.at(i + 1).isHighSurrogate() ? 2 : 1);
    }
    return {};
}

bool TRxSpeedButton::takeAccelerator(const QString& typed)
{
    const QString accelerator = Accelerator();
    if (accelerator.isEmpty() || !isVisible() || !isEnabled())
        return false;
    const QLocale locale;
    if (locale.toUpper(accelerator) != locale.toUpper(typed))
        return false;
    if (dropDownMenu)
        dropDown();
    else
        emit clicked();
    return true;
}

QSize TRxSpeedButton::sizeHint() const
{
    const QSize text = QFontMetrics(font()).size(textFlags, caption);
    const QSize glyph = normalGlyph.size();
    // With a 16 x 16 glyph, a 40 x 13 caption and spacing 1, this branch gives 48 x 38.
    if (layout == blGlyphTop || layout == blGlyphBottom)
        return {std::max(glyph.width(), text.width()) + 8, glyph.height() + spacing + text.height() + 8};
    return {glyph.width() + spacing + text.width() + 8, std::max(glyph.height(), text.height()) + 8};
}

TRxSpeedButton::Look TRxSpeedButton::look() const
{
    if (!isEnabled())
        return Look::Up;
    // An open menu holds the button down wherever the pointer is; a held left button does so just
    // while the pointer is inside.
    if (menuOpen || (leftDown && pointerInside))
        return Look::Down;
    if (leftDown)
        return Look::Up;
    return hovered ? Look::Hot : Look::Up;
}

void TRxSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!transparent)
        painter.fillRect(rect(), palette().button());
    const Look current = look();
    drawFrame(painter, current);

    const QPoint offset = current == Look::Down ? QPoint(1, 1) : QPoint(0, 0);
    const QImage& glyph = glyphFor(current);
    const QSize text = caption.isEmpty() ? QSize() : QFontMetrics(font()).size(textFlags, caption);
    const Placement placement = place(size(), glyph.size(), text, layout, margin, spacing);
    if (!glyph.isNull())
        painter.drawImage(placement.glyph + offset, glyph);
    if (!caption.isEmpty())
        style()->drawItemText(&painter, placement.text.translated(offset), Qt::AlignCenter | textFlags,
                              palette(), isEnabled(), caption, QPalette::ButtonText);
    if (markDropDown && dropDownMenu)
        drawDropDownMark(painter, offset);
}

void TRxSpeedButton::drawFrame(QPainter& painter, Look current) const
{
    const QRect frame = rect();
    if (current == Look::Down)
        qDrawShadePanel(&painter, frame, palette(), true, 1);
    else if (current == Look::Hot || !flat)
        qDrawShadePanel(&painter, frame, palette(), false, 1);
}

void TRxSpeedButton::drawDropDownMark(QPainter& painter, QPoint offset) const
{
    const QPoint tip = QPoint(width() - 7, height() / 2 + 1) + offset;
    const QPolygon arrow({tip + QPoint(-2, -2), tip + QPoint(2, -2), tip});
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setBrush(palette().color(QPalette::ButtonText));
    painter.drawPolygon(arrow);
}

const QImage& TRxSpeedButton::glyphFor(Look current) const
{
    if (!isEnabled())
        return disabledGlyph;
    if (grayedInactive && current == Look::Up)
        return greyedGlyph;
    return normalGlyph;
}

void TRxSpeedButton::setBitmap(const QImage& image)
{
    bitmap = image;
    prepareGlyphs();
}

void TRxSpeedButton::prepareGlyphs()
{
    normalGlyph = greyedGlyph = disabledGlyph = QImage();
    // Whole pixels per image: a 32-pixel bitmap with two glyphs gives 16 each, the second copied
    // from x = 16. A null bitmap, or one narrower than numGlyphs, gives 0 and leaves all three
    // images null.
    const int width = bitmap.width() / numGlyphs;
    if (width > 0) {
        // Taken from the whole bitmap, so that both images share one transparent colour.
        const QRgb transparentColour = GlyphGreying::transparentColor(bitmap);
        const QRgb face = palette().color(QPalette::Button).rgb();
        const QRgb shadow = palette().color(QPalette::Dark).rgb();
        const QImage first = bitmap.copy(0, 0, width, bitmap.height());
        normalGlyph = GlyphGreying::coloured(first, transparentColour);
        greyedGlyph = GlyphGreying::greyed(first, transparentColour, face, shadow);
        disabledGlyph = numGlyphs >= 2
            ? GlyphGreying::coloured(bitmap.copy(width, 0, width, bitmap.height()), transparentColour)
            : greyedGlyph;
    }
    updateGeometry();
    update();
}

// Needs a menu: the callers here test dropDownMenu first.
void TRxSpeedButton::dropDown()
{
    menuOpen = true;
    // Draws the sunken face at once, before Popup blocks.
    repaint();
    QPointer<TRxSpeedButton> alive(this);
    dropDownMenu->Popup(mapToGlobal(QPoint(-1, height())), this);
    // Code run from the menu's loop may have deleted the button.
    if (!alive)
        return;
    menuOpen = false;
    // Enter and leave events may not have reached the button while the menu had the mouse, so the
    // cursor is asked directly.
    hovered = rect().contains(mapFromGlobal(QCursor::pos()));
    repaint();
}

void TRxSpeedButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // A press that arrives while the menu is still up is the one that closed it.
    if (event->button() != Qt::LeftButton || menuOpen || !isEnabled())
        return;
    if (dropDownMenu) {
        dropDown();
        return;
    }
    leftDown = true;
    pointerInside = true;
    update();
}

void TRxSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!leftDown)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != pointerInside) {
        pointerInside = inside;
        update();
    }
}

void TRxSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !leftDown)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    leftDown = false;
    pointerInside = false;
    hovered = inside;
    // Shows the button up before the slots run, as they may take long. The signal comes last
    // because a slot may delete the button.
    repaint();
    if (inside)
        emit clicked();
}

void TRxSpeedButton::enterEvent(QEnterEvent*)
{
    hovered = true;
    update();
}

void TRxSpeedButton::leaveEvent(QEvent*)
{
    hovered = false;
    update();
}

void TRxSpeedButton::changeEvent(QEvent* event)
{
    // The greyed image has palette colours worked into it, so it must be made again.
    if (event->type() == QEvent::PaletteChange)
        prepareGlyphs();
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        // Dropping leftDown means that a later release gives no click.
        leftDown = false;
        hovered = false;
    }
    QWidget::changeEvent(event);
}

void TRxSpeedButton::hideEvent(QHideEvent* event)
{
    // A button hidden while pressed or hovered must not come back looking so, nor click on a late
    // release.
    leftDown = false;
    hovered = false;
    QWidget::hideEvent(event);
}
