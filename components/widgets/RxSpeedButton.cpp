/*
 * Paints a button from a few flags (down, menu open, hovered, enabled, flat) and turns mouse and
 * accelerator input into a click or an open menu. Changes to the bitmap, the image count or the
 * greying all go through prepareGlyphs(), which stores the ready images as icon modes for
 * paintEvent() to pick from. dropDown() blocks while the menu is up, and m_menuOpen marks that
 * time for painting and for further presses.
 */
#include "RxSpeedButton.h"

#include "ButtonAccelerators.h"
#include "GlyphGreying.h"
#include "PopupMenu.h"

#include <QCursor>
#include <QFontMetrics>
#include <QIcon>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QShortcut>
#include <QStyle>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int textFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;

// The glyph's top left corner and the caption's rectangle. The rectangle spans the whole button
// across the layout axis, so drawing the text centred in it is enough.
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

// With 60 available, glyph 16, text 20, margin -1 and spacing 4, the margin becomes 10, the glyph
// starts at 10 and the text at 30. With spacing -1 the free 24 is split into three gaps of 8,
// giving 8 and 32.
AxisPlacement placeOnAxis(int available, int glyph, int text, bool glyphFirst, int margin, int spacing)
{
    if (glyph == 0 || text == 0)
        spacing = 0;
    if (margin < 0) {
        if (spacing < 0) {
            spacing = (available - glyph - text) / 3;
            margin = spacing;
        } else {
            margin = (available - glyph - spacing - text) / 2;
        }
    } else if (spacing < 0) {
        // The margin is fixed, so the text is centred in what is left after the glyph: with 60, 4,
        // 16 and 20 the spacing is 10.
        spacing = (available - margin - glyph - text) / 2;
    }
    if (glyphFirst)
        return {margin, margin + glyph + spacing};
    // The margin now counts from the far end: with 60, margin 10, glyph 16, spacing 4 and text 20,
    // the glyph is at 34 and the text at 10.
    const int glyphAt = available - margin - glyph;
    return {glyphAt, glyphAt - spacing - text};
}

Placement place(QSize client, QSize glyph, QSize text, TRxSpeedButton::TButtonLayout layout, int margin, int spacing)
{
    const bool glyphFirst = layout == TRxSpeedButton::blGlyphTop || layout == TRxSpeedButton::blGlyphLeft;
    if (layout == TRxSpeedButton::blGlyphTop || layout == TRxSpeedButton::blGlyphBottom) {
        const AxisPlacement y = placeOnAxis(client.height(), glyph.height(), text.height(), glyphFirst, margin,
                                            spacing);
        return {{(client.width() - glyph.width()) / 2, y.glyph}, {0, y.text, client.width(), text.height()}};
    }
    const AxisPlacement x = placeOnAxis(client.width(), glyph.width(), text.width(), glyphFirst, margin, spacing);
    return {{x.glyph, (client.height() - glyph.height()) / 2}, {x.text, 0, text.width(), client.height()}};
}

}  // namespace

TRxSpeedButton::TRxSpeedButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    ButtonAccelerators::add(this);
}

TRxSpeedButton::~TRxSpeedButton()
{
    // Pairs with add() in the constructor, which registered this raw pointer.
    ButtonAccelerators::remove(this);
}

QString TRxSpeedButton::caption() const
{
    return text();
}

void TRxSpeedButton::setCaption(const QString& caption)
{
    // setText() derives a shortcut from the "&" itself, so the clearing has to follow it.
    setText(caption);
    // The accelerator search of the whole window handles Alt+letter, in the
    // order of the buttons; Qt's own mnemonic shortcut would compete with it.
    setShortcut(QKeySequence());
    updateGeometry();
}

QString TRxSpeedButton::hint() const
{
    return m_hint;
}

void TRxSpeedButton::setHint(const QString& text)
{
    m_hint = text;
    setAccessibleDescription(text);
}

