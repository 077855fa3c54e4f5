#pragma once

#include "HintControl.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>

class TPopupMenu;

// A flat toolbar button: a glyph with its caption, a raised frame under the
// pointer, a sunken one while pressed, greyed glyph colours while inactive,
// an Alt accelerator from the "&" of its caption and an optional menu that
// drops down on a left press. It never takes the keyboard focus. The
// application reads Hint and ShowHint for the hint panel and the tool tips.
class TRxSpeedButton : public QAbstractButton, public THintControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE setGlyph)
    Q_PROPERTY(QString GlyphFile READ GlyphFile WRITE setGlyphFile)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE setNumGlyphs)
    Q_PROPERTY(bool GrayedInactive READ GrayedInactive WRITE setGrayedInactive)
    Q_PROPERTY(bool Flat READ Flat WRITE setFlat)
    Q_PROPERTY(TButtonLayout Layout READ Layout WRITE setLayout)
    Q_PROPERTY(int Margin READ Margin WRITE setMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE setSpacing)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool MarkDropDown READ MarkDropDown WRITE setMarkDropDown)

public:
    enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)

    explicit TRxSpeedButton(QWidget* parent = nullptr);
    ~TRxSpeedButton() override;

    QString Caption() const;
    void setCaption(const QString& caption);
    QString Hint() const override;
    void setHint(const QString& hint);
    bool ShowHint() const override;
    void setShowHint(bool show);

    // With NumGlyphs 2 the bitmap holds two images side by side; the second
    // is drawn while the button is disabled.
    QPixmap Glyph() const;
    void setGlyph(const QPixmap& glyph);
    // Reads the bitmap from a file or resource; one that cannot be read
    // leaves the button without a glyph.
    QString GlyphFile() const;
    void setGlyphFile(const QString& path);
    int NumGlyphs() const;
    void setNumGlyphs(int count);
    bool GrayedInactive() const;
    void setGrayedInactive(bool grayed);

    bool Flat() const;
    void setFlat(bool flat);
    TButtonLayout Layout() const;
    void setLayout(TButtonLayout layout);
    int Margin() const;                  // -1: glyph and caption centred
    void setMargin(int margin);
    int Spacing() const;                 // pixels between glyph and caption
    void setSpacing(int spacing);
    bool Transparent() const;            // false: the button fills its face
    void setTransparent(bool transparent);
    bool MarkDropDown() const;
    void setMarkDropDown(bool mark);

    // Opens on a left press instead of a click action.
    TPopupMenu* DropDownMenu() const;
    void setDropDownMenu(TPopupMenu* menu);
    // Opens the drop-down menu below the button and returns once it has closed.
    void dropDown();

    // The character after the first "&" of the caption ("&&" is a plain "&").
    QString Accelerator() const;
    // Alt together with typed: when typed is this button's accelerator,
    // compared without case by the user's locale, runs the button as a press
    // and click would (a drop-down button opens its menu) and returns true.
    bool takeAccelerator(const QString& typed);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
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

    bool m_hovered = false;
    bool m_menuOpen = false;
};
