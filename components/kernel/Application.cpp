#include "Application.h"

#include "Accessibility.h"
#include "Exceptions.h"
#include "HintControl.h"
#include "KeyReleases.h"
#include "MessageBox.h"
#include "ToolTips.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The hint of w or of its nearest enclosing widget that has one; the part
// after the first "|".
QString hintOf(const QWidget* w)
{
    QString hint;
    for (; w && hint.isEmpty(); w = w->parentWidget()) {
        if (const THintControl* hinted = THintControl::of(w))
            hint = hinted->hint();
    }
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString messageOf(const std::exception& failure)
{
    if (const auto* own = dynamic_cast<const Exception*>(&failure))
        return QString::fromStdString(own->message());
    return QString::fromUtf8(failure.what());
}

}  // namespace

class TApplication::Private {
public:
    QString title;
    QString hint;
    std::function<void(QObject*)> onHint;
    QPointer<QWidget> mainForm;
    bool mainFormClosed = false;
    bool pointerMoved = true;
    bool updatingHint = false;
    QPointer<QWidget> pressed;
    Qt::MouseButton pressedButton = Qt::NoButton;
    QTranslator translator;
    ToolTips tips;
};

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , d(new Private)
{
    // The program ends when its main form closes, not when a dialog that
    // happens to be the last visible window does.
    setQuitOnLastWindowClosed(false);
    ignoreFileSizeSignal();
    installAccessibility();
    keepKeyReleases();
    loadIcon();
    loadTranslation();
    wireEvents();
}

// A write past the process's file size limit then fails with EFBIG, which a
// save reports as a write failure, instead of ending the program with the
// text. Files raise no other signal here: SIGPIPE needs a pipe, and SIGBUS a
// mapped file, and the file layer refuses the one and uses no mappings.
// Windows has no such limit and no such signal.
void TApplication::ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

TApplication::~TApplication()
{
    delete d;
}

TApplication* TApplication::instance()
{
    return static_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::loadIcon()
{
    const QString name = QStringLiteral(":/icons/MAINICON.xpm");
    if (QFile::exists(name)) {
        QIcon icon(name);
        // Drawn for the small icon of the caption and the task bar, which
        // Qt would otherwise scale down from the 32 pixels, blurred.
        icon.addFile(QStringLiteral(":/icons/MAINICON-16.xpm"));
        if (!icon.availableSizes().isEmpty()) {
            setWindowIcon(icon);
            return;
        }
    }
    setWindowIcon(QIcon::fromTheme(QStringLiteral("application-x-executable")));
}

void TApplication::loadTranslation()
{
    // The interface is German whatever the user's locale: Qt's own buttons too.
    // The Windows package carries the file beside the program.
    const QString name = QStringLiteral("qtbase_de");
    if (d->translator.load(name, applicationDirPath() + QStringLiteral("/translations"))
        || d->translator.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&d->translator);
}

void TApplication::wireEvents()
{
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TApplication::updateHint);
}

QString TApplication::title() const
{
    return d->title;
}
void TApplication::setTitle(const QString& title)
{
    d->title = title;
}

QIcon TApplication::icon() const
{
    return windowIcon();
}

QString TApplication::hint() const
{
    return d->hint;
}

void TApplication::setHint(const QString& hint)
{
    if (hint == d->hint)
        return;
    d->hint = hint;
    if (!d->onHint)
        return;
    // A failure box from the handler has idle moments of its own; updating
    // the hint there would run the failing handler again and again.
    const bool wasUpdating = std::exchange(d->updatingHint, true);
    guard([this] { d->onHint(this); });
    d->updatingHint = wasUpdating;
}

void TApplication::setOnHint(std::function<void(QObject*)> handler)
{
    d->onHint = std::move(handler);
}

ToolTips& TApplication::toolTips() const
{
    return d->tips;
}

// Runs before the event loop waits, which is very often: only look at the
// pointer when something may have moved it or the windows beneath it.
void TApplication::updateHint()
{
    if (!d->pointerMoved || d->updatingHint)
        return;
    // Menus set the hint themselves; file dialogs stand for a foreign loop.
    if (activePopupWidget() || qobject_cast<QFileDialog*>(activeModalWidget()))
        return;
    d->pointerMoved = false;
    QWidget* w = widgetAt(QCursor::pos());
    if (d->tips.isTipWindow(w))
        w = nullptr;
    d->tips.pointerOver(ToolTips::tipControlFor(w));
    setHint(hintOf(w));
}

void TApplication::guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        handleException(failure);
    }
}

void TApplication::handleException(const std::exception& failure)
{
    cancelMouseCapture();
    showErrorMessage(messageOf(failure) + QLatin1Char('.'), d->title);
}

// Ends a drag or a pressed button: the failed handler will not see its release.
void TApplication::cancelMouseCapture()
{
    QPointer<QWidget> target = QWidget::mouseGrabber();
    if (!target)
        target = d->pressed;
    const Qt::MouseButton button = d->pressedButton == Qt::NoButton ? Qt::LeftButton : d->pressedButton;
    d->pressed = nullptr;
    d->pressedButton = Qt::NoButton;
    if (!target)
        return;
    if (target == QWidget::mouseGrabber())
        target->releaseMouse();
    const QPointF outside(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, target->mapToGlobal(outside), button, Qt::NoButton,
                        Qt::NoModifier);
    sendEvent(target, &release);
}

QWidget* TApplication::mainForm() const
{
    return d->mainForm;
}

void TApplication::setMainForm(QWidget* form)
{
    if (d->mainForm)
        disconnect(d->mainForm, &QObject::destroyed, this, nullptr);
    d->mainForm = form;
    d->mainFormClosed = false;
    if (form)
        connect(form, &QObject::destroyed, this, &TApplication::endWithMainForm);
}

// Posted, not immediate: the close in progress finishes and the messages
// queued before it are still handled, then the loop ends.
void TApplication::endWithMainForm()
{
    if (d->mainFormClosed)
        return;
    d->mainFormClosed = true;
    QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

int TApplication::run()
{
    if (!d->mainForm || d->mainFormClosed)
        return 0;
    d->mainForm->show();
    exec();
    return 0;
}

void TApplication::noteEvent(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        d->pointerMoved = true;
        d->tips.cancel();
        if (receiver->isWidgetType()) {
            d->pressed = static_cast<QWidget*>(receiver);
            d->pressedButton = static_cast<QMouseEvent*>(event)->button();
        }
        break;
    case QEvent::MouseButtonRelease:
        d->pointerMoved = true;
        d->tips.cancel();
        if (receiver->isWidgetType() && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            d->pressed = nullptr;
            d->pressedButton = Qt::NoButton;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::ApplicationDeactivate: d->tips.cancel(); break;
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::DragMove:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked: d->pointerMoved = true; break;
    default: break;
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    noteEvent(receiver, event);
    // Widgets with a ShowHint switch get our tool tips, never Qt's own.
    if (event->type() == QEvent::ToolTip && receiver->isWidgetType()
        && THintControl::of(static_cast<QWidget*>(receiver)))
        return true;
    try {
        const bool handled = QApplication::notify(receiver, event);
        if (event->type() == QEvent::Close && receiver == d->mainForm.data() && event->isAccepted())
            endWithMainForm();
        return handled;
    } catch (const std::exception& failure) {
        handleException(failure);
        return true;
    }
}

void TApplication::endBeforeWaylandTeardown(int code)
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    std::fflush(nullptr);
    std::_Exit(code);
}