bool TRxSpeedButton::showHint() const
{
    return m_showHint;
}
void TRxSpeedButton::setShowHint(bool show)
{
    m_showHint = show;
}

QPixmap TRxSpeedButton::glyph() const
{
    return QPixmap::fromImage(m_bitmap);
}
void TRxSpeedButton::setGlyph(const QPixmap& glyph)
{
    setBitmap(glyph.toImage());
}

QString TRxSpeedButton::glyphFile() const
{
    return m_glyphFile;
}

void TRxSpeedButton::setGlyphFile(const QString& path)
{
    m_glyphFile = path;
    setBitmap(path.isEmpty() ? QImage() : QImage(path));
}

int TRxSpeedButton::numGlyphs() const
{
    return m_numGlyphs;
}

void TRxSpeedButton::setNumGlyphs(int count)
{
    // At least 1, because glyphSize() divides by it.
    m_numGlyphs = std::max(1, count);
    prepareGlyphs();
}

bool TRxSpeedButton::grayedInactive() const
{
    return m_grayedInactive;
}

void TRxSpeedButton::setGrayedInactive(bool grayed)
{
    m_grayedInactive = grayed;
    prepareGlyphs();
}

bool TRxSpeedButton::flat() const
{
    return m_flat;
}

void TRxSpeedButton::setFlat(bool value)
{
    m_flat = value;
    update();
}

TRxSpeedButton::TButtonLayout TRxSpeedButton::layout() const
{
    return m_layout;
}

void TRxSpeedButton::setLayout(TButtonLayout value)
{
    m_layout = value;
    update();
}

int TRxSpeedButton::margin() const
{
    return m_margin;
}

void TRxSpeedButton::setMargin(int value)
{
    // -1 is the marker for a centred pair, so any lower value is stored as -1.
    m_margin = std::max(-1, value);
    update();
}

int TRxSpeedButton::spacing() const
{
    return m_spacing;
}

void TRxSpeedButton::setSpacing(int value)
{
    m_spacing = std::max(-1, value);
    update();
}

bool TRxSpeedButton::transparent() const
{
    return m_transparent;
}

void TRxSpeedButton::setTransparent(bool value)
{
    m_transparent = value;
    update();
}

bool TRxSpeedButton::markDropDown() const
{
    return m_markDropDown;
}

void TRxSpeedButton::setMarkDropDown(bool mark)
{
    m_markDropDown = mark;
    update();
}

TPopupMenu* TRxSpeedButton::dropDownMenu() const
{
    return m_dropDownMenu;
}

void TRxSpeedButton::setDropDownMenu(TPopupMenu* menu)
{
    // Held as a QPointer: if the menu is destroyed first, the button goes back to plain clicks.
    m_dropDownMenu = menu;
    update();
}

QKeySequence TRxSpeedButton::shortCut() const
{
    return m_shortCut ? m_shortCut->key() : QKeySequence();
}

void TRxSpeedButton::setShortCut(const QKeySequence& key)
{
    // The old shortcut goes first, so its key stops working even when the new key is empty.
    delete m_shortCut;
    m_shortCut = nullptr;
    if (key.isEmpty())
        return;
    m_shortCut = new QShortcut(key, this);
    m_shortCut->setContext(Qt::WindowShortcut);
    connect(m_shortCut, &QShortcut::activated, this, &TRxSpeedButton::click);
}

QString TRxSpeedButton::accelerator() const
{
    const QString caption = text();
    // In "R&&D &Go" the pair at 1 and 2 is skipped as a whole, and the "&" at 5 gives "G". The
    // loop ends one short of the last character, so a trailing "&" gives no accelerator.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // A character outside the basic plane takes two UTF-16 units; half of it would match
        // nothing typed.
        return caption.mid(i + 1, caption.at(i + 1).isHighSurrogate() ? 2 : 1);
    }
    return {};
}

