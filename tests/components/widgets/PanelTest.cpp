/*
 * Checks that a panel draws its outer bevel on the border pixels and the inner one a pixel further
 * in, shrinks its client area to match and refuses focus. Each case names the palette role
 * expected at the corners of both rings.
 */
#include "Panel.h"

#include "QtPrinters.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(Panel, drawsOuterThenInnerBevelAndTakesNoFocus)
{
    struct Case {
        const char* what;
        TPanel::TBevelCut outer;
        TPanel::TBevelCut inner;
        QPalette::ColorRole outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
        int inset;
    };
    const QPalette::ColorRole face = QPalette::Window;
    const Case cases[] = {
        {"toolbar: lowered outside, raised inside", TPanel::bvLowered, TPanel::bvRaised, QPalette::Dark,
         QPalette::Light, QPalette::Light, QPalette::Dark, 2},
        {"raised only", TPanel::bvRaised, TPanel::bvNone, QPalette::Light, QPalette::Dark, face, face, 1},
        {"no bevel", TPanel::bvNone, TPanel::bvNone, face, face, face, face, 0},
    };
    for (const Case& c : cases) {
        TPanel panel;
        panel.resize(362, 51);
        QPalette own = panel.palette();
        // A Window colour of its own shows that the face is filled from the panel's palette.
        own.setColor(QPalette::Window, QColor(200, 180, 160));   // not the button face
        panel.setPalette(own);
        panel.setBevelOuter(c.outer);
        panel.setBevelInner(c.inner);
        EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
        // Each bevel takes one pixel per side: with two, 362 by 51 leaves 358 by 47 starting at
        // (2, 2).
        EXPECT_EQ(panel.clientRect(), panel.rect().adjusted(c.inset, c.inset, -c.inset, -c.inset)) << c.what;

        const QImage image = panel.grab().toImage();
        const QPalette& p = panel.palette();
        EXPECT_EQ(image.pixel(0, 0), p.color(c.outerTopLeft).rgb()) << c.what;
        EXPECT_EQ(image.pixel(361, 50), p.color(c.outerBottomRight).rgb()) << c.what;
        // With a single bevel this pixel already belongs to the face.
        EXPECT_EQ(image.pixel(1, 1), p.color(c.innerTopLeft).rgb()) << c.what;
        EXPECT_EQ(image.pixel(360, 49), p.color(c.innerBottomRight).rgb()) << c.what;
        EXPECT_EQ(image.pixel(180, 25), p.color(face).rgb()) << c.what;
    }
}

}  // namespace
