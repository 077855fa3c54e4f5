/*
 * Shows a row of child TPanels, each reached by its index. The bar stores the widths and
 * recomputes every panel's place when one is added or the bar is resized. Access by index goes
 * through panelAt(), which throws for an index that does not exist.
 */
#include "StatusBar.h"

#include "Exceptions.h"

#include <QPainter>

#include <string>

namespace {

constexpr int topGap = 2;       // the bar's edge shows above the panels
constexpr int textInset = 2;

}  // namespace

TStatusBar::TStatusBar(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

int TStatusBar::addPanel(int width, Qt::Alignment alignment, TStatusPanelBevel bevel)
{
    auto* view = new TPanel(this);
    view->setBevelOuter(bevel);
    view->setBevelInner(TPanel::bvNone);
    view->setAlignment(alignment | Qt::AlignVCenter);
    view->setIndent(textInset);
    m_panels.append(Panel{width, view});
    // Places all panels, since the one that was last until now shrinks from the bar's end to its
    // own width.
    placePanels();
    // A child added to a parent already on screen stays hidden until shown.
    view->show();
    return int(m_panels.size()) - 1;
}

int TStatusBar::panelCount() const
{
    return int(m_panels.size());
}

const TStatusBar::Panel& TStatusBar::panelAt(int index) const
{
    if (index < 0 || index >= m_panels.size())
        throw EInvalidOperation(substitute("Die Statusleiste hat kein Feld %s", std::to_string(index)));
    return m_panels[index];
}

QRect TStatusBar::panelRect(int index) const
{
    // Called for its range check alone.
    panelAt(index);
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_panels[i].width;
    // Widths 50, 80 and 60 in a bar 300 wide put the last panel at 130 with width 170. If the bar
    // is only 100 wide, its width would be -30 and is cut to 0.
    const int right = index == m_panels.size() - 1 ? width() : left + m_panels[index].width;
    return QRect(left, topGap, std::max(0, right - left), std::max(0, height() - topGap));
}

void TStatusBar::placePanels()
{
    for (int i = 0; i < m_panels.size(); ++i)
        m_panels[i].view->setGeometry(panelRect(i));
}

void TStatusBar::resizeEvent(QResizeEvent* event)
{
    placePanels();
    QWidget::resizeEvent(event);
}

QString TStatusBar::panelText(int index) const
{
    return panelAt(index).view->caption();
}

void TStatusBar::setPanelText(int index, const QString& text)
{
    panelAt(index).view->setCaption(text);
}

// Not autoFillBackground, for the same reason as the panel's.
void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), palette().window());
}

QColor TStatusBar::color() const
{
    return palette().color(QPalette::Window);
}

void TStatusBar::setColor(const QColor& color)
{
    // Changes a copy, so the other palette colours stay as they are.
    QPalette own = palette();
    own.setColor(QPalette::Window, color);
    setPalette(own);
}