bool TRxSpeedButton::takeAccelerator(const QString& typed)
{
    const QString key = accelerator();
    // isVisible() is also false when a parent is hidden, so a button on a hidden page does not
    // claim the letter.
    if (key.isEmpty() || !isVisible() || !isEnabled())
        return false;
    const QLocale locale;
    if (locale.toUpper(key) != locale.toUpper(typed))
        return false;
    // Both calls run foreign code that may delete this button, so no member is used after them.
    if (m_dropDownMenu)
        dropDown();
    else
        click();
    return true;
}

QSize TRxSpeedButton::glyphSize() const
{
    // A bitmap 32 wide with two glyphs gives 16. A null bitmap, or one narrower than the count,
    // gives an empty size, and callers then draw no glyph.
    return m_bitmap.isNull() ? QSize() : QSize(m_bitmap.width() / m_numGlyphs, m_bitmap.height());
}

QSize TRxSpeedButton::sizeHint() const
{
    const QSize caption = QFontMetrics(font()).size(textFlags, text());
    const QSize glyph = glyphSize();
    // The gap counts along the layout axis alone. A 16 by 16 glyph above a 30 by 14 caption with
    // spacing 1 asks for 38 by 39.
    if (m_layout == blGlyphTop || m_layout == blGlyphBottom)
        return {std::max(glyph.width(), caption.width()) + 8, glyph.height() + m_spacing + caption.height() + 8};
    return {glyph.width() + m_spacing + caption.width() + 8, std::max(glyph.height(), caption.height()) + 8};
}

void TRxSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), palette().button());
    // The open menu counts separately, because a press that opens it never reaches the base class
    // and isDown() stays false.
    const bool sunken = isEnabled() && (isDown() || m_menuOpen);
    const bool raised = isEnabled() && !sunken && (m_hovered || !m_flat);
    if (sunken || raised)
        qDrawShadePanel(&painter, rect(), palette(), sunken, 1);

    // The pressed look moves glyph, caption and mark by one pixel at drawing time; the placement
    // itself stays the same.
    const QPoint offset = sunken ? QPoint(1, 1) : QPoint(0, 0);
    QIcon::Mode mode = QIcon::Normal;
    if (!isEnabled())
        mode = QIcon::Disabled;
    else if (sunken || m_hovered)
        mode = QIcon::Active;
    const QSize glyph = glyphSize();
    const QString caption = text();
    const QSize textSize = caption.isEmpty() ? QSize() : QFontMetrics(font()).size(textFlags, caption);
    const Placement placement = place(size(), glyph, textSize, m_layout, m_margin, m_spacing);
    // Drawn at its own size: the painter enlarges the pixel art on scaled
    // screens without smoothing it.
    if (!glyph.isEmpty())
        painter.drawPixmap(QRect(placement.glyph + offset, glyph), icon().pixmap(glyph, 1.0, mode));
    if (!caption.isEmpty())
        style()->drawItemText(&painter, placement.text.translated(offset), Qt::AlignCenter | textFlags, palette(),
                              isEnabled(), caption, QPalette::ButtonText);
    if (m_markDropDown && m_dropDownMenu)
        drawDropDownMark(painter, offset);
}

void TRxSpeedButton::drawDropDownMark(QPainter& painter, QPoint offset) const
{
    // In a button of 40 by 24 the tip is at (33, 13) and the upper corners are at (31, 11) and
    // (35, 11).
    const QPoint tip = QPoint(width() - 7, height() / 2 + 1) + offset;
    const QPolygon arrow({tip + QPoint(-2, -2), tip + QPoint(2, -2), tip});
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setBrush(palette().color(QPalette::ButtonText));
    painter.drawPolygon(arrow);
}

void TRxSpeedButton::setBitmap(const QImage& image)
{
    m_bitmap = image;
    prepareGlyphs();
}

