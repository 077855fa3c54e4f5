// The reference of the start-up benchmark: the main window's widgets at the
// same places and in the same fonts, made of stock Qt widgets that do nothing.
// What Kladdo costs beyond this is the cost of its own layers.

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

namespace {

// The same font files the program registers, so both pay for loading them.
void registerFontFiles()
{
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf",
                             "/usr/share/wine/fonts/ms_sans_serif.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

void addToolbar(QWidget& window)
{
    auto* panel = new QFrame(&window);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, 362, 51);
    const struct {
        int left;
        int width;
        const char* caption;
        const char* hint;
    } buttons[] = {
        {10, 46, "&Neu", "Neue Datei"},
        {65, 56, "&Öffnen", "Datei öffnen"},
        {130, 71, "&Speichern", "Datei speichern"},
        {210, 51, "&Info", "Programminfo"},
        {270, 66, "&Beenden", "Programm beenden"},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(panel);
        button->setText(QString::fromUtf8(b.caption));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(b.left, 5, b.width, 41);
    }
}

void addStatusBar(QWidget& window)
{
    auto* bar = new QWidget(&window);
    bar->setGeometry(0, 285, 362, 23);
    auto* position = new QLabel(QStringLiteral("1: 1"), bar);
    position->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    position->setAlignment(Qt::AlignCenter);
    position->setGeometry(0, 2, 80, 21);
    auto* hint = new QLabel(QStringLiteral("Maximale Zeilenlänge 42 Zeichen"), bar);
    hint->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    hint->setGeometry(80, 2, 282, 21);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    registerFontFiles();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Referenz"));
    window.setFont(QFont(QStringLiteral("Tahoma"), 8));
    window.setFixedSize(362, 308);
    addToolbar(window);
    auto* text = new QPlainTextEdit(&window);
    text->setGeometry(0, 51, 362, 234);
    text->setFont(QFont(QStringLiteral("Courier New"), 10));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setFocus();
    addStatusBar(window);

    window.move(window.screen()->geometry().center() - window.rect().center());
    window.show();
    return application.exec();
}
