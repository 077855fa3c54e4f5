#pragma once

#include "HintControl.h"

#include <QAbstractButton>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QShortcut;
class TPopupMenu;

// A flat toolbar button: a glyph with its caption, a raised frame under the
// pointer, a sunken one while pressed, greyed glyph colours while inactive,
// an Alt accelerator from the "&" of its caption and an optional menu that
// drops down on a left press. It never takes the keyboard focus. The
// application reads Hint and ShowHint for the hint panel and the tool tips.
class TRxSpeedButton : public QAbstractButton, public THintControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString Hint READ hint WRITE setHint)
    Q_PROPERTY(bool ShowHint READ showHint WRITE setShowHint)
    Q_PROPERTY(QPixmap Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(QString GlyphFile READ glyphFile WRITE setGlyphFile)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)
    Q_PROPERTY(bool GrayedInactive READ grayedInactive WRITE setGrayedInactive)
    Q_PROPERTY(bool Flat READ flat WRITE setFlat)
    Q_PROPERTY(TButtonLayout Layout READ layout WRITE setLayout)
    Q_PROPERTY(int Margin READ margin WRITE setMargin)
    Q_PROPERTY(int Spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool MarkDropDown READ markDropDown WRITE setMarkDropDown)

public:
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)

    explicit TRxSpeedButton(QWidget* parent = nullptr);
    ~TRxSpeedButton() override;

    QString caption() const;
    void setCaption(const QString& caption);
    QString hint() const override;
    void setHint(const QString& hint);
    bool showHint() const override;
    void setShowHint(bool show);

    // With NumGlyphs 2 the bitmap holds two images side by side; the second
    // is drawn while the button is disabled.
    QPixmap glyph() const;
    void setGlyph(const QPixmap& glyph);
    // Reads the bitmap from a file or resource; one that cannot be read
    // leaves the button without a glyph.
    QString glyphFile() const;
    void setGlyphFile(const QString& path);
    int numGlyphs() const;
    void setNumGlyphs(int count);
    bool grayedInactive() const;
    void setGrayedInactive(bool grayed);

    bool flat() const;
    void setFlat(bool flat);
    TButtonLayout layout() const;
    void setLayout(TButtonLayout layout);
    int margin() const;                  // -1: glyph and caption centred
    void setMargin(int margin);
    int spacing() const;                 // pixels between glyph and caption
    void setSpacing(int spacing);
    bool transparent() const;            // false: the button fills its face
    void setTransparent(bool transparent);
    bool markDropDown() const;
    void setMarkDropDown(bool mark);

    // Opens on a left press instead of a click action.
    TPopupMenu* dropDownMenu() const;
    void setDropDownMenu(TPopupMenu* menu);
    // Opens the drop-down menu below the button and returns once it has closed.
    void dropDown();

    // The character after the first "&" of the caption ("&&" is a plain "&").
    QString accelerator() const;
    // Alt together with typed: when typed is this button's accelerator,
    // compared without case by the user's locale, runs the button as a press
    // and click would (a drop-down button opens its menu) and returns true.
    bool takeAccelerator(const QString& typed);
    // A key that clicks the button anywhere in its window, beside the Alt
    // accelerator; none by default.
    QKeySequence shortCut() const;
    void setShortCut(const QKeySequence& key);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setBitmap(const QImage& bitmap);
    void prepareGlyphs();
    QSize glyphSize() const;
    void drawDropDownMark(QPainter& painter, QPoint offset) const;

    QString m_hint;
    bool m_showHint = true;
    QImage m_bitmap;
    QString m_glyphFile;
    int m_numGlyphs = 1;
    bool m_grayedInactive = true;
    bool m_flat = false;
    TButtonLayout m_layout = blGlyphTop;
    int m_margin = -1;
    int m_spacing = 1;
    bool m_transparent = false;
    bool m_markDropDown = false;
    QPointer<TPopupMenu> m_dropDownMenu;
    QShortcut* m_shortCut = nullptr;

    bool m_hovered = false;
    bool m_menuOpen = false;
};