// The glyph's looks as icon modes: Normal while inactive (greyed if asked),
// Active under the pointer or pressed, Disabled from the second image.
void TRxSpeedButton::prepareGlyphs()
{
    QIcon glyphs;
    const QSize size = glyphSize();
    if (!size.isEmpty()) {
        // Taken from the whole bitmap before it is cut, so both images treat the same colour as
        // transparent.
        const QRgb transparentColor = GlyphGreying::transparentColor(m_bitmap);
        const QImage first = m_bitmap.copy(QRect(QPoint(0, 0), size));
        const QImage colored = GlyphGreying::colored(first, transparentColor);
        const QImage greyed = GlyphGreying::greyed(first, transparentColor, palette().color(QPalette::Button).rgb(),
                                                   palette().color(QPalette::Dark).rgb());
        // Without a second image the disabled look falls back to the greyed first one.
        const QImage disabled = m_numGlyphs >= 2
                                    ? GlyphGreying::colored(m_bitmap.copy(QRect(QPoint(size.width(), 0), size)),
                                                            transparentColor)
                                    : greyed;
        glyphs.addPixmap(QPixmap::fromImage(m_grayedInactive ? greyed : colored), QIcon::Normal);
        glyphs.addPixmap(QPixmap::fromImage(colored), QIcon::Active);
        glyphs.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    }
    // Also reached with an empty icon, which clears the previous glyph.
    setIcon(glyphs);
    setIconSize(size);
    updateGeometry();
    update();
}

void TRxSpeedButton::dropDown()
{
    if (!m_dropDownMenu || m_menuOpen)
        return;
    // Set before the menu's loop starts: it blocks a second dropDown() from inside that loop, and
    // the repaint shows the button sunken at once.
    m_menuOpen = true;
    repaint();
    // The button may be deleted while the menu is up; its members are then off limits.
    QPointer<TRxSpeedButton> alive(this);
    m_dropDownMenu->popup(mapToGlobal(QPoint(-1, height())), this);
    if (!alive)
        return;
    m_menuOpen = false;
    // Enter and leave events may have gone missing while the menu was open, so the hover is read
    // from the pointer's real position.
    m_hovered = rect().contains(mapFromGlobal(QCursor::pos()));
    repaint();
}

void TRxSpeedButton::mousePressEvent(QMouseEvent* event)
{
    // A press that arrives while the menu is still up is the one that closed it.
    if (event->button() != Qt::LeftButton || m_menuOpen || !isEnabled()) {
        event->accept();
        return;
    }
    // The base class does not see this press, so no clicked() follows on release.
    if (m_dropDownMenu) {
        event->accept();
        dropDown();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void TRxSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Set before the base class call, which may run the clicked() handlers.
    if (event->button() == Qt::LeftButton)
        m_hovered = rect().contains(event->position().toPoint());
    QAbstractButton::mouseReleaseEvent(event);
    // The base class ignores a release without a press of its own, as after a menu; accepting it
    // keeps it from the parent.
    event->accept();
}

// While the button is held, Qt's grab keeps enter and leave events away, so
// the frame follows the pointer from here: flat while it is elsewhere.
void TRxSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const bool over = rect().contains(event->position().toPoint());
        if (over != m_hovered) {
            m_hovered = over;
            update();
        }
    }
    QAbstractButton::mouseMoveEvent(event);
}

void TRxSpeedButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TRxSpeedButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TRxSpeedButton::changeEvent(QEvent* event)
{
    // The greyed images are mixed from palette colours and have to be built again.
    if (event->type() == QEvent::PaletteChange)
        prepareGlyphs();
    // A flat button that is enabled again starts without its frame, even if the pointer has rested
    // on it.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_hovered = false;
    QAbstractButton::changeEvent(event);
}

void TRxSpeedButton::hideEvent(QHideEvent* event)
{
    // Hidden under the pointer, the button would otherwise come back with the frame still raised.
    m_hovered = false;
    QAbstractButton::hideEvent(event);
}
